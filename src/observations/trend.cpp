/*
 * Derives trend, forecast and staleness indicators from readings, and builds the station texts.
 * Only the temperature trend has memory: the caller's state carries the last accepted time text
 * and temperature from one call to the next. That trend and the staleness test both compare times
 * of day through the same millisecond distance.
 */
#include "trend.h"

#include "core/stations.h"
#include "observations/format.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr qint64 MsecsPerDay = 86400000;
constexpr qint64 StaleMsecs = 4147200;      // 0.048 day
constexpr qint64 TrendQuietMsecs = 1728000; // 0.02 day

qint64 toMsecs(double fractionOfDay)
{
    // Rounding to whole milliseconds keeps fraction errors out of the limit comparisons: 0.5
    // becomes exactly 43200000.
    return std::llround(fractionOfDay * MsecsPerDay);
}

qint64 msecsApart(double a, double b)
{
    return std::llabs(toMsecs(a) - toMsecs(b));
}

} // namespace

bool UpdateTemperatureTrend(TemperatureTrendState& state, const QString& feedTimeText,
                            double readingTimeOfDay, double temperature)
{
    // The first reading is compared with itself, so it comes out as steady.
    if (state.previousTemperature == NoPreviousTemperature)
        state.previousTemperature = temperature;
    const auto last = ParseTimeOfDay(state.lastTrendTime);
    // Up to 28 min 48 s from the last accepted time, code and previous temperature stay as they
    // are, so slow changes add up against the older value. A stored time that doesn't parse skips
    // this wait.
    if (last && msecsApart(*last, readingTimeOfDay) <= TrendQuietMsecs)
        return false;
    state.lastTrendTime = feedTimeText;
    const double change = std::fabs(state.previousTemperature - temperature);
    if (temperature > state.previousTemperature && change >= 0.1)
        state.trendCode = TrendRising;
    else if (temperature < state.previousTemperature && change >= 0.1)
        state.trendCode = TrendFalling;
    else
        state.trendCode = TrendSteady;
    state.previousTemperature = temperature;
    return true;
}

int PressureTrendPicture(double trend)
{
    if (trend > 0.1)
        return TrendRising;
    if (trend < -0.1)
        return TrendFalling;
    return TrendSteady;
}

QString PressureTrendHint(const FeedValue& trend)
{
    return trend.text + QStringLiteral(" hPa/3h");
}

int ForecastPictureIndex(int forecastIndex)
{
    static constexpr int pictures[26] = {
        4, 4, 4, 4,    // 0-3 sun
        2, 2,          // 4-5 sun partly behind a cloud
        3, 3, 3, 0, 3, // 6-10
        0, 0, 3, 3, 1, // 11-15
        0, 1, 1, 0, 1, // 16-20
        3, 1, 1,       // 21-23
        5, 5,          // 24-25 cloud with lightning
    };
    // The table has entries for 0 to 25 only; -1 means no picture.
    if (forecastIndex < 0 || forecastIndex > 25)
        return -1;
    return pictures[forecastIndex];
}

bool IsStale(double pcTimeOfDay, double readingTimeOfDay)
{
    // The limit itself, 69 min 7.2 s, already counts as stale.
    return msecsApart(pcTimeOfDay, readingTimeOfDay) >= StaleMsecs;
}

QString StationRowText(int stationIndex, double temperature)
{
    return Station(stationIndex).rowPrefix + FormatTemperature(temperature, 5) + QStringLiteral("°C");
}

QString StaleMessage(int stationIndex, const QString& date, const QString& time)
{
    return Station(stationIndex).stalePrefix + date + u' ' + time;
}
