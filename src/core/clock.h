#pragma once
// The one place where the PC clock is read. Tests set a fixed moment so that staleness, the map
// time slot, the ALADIN run, the warnings' expiry and "today" can be checked at chosen times.
#include <QDateTime>

class Clock
{
  public:
    // Local date and time: the real clock, or the fixed moment a test has set.
    static QDateTime now();
    // Current time of day as a fraction of a day (0 <= value < 1).
    static double timeOfDayFraction();

    static void setFixed(const QDateTime& localMoment);
    static void reset();
    static bool isFixed();
};
