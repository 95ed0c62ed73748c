#include "app/ui/feedqueue.h"

#include <QTimer>

#include "net/webaccess.h"

QString FeedQueue::localFileName()
{
    return QStringLiteral("realtime.txt");
}

FeedQueue::FeedQueue(WebAccess& web, std::function<QUrl(int)> feedUrl, QObject* parent)
    : QObject(parent), m_web(web), m_feedUrl(std::move(feedUrl))
{
}

void FeedQueue::request(int station, Use use, Done done)
{
    for (Entry& e : m_waiting) {
        if (e.station == station) {
            if (done)
                e.dones.append(std::move(done));
            return;
        }
    }
    Entry e{station, std::move(use), {}};
    if (done)
        e.dones.append(std::move(done));
    m_waiting.append(std::move(e));
    if (!m_running) {
        m_running = true;
        // Start from the event loop, never inside the caller.
        QTimer::singleShot(0, this, &FeedQueue::startNext);
    }
}

QList<int> FeedQueue::waitingStations() const
{
    QList<int> stations;
    for (const Entry& e : m_waiting)
        stations.append(e.station);
    return stations;
}

void FeedQueue::startNext()
{
    if (m_waiting.isEmpty()) {
        m_running = false;
        emit idle();
        return;
    }
    m_running = true;
    auto entry = std::make_shared<Entry>(m_waiting.takeFirst());
    FetchFresh(
        m_web, m_feedUrl(entry->station), localFileName(), this,
        [entry](const QString& path) { return entry->use ? entry->use(path) : true; },
        [this, entry](bool ok) {
            for (const Done& d : entry->dones)
                d(ok);
            startNext();
        });
}
