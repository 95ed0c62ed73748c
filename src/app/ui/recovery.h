#pragma once
// Catching up after the PC slept or the network came back (CatchUpRule): a check of the wall clock
// against a monotonic clock whenever the platform reports that the clock jumped (ClockNotice), and
// besides every NoticedCheckIntervalMs in case a notice is missed, or every CheckIntervalMs where
// the platform gives none; and the platform's reachability reports where Qt has a backend for them
// (QNetworkInformation). Emits catchUp() when the rule says so.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "app/catchup.h"
#include "app/clocknotice.h"

class Recovery : public QObject
{
    Q_OBJECT
  public:
    // The check without the platform's notices, and with them (once a minute, on the same wake-up
    // as the minute refresh).
    static constexpr int CheckIntervalMs = 15000;
    static constexpr int NoticedCheckIntervalMs = 60000;

    explicit Recovery(QObject* parent = nullptr);

    // Starts the clock check and, where a backend exists, listens to the reachability reports.
    void start();
    bool isStarted() const { return m_check.isActive(); }
    // Whether the platform's notices of a clock jump are heard (after start()).
    bool hearsClockNotices() const { return m_notice.isActive(); }
    int checkIntervalMs() const { return m_check.interval(); }
    ClockNotice* clockNotice() { return &m_notice; }
    // One reading of both clocks (the check's tick).
    void checkClocks();
    // The network is reachable (online) or not; only the change to reachable can catch up.
    void reachabilityChanged(bool reachable);

  signals:
    void catchUp();

  private:
    CatchUpRule m_rule;
    QElapsedTimer m_monotonic;
    QTimer m_check;
    ClockNotice m_notice;
    bool m_reachable = true;
};
