#include "app/ui/recovery.h"

#include <QNetworkInformation>

#include "core/clock.h"

Recovery::Recovery(QObject* parent) : QObject(parent)
{
    m_check.setObjectName(QStringLiteral("recoveryTimer"));
    m_check.setInterval(CheckIntervalMs);
    // Whole seconds, as the minute refresh's timer has them (Qt runs every timer of 20 s or more so):
    // started in the same turn of the event loop, a check once a minute (or every fourth of the
    // 15 s ones) falls on the minute refresh and both share one wake-up. A plain coarse timer would
    // round its first tick the other way for a start in the third quarter of a second, and the two
    // would then wake the widget a second apart.
    m_check.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_check, &QTimer::timeout, this, &Recovery::checkClocks);
    connect(&m_notice, &ClockNotice::clockChanged, this, &Recovery::checkClocks);
    m_monotonic.start();
}

void Recovery::start()
{
    if (m_check.isActive())
        return;
    checkClocks(); // the first reading
    // With the platform's notices the check only stands in for a missed one.
    m_check.setInterval(m_notice.start() ? NoticedCheckIntervalMs : CheckIntervalMs);
    m_check.start();
    // Where the platform has no backend (or none that reports reachability) only the clock check
    // remains.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            m_reachable = info->reachability() == QNetworkInformation::Reachability::Online ||
                          info->reachability() == QNetworkInformation::Reachability::Unknown;
            connect(info, &QNetworkInformation::reachabilityChanged, this,
                    [this](QNetworkInformation::Reachability r) {
                        reachabilityChanged(r == QNetworkInformation::Reachability::Online);
                    });
        }
    }
}

void Recovery::checkClocks()
{
    if (m_rule.clockReading(Clock::now(), m_monotonic.elapsed()))
        emit catchUp();
}

void Recovery::reachabilityChanged(bool reachable)
{
    const bool back = reachable && !m_reachable;
    m_reachable = reachable;
    if (back && m_rule.networkReachable(m_monotonic.elapsed()))
        emit catchUp();
}
