/*
 * Computes sunrise or sunset as local time text. A station index is turned into coordinates, and
 * from there both entry points share one calculation: day of the year, the sun's position, its
 * hour angle at the horizon, universal time, then local time. Angles are held in degrees and
 * converted only inside the trigonometric helpers; an empty string means there is no result.
 */
#include "forecast/sun.h"

#include "core/stations.h"

#include <array>
#include <cmath>

namespace {

constexpr double kZenith = 90.833333333;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr int kStandardOffsetHours = 1;
constexpr std::array<int, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

double sinDeg(double deg)
{
    return std::sin(deg * kDegToRad);
}
double cosDeg(double deg)
{
    return std::cos(deg * kDegToRad);
}
double tanDeg(double deg)
{
    return std::tan(deg * kDegToRad);
}

// Nearest whole number, an exact half going to the even neighbour (independent of the FPU mode).
double roundHalfEven(double x)
{
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1.0;
    // 2.5 lies above the even 2 and gives 2; 3.5 lies above the odd 3 and gives 4.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

} // namespace

int SunDayOfYear(int day, int month)
{
    // Also keeps the loop within kMonthLengths. The day itself is not checked.
    if (month < 1 || month > 12)
        return 0;
    int n = day;
    for (int m = 1; m < month; ++m)
        n += kMonthLengths[static_cast<size_t>(m - 1)];
    return n;
}

QString SunTimeText(double localHours)
{
    // Only finite values of a sensible size convert to int without undefined behaviour.
    if (!std::isfinite(localHours) || std::abs(localHours) > 1.0e6)
        return QString();
    double hours = std::trunc(localHours);
    double minutes = roundHalfEven((localHours - hours) * 60.0);
    if (minutes == 60.0) {
        minutes = 0.0;
        hours += 1.0;
    }
    return QString::number(static_cast<int>(hours)) + QLatin1Char(':') +
           QString::number(static_cast<int>(minutes));
}

QString SunriseSunset(int stationIndex, int day, int month, bool rising, int summerTimeOffset)
{
    if (!IsValidStation(stationIndex))
        return QString();
    const StationInfo& station = Station(stationIndex);
    return SunriseSunsetAt(station.latitude, station.longitude, day, month, rising, summerTimeOffset);
}

QString SunriseSunsetAt(double latitude, double longitude, int day, int month, bool rising,
                        int summerTimeOffset)
{
    if (month < 1 || month > 12)
        return QString();
    const int n = SunDayOfYear(day, month);
    const double lngHour = longitude / 15.0;
    // The event's approximate moment in days, from 6:00 or 18:00 local time moved to universal
    // time. For sunrise on day 60 at 14.64 degrees east: 60 + (6 - 0.976) / 24 = 60.209.
    const double t = n + ((rising ? 6.0 : 18.0) - lngHour) / 24.0;

    const double m = 0.9856 * t - 3.289;

    // For a real date m stays between about -3 and 358, so one step of 360 brings l into range.
    double l = m + 1.916 * sinDeg(m) + 0.020 * sinDeg(2.0 * m) + 282.634;
    if (l > 360.0)
        l -= 360.0;
    if (l < 0.0)
        l += 360.0;

    double ra = kRadToDeg * std::atan(0.91764 * tanDeg(l));
    if (ra > 360.0)
        ra -= 360.0;
    if (ra < 0.0)
        ra += 360.0;
    // The arctangent knows only half the circle, so ra is moved into the quadrant of l before
    // division by 15 makes it hours. For l = 200, ra comes out as 18.47; adding 180 gives 198.47
    // degrees, or 13.23 hours.
    const double lQuadrant = std::floor(l / 90.0) * 90.0;
    const double raQuadrant = std::floor(ra / 90.0) * 90.0;
    ra = (ra + (lQuadrant - raQuadrant)) / 15.0;

    const double sinDec = 0.39782 * sinDeg(l);
    const double cosDec = std::cos(std::asin(sinDec));

    const double cosH = (cosDeg(kZenith) - sinDec * sinDeg(latitude)) / (cosDec * cosDeg(latitude));
    // No sunrise or sunset that day (polar day or night): acos would give NaN and the text garbage.
    if (!(cosH >= -1.0 && cosH <= 1.0))
        return QString();
    const double acosH = kRadToDeg * std::acos(cosH);
    // The arccosine gives the angle after noon, which fits sunset; sunrise is its mirror image. An
    // angle of 90 gives 6 hours for sunset and 18 for sunrise.
    const double h = (rising ? 360.0 - acosH : acosH) / 15.0;

    const double localMean = h + ra - 0.06571 * t - 6.622;

    // The sum can pass the end of the day: sunrise on 1 January at station 0 comes to about 30.9
    // and wraps to 6.9.
    double ut = localMean - lngHour;
    if (ut > 24.0)
        ut -= 24.0;
    if (ut < 0.0)
        ut += 24.0;

    return SunTimeText(ut + kStandardOffsetHours + summerTimeOffset);
}
