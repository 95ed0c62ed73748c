/*
 * Two triggers, a jump between the clocks and a returning network, pass through one spacing gate,
 * allow(), which notes the time of each catch-up it grants; a refused one does not extend the
 * wait.
 */
#include "app/catchup.h"

bool CatchUpRule::clockReading(const QDateTime& wall, qint64 monotonicMs)
{
    const qint64 wallMs = wall.toMSecsSinceEpoch(); // not the local time: summer time is no jump
    const std::optional<qint64> lastWall = m_lastWallMs;
    const qint64 lastMonotonic = m_lastMonotonicMs;
    m_lastWallMs = wallMs;
    m_lastMonotonicMs = monotonicMs;
    if (!lastWall)
        return false;
    // Wall +300000 ms against monotonic +60000 ms gives 240000 ahead, over the threshold of
    // 120000.
    const qint64 ahead = (wallMs - *lastWall) - (monotonicMs - lastMonotonic);
    return ahead > JumpThresholdMs && allow(monotonicMs);
}

bool CatchUpRule::networkReachable(qint64 monotonicMs)
{
    return allow(monotonicMs);
}

bool CatchUpRule::allow(qint64 monotonicMs)
{
    if (m_lastCatchUpMs && monotonicMs - *m_lastCatchUpMs < MinSpacingMs)
        return false;
    m_lastCatchUpMs = monotonicMs;
    return true;
}
