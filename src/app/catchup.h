#pragma once
// When to catch up after the PC slept or the network came back: one minute refresh at once and a
// refetch of the open picture windows, never more than one such catch-up per MinSpacingMs.
// Fed with readings of two clocks: the wall clock (Clock::now()) and a monotonic count of
// milliseconds that stands still while the PC sleeps. Pure logic, no timers of its own.
#include <QDateTime>
#include <optional>

class CatchUpRule
{
  public:
    // The wall clock ran ahead of the monotonic clock by more than this between two readings: the
    // PC slept (or its clock was set forward) and the minute timer missed that much.
    static constexpr qint64 JumpThresholdMs = 2 * 60 * 1000;
    // Monotonic milliseconds that must lie between two catch-ups.
    static constexpr qint64 MinSpacingMs = 10 * 1000;

    // A reading of both clocks; true when a catch-up should run now. The first reading only
    // starts the comparison. A wall clock set back is no reason to catch up.
    bool clockReading(const QDateTime& wall, qint64 monotonicMs);
    // The network was reported reachable again; true when a catch-up should run now.
    bool networkReachable(qint64 monotonicMs);

  private:
    bool allow(qint64 monotonicMs);

    std::optional<qint64> m_lastWallMs;
    qint64 m_lastMonotonicMs = 0;
    std::optional<qint64> m_lastCatchUpMs;
};
