#pragma once
// The display rules of a station refresh that need no window: staleness, the temperature and
// pressure trend pictures, the forecast picture, and the texts of a station's row.
#include "observations/feed.h"

#include <QString>

// Picture indices of the trend arrows (temperature and pressure use the same order).
inline constexpr int TrendRising = 0;
inline constexpr int TrendFalling = 1;
inline constexpr int TrendSteady = 2;

// The previous temperature before the first reading.
inline constexpr double NoPreviousTemperature = -150.0;

struct TemperatureTrendState
{
    QString lastTrendTime; // time-of-day text of the last evaluation (at start: the start time)
    double previousTemperature = NoPreviousTemperature;
    int trendCode = 0; // TrendRising, TrendFalling or TrendSteady
};

// The temperature trend step of a refresh. Readings closer than 0.02 day (28.8 minutes) in time of
// day to the last evaluation leave the trend alone (returns false). Otherwise the reading is
// compared with the previous temperature with a dead band of 0.1 °C, trendCode is set, the
// reading becomes the previous temperature and its time the last trend time (returns true).
// lastTrendTime is read like the feed's time field ("H:MM:SS"); one that is not a time (empty, before
// the first evaluation) counts as long ago.
bool UpdateTemperatureTrend(TemperatureTrendState& state, const QString& feedTimeText,
                            double readingTimeOfDay, double temperature);

// Pressure trend picture: rising above 0.1, falling below -0.1, steady in between (limits included).
int PressureTrendPicture(double trend);
// Hint of the pressure trend picture: "+0,3 hPa/3h".
QString PressureTrendHint(const FeedValue& trend);

// Forecast pictures: 0 cloud, 1 cloud with rain, 2 sun partly behind a cloud, 3 sun behind a cloud
// with rain, 4 sun, 5 cloud with lightning, 6 blank.
// The picture for a Zambretti forecast index; -1 (draw nothing) outside 0 to 25.
int ForecastPictureIndex(int forecastIndex);

// Stale when the two times of day are 0.048 day (69.12 minutes) or more apart. The date plays no
// part. Both are rounded to whole milliseconds before they are compared, so that a reading exactly
// 0.048 day away is stale whatever the rounding of the fractions.
bool IsStale(double pcTimeOfDay, double readingTimeOfDay);

// stationIndex is 0 to 4 in both texts.
// Station panel row: the station's row prefix, the temperature as FormatTemperature(t, 5) shows
// it ("%5.1f", never "-0,0") and "°C".
QString StationRowText(int stationIndex, double temperature);
// Stale-data message: the station's prefix, the feed's date, one space, the feed's time.
QString StaleMessage(int stationIndex, const QString& date, const QString& time);
