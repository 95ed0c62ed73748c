#pragma once
// What one network reply may cost, and the one object that holds a reply to it: bytes of body on
// the wire, time without progress and time for the whole exchange. Every request of WebAccess is
// watched by a ReplyBudget; nothing else decides when a reply has cost too much.
#include <QObject>
#include <QTimer>
#include <functional>

class QNetworkReply;

struct ReplyLimits
{
    int timeoutMs = 20000;                  // the whole exchange, per request
    qint64 maxBodyBytes = 32 * 1024 * 1024; // larger bodies are refused, announced or not
    // No progress for this long ends the exchange. Progress is the response head arriving and then
    // body bytes; a head that never ends (header lines without end) makes none, so it is ended here.
    int stallMs = 8000;
    // Most body bytes Qt may hold for a reply before the reader has taken them. Without a bound Qt
    // reads on while it merges its readyRead signals (a fast endless chunked body), past any cap
    // the reader checks.
    qint64 readBufferBytes = 64 * 1024;
};

class ReplyBudget : public QObject
{
    Q_OBJECT
  public:
    enum class Breach {
        None,
        TotalTime, // the whole exchange took longer than timeoutMs
        Stalled,   // no progress for stallMs
        TooLarge,  // the body is, or is announced as, larger than maxBodyBytes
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

    ReplyLimits m_limits;
    std::function<void(Breach)> m_overrun;
    QTimer m_total;
    QTimer m_stall;
    qint64 m_taken = 0;
    Breach m_breach = Breach::None;
};
