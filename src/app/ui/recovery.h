#pragma once
// Catching up after the PC slept or the network came back (CatchUpRule): a check of the wall clock
// against a monotonic clock every CheckIntervalMs, and the platform's reachability reports where
// Qt has a backend for them (QNetworkInformation). Emits catchUp() when the rule says so.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "app/catchup.h"

class Recovery : public QObject
{
    Q_OBJECT
  public:
    static constexpr int CheckIntervalMs = 15000;

    explicit Recovery(QObject* parent = nullptr);

    // Starts the clock check and, where a backend exists, listens to the reachability reports.
    void start();
    bool isStarted() const { return m_check.isActive(); }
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
    bool m_reachable = true;
};
