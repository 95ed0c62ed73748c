#pragma once
// The one queue through which every station feed is downloaded. All feeds pass through the same
// fixed local file name, so the downloads run strictly one after another. A request for a station
// that is already waiting joins the waiting request instead of queueing a second download.
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class WebAccess;

class FeedQueue : public QObject
{
    Q_OBJECT
  public:
    // The local file every feed is downloaded into.
    static QString localFileName();

    // use(localPath) reads the downloaded file and returns whether that worked; done(ok) reports
    // download and use together. Both run later, from the event loop.
    using Use = std::function<bool(const QString& localPath)>;
    using Done = std::function<void(bool ok)>;

    FeedQueue(WebAccess& web, std::function<QUrl(int station)> feedUrl, QObject* parent = nullptr);

    // Queues the feed download of station. When station is already waiting (not yet started), the
    // request joins it: use runs once (the waiting request's), every done is called.
    void request(int station, Use use, Done done);

    bool isBusy() const { return m_running || !m_waiting.isEmpty(); }
    // Stations waiting to start, in order (the running download is not listed).
    QList<int> waitingStations() const;

  signals:
    void idle();

  private:
    struct Entry
    {
        int station;
        Use use;
        QList<Done> dones;
    };
    void startNext();

    WebAccess& m_web;
    std::function<QUrl(int)> m_feedUrl;
    QList<Entry> m_waiting;
    bool m_running = false;
};
