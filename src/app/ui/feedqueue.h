#pragma once
// Every station feed is downloaded through this queue. Each station has its own local file (the
// station's feed file name), so the feeds of different stations download at the same time. Two
// downloads of one station never overlap: a request for a station whose download is running waits
// for it, and a request for a station that is already waiting joins the waiting request. A request
// made before the event loop has run since a download started (the start-up asks for the selected
// station twice in one go) joins that download: nothing has been asked of the server yet, so its
// answer is as new as a download of its own would be.
// Built-in stations write the built-in layout; own stations (IsOwnStationIndex) the common one, from
// the address feedUrl gives for them (an invalid address fails the request without a download).
#include <QObject>
#include <QUrl>
#include <array>
#include <functional>
#include <optional>

#include "core/ownstation.h"
#include "core/stations.h"
#include "observations/feed.h"

class WebAccess;

// One feed download, read and parsed as it arrived (the local file is gone by then unless it
// could not be parsed).
struct FeedFetch
{
    bool ok = false;                       // downloaded, read and parsed
    std::optional<FeedParseResult> parsed; // present when the first line was read
    quint64 serial = 0;                    // order in which the downloads started; a higher one is newer data
};

class FeedQueue : public QObject
{
    Q_OBJECT
  public:
    // The local file station's feed is downloaded into.
    static QString localFileName(int station);

    using Done = std::function<void(const FeedFetch& fetch)>;

    FeedQueue(WebAccess& web, std::function<QUrl(int station)> feedUrl, QObject* parent = nullptr);

    // Downloads station's feed: at once, or after the station's running download when there is
    // one. done runs later, from the event loop, with the outcome. A request for a station that is
    // already waiting joins it: one download, every done called with its outcome.
    void request(int station, Done done);

    bool isBusy() const;

  signals:
    void idle();

  private:
    struct Lane
    {
        bool running = false;
        bool joinable = false; // started in the current pass of the event loop
        bool waiting = false;
        QList<Done> runningDones; // joined before the download was asked for
        QList<Done> waitingDones;
    };
    void start(int station, QList<Done> dones);

    WebAccess& m_web;
    std::function<QUrl(int)> m_feedUrl;
    std::array<Lane, AllStationCount> m_lanes;
    quint64 m_serial = 0;
};
