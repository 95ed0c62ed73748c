#pragma once
// What one network reply may cost, and the one object that holds a reply to it: bytes of body on
// the wire, memory taken while the response head is awaited, time without progress and time for the
// whole exchange. Every request of WebAccess is watched by a ReplyBudget; nothing else decides when a
// reply has cost too much.
#include <QObject>
#include <QTimer>
#include <functional>

class QNetworkReply;

// This process's resident memory in bytes (Linux, Windows); -1 where the system does not tell.
qint64 ProcessResidentBytes();

struct ReplyLimits
{
    int timeoutMs = 20000;                  // the whole exchange, per request
    qint64 maxBodyBytes = 32 * 1024 * 1024; // larger bodies are refused, announced or not
    // No progress for this long ends the exchange. Progress is the response head arriving and then
    // body bytes; a head that never ends (header lines without end) makes none.
    int stallMs = 8000;
    // Most this process's resident memory may grow while a reply's response head is awaited (from
    // each request going out to the end of its head). Qt 6.4 keeps every byte of a head until the
    // head ends, with no bound of its own, and tells nothing of those bytes before: a head without
    // end grows the process by tens of MB a second on a fast line, while a server that is merely
    // slow to answer grows it by nothing. Time cannot tell the two apart (a bound short enough for
    // the first would end the second), the process's growth can; silence is the stall bound's.
    qint64 headGrowthBytes = 64 * 1024 * 1024;
    // Most body bytes Qt may hold for a reply before the reader has taken them. Without a bound Qt
    // reads on while it merges its readyRead signals (a fast endless chunked body), past any cap
    // the reader checks.
    qint64 readBufferBytes = 64 * 1024;
    // Where the resident memory is read for headGrowthBytes; -1 there leaves heads to the stall bound.
    std::function<qint64()> residentBytes = ProcessResidentBytes;
};

class ReplyBudget : public QObject
{
    Q_OBJECT
  public:
    enum class Breach {
        None,
        TotalTime,   // the whole exchange took longer than timeoutMs
        Stalled,     // no progress for stallMs
        EndlessHead, // the process grew by more than headGrowthBytes while the response head was awaited
        TooLarge,    // the body is, or is announced as, larger than maxBodyBytes
    };

    // Starts watching reply (which must not have been read yet) at once. overrun runs once, on the
    // first breach; the budget never aborts the reply itself: that is the owner's business.
    ReplyBudget(QNetworkReply* reply, const ReplyLimits& limits, std::function<void(Breach)> overrun,
                QObject* parent);

    // The reader took `bytes` body bytes. False, after reporting TooLarge, when they do not fit.
    bool take(qint64 bytes);
    qint64 taken() const { return m_taken; }
    // Ends the watch (the reply is done): no breach is reported after this.
    void stop();

  private:
    void progress();
    void report(Breach why);
    void headAwaited();
    void checkHeadGrowth();

    ReplyLimits m_limits;
    std::function<void(Breach)> m_overrun;
    QTimer m_total;
    QTimer m_stall;
    QTimer m_head;            // checks the growth while a response head is awaited
    qint64 m_headLowest = -1; // the least resident memory seen since the request went out
    qint64 m_taken = 0;
    Breach m_breach = Breach::None;
};
