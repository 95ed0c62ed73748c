/*
 * Serves local time from one process-wide fixed moment while that is valid, and otherwise reads
 * the system clock at each call.
 */
#include "clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

double Clock::timeOfDayFraction()
{
    const QTime t = now().time();
    return t.msecsSinceStartOfDay() / 86400000.0;
}

void Clock::setFixed(const QDateTime& localMoment)
{
    g_fixed = localMoment;
}

void Clock::reset()
{
    g_fixed = QDateTime();
}

bool Clock::isFixed()
{
    return g_fixed.isValid();
}
