#pragma once
// The stand-in for the four outside servers (the maker's data server, the ČHMÚ portal, the
// temperature-map portal and the forecast service), all paths on one loopback server, over plain
// HTTP and over TLS with a throwaway certificate made at start. Content is generated from
// Clock::now(). Every path can be switched into a fault or a hostile mode.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

struct StandinFault
{
    enum class Kind {
        None,      // normal content (a delay may still apply)
        Status,    // answer with `status` (301/302 carry a Location to the same path with "?moved=1";
                   // that second request is answered normally, so a client that follows gets content)
        Drop,      // close the connection without answering
        Empty,     // 200 with an empty body
        Truncated, // 200, Content-Length of the whole body, only part of it sent, then close
        Garbage,   // 200 with random bytes instead of the content
        Oversized, // 200 with a body of `oversizedBytes` (streamed, not held in memory)
        // Hostile modes: a server that means harm.
        EndlessHeaders, // a status line, then header lines without end, as fast as the peer reads
        EndlessChunked, // 200, chunked, 64 KiB chunks without end, as fast as the peer reads
        Trickle,        // 200 without a length (the close would end the body), then `trickleBytes`
                        // bytes of the content a second, forever
        GifBomb,        // 200, an animated GIF of `gifFrames` one-pixel frames on a large logical
                        // screen (`gifScreen` × `gifScreen`): small on the wire, huge to decode
        Html,           // the content with markup in every text field (see standin::WithMarkup)
        RedirectLoop    // 302 to the same address, again and again
    };
    Kind kind = Kind::None;
    int status = 200;
    int delayMs = 0; // wait this long before answering
    qint64 oversizedBytes = 64LL * 1024 * 1024;
    int trickleBytes = 4;
    int gifFrames = 3000;
    int gifScreen = 4000;
};

class StandinServer : public QObject
{
    Q_OBJECT
  public:
    explicit StandinServer(QObject* parent = nullptr);
    ~StandinServer() override;

    // Listens on 127.0.0.1. Port 0 picks an ephemeral port. httpsPort < 0 disables TLS.
    bool start(quint16 httpPort = 0, int httpsPort = 0);
    void stop();

    QUrl httpUrl() const;  // "http://127.0.0.1:<port>"
    QUrl httpsUrl() const; // "https://127.0.0.1:<port>" (empty without TLS)
    // PEM file of the throwaway CA that signed the TLS certificate (trust it through the settings).
    QString caCertificateFile() const;

    // Faults, by request path (the decoded path without query, e.g. "/realtime.txt").
    void setFault(const QString& path, const StandinFault& fault);
    void clearFaults();
    // A delay applied to every response (on top of a path's own fault).
    void setGlobalDelay(int ms);

    // Content knobs.
    void setStationStale(int stationIndex, bool stale); // feed stamped 2 hours before now
    void setVersionText(const QString& firstLine);      // first line of /verze/Vetrnik.txt, default "3,00"
    void setBulletinVariant(const QString& variant);    // see MakeStandinBulletin
    void setSummerTimeText(const QByteArray& content);  // default: "1" in summer time, else "0"
    void clearSummerTimeText();                         // back to the default above

    // Every request path served, in arrival order (decoded path with query), logged when the request
    // arrives, also for a dropped one. Cleared by clearLog(); the oldest entries go beyond 100000.
    QStringList requestLog() const;
    void clearLog();

    // Body and header bytes handed to the sockets by the streaming modes (oversized, endless
    // headers, endless chunked, trickle) since the start: what a client let in before it hung up.
    qint64 streamedBytes() const;

  signals:
    // After the answer (or the drop) of a request has been handed to the socket; path as logged.
    void requestServed(const QString& path);

  private:
    struct Private;
    std::unique_ptr<Private> d;
};
