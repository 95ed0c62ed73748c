#include "app/ui/feedqueue.h"

#include <memory>

#include "net/webaccess.h"

QString FeedQueue::localFileName(int station)
{
    if (IsOwnStationIndex(station))
        return QStringLiteral("vlastni%1.txt").arg(OwnSlotOfStation(station) + 1);
    return Station(station).feedFile;
}

FeedQueue::FeedQueue(WebAccess& web, std::function<QUrl(int)> feedUrl, QObject* parent)
    : QObject(parent), m_web(web), m_feedUrl(std::move(feedUrl))
{
}

void FeedQueue::request(int station, Done done)
{
    if ((!IsValidStation(station) && !IsOwnStationIndex(station)) || !m_feedUrl(station).isValid()) {
        // Never inside the caller, like every other outcome.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(FeedFetch{}); }, Qt::QueuedConnection);
        return;
    }
    Lane& lane = m_lanes[station];
    if (lane.running && lane.joinable) {
        lane.runningDones.append(std::move(done));
        return;
    }
    if (lane.running) {
        lane.waiting = true;
        lane.waitingDones.append(std::move(done));
        return;
    }
    start(station, {std::move(done)});
}

bool FeedQueue::isBusy() const
{
    for (const Lane& lane : m_lanes)
        if (lane.running || lane.waiting)
            return true;
    return false;
}

void FeedQueue::start(int station, QList<Done> dones)
{
    Lane& started = m_lanes[station];
    started.running = true;
    started.joinable = true;
    started.runningDones = std::move(dones);
    // Once the event loop runs, the request may be on its way: later requests wait for the next.
    QMetaObject::invokeMethod(
        this, [this, station] { m_lanes[station].joinable = false; }, Qt::QueuedConnection);
    auto fetch = std::make_shared<FeedFetch>();
    fetch->serial = ++m_serial;
    FetchFresh(
        m_web, m_feedUrl(station), localFileName(station), this,
        [fetch, station](const QString& path) {
            const std::optional<QString> line = ReadFeedFile(path);
            if (!line)
                return false;
            fetch->parsed = IsOwnStationIndex(station)
                                ? ParseFeedLine(*line, FeedFormat{FeedLayout::Common})
                                : ParseFeedLine(*line, station);
            return fetch->parsed->status == FeedParseStatus::Ok;
        },
        [this, fetch, station](bool ok) {
            fetch->ok = ok;
            Lane& lane = m_lanes[station];
            lane.joinable = false;
            // Requests made by the callbacks below wait for the next download of this station.
            const QList<Done> dones = std::exchange(lane.runningDones, {});
            for (const Done& d : dones)
                if (d)
                    d(*fetch);
            lane.running = false;
            if (lane.waiting) {
                lane.waiting = false;
                start(station, std::exchange(lane.waitingDones, {}));
            } else if (!isBusy()) {
                emit idle();
            }
        });
}
