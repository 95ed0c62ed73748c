/*
 * Turns one parsed reading into the finished texts, hints and picture numbers of the readings
 * block. There are two builders: the built-in stations' one formats the values as they come, the
 * own stations' one first checks whether a value was sent. Both carry the temperature trend from
 * reading to reading: the caller hands in the state from before and finds the new one in the
 * result. JudgeLastUpdate() then sets the stale flag that the tray functions read, so it has to
 * run before them.
 */
#include "app/readingsview.h"

#include "forecast/sun.h"
#include "forecast/zambretti.h"
#include "observations/derived.h"
#include "observations/format.h"

// k picks the station and opens the parts that belong to station 0 alone: feels-like temperature,
// rain, wind and the record test. For other stations those texts stay empty and the flags false.
ReadingsView BuildReadingsView(int k, const FeedReading& r, const QDate& today, int summerTimeOffset,
                               const DailyRecords& records, const TemperatureTrendState& trend,
                               bool trendEvaluated)
{
    const int day = today.day();
    const int month = today.month();
    ReadingsView v;

    v.temperature = FormatTemperature(r.temperature.value, 5);
    v.temperatureTone = ShownTemperatureTone(r.temperature.value);
    v.maximum = FormatTemperature(r.maxTemperature.value, 5);
    v.maximumHint = QStringLiteral("maximální teplota v\n") + r.maxTemperatureTime;
    v.minimum = FormatTemperature(r.minTemperature.value, 5);
    v.minimumHint = QStringLiteral("minimální teplota v\n") + r.minTemperatureTime;
    v.average = FormatTemperature(r.averageTemperature.value, 5);
    v.dewPoint = FormatTemperature(r.dewPoint.value, 5);
    // Only station 0 reports a feels-like temperature; station 0's value must not pass for another
    // station's.
    if (k == 0)
        v.feelsLike = FormatTemperature(r.apparentTemperature.value, 5);

    v.humidity = FormatFixed(r.humidity.value, 5, 1);
    v.absoluteHumidity =
        FormatFixed(AbsoluteHumidity(r.temperature.value, r.humidity.value), 5, 1) + QStringLiteral(" g/m3");
    v.pressure = FormatFixed(r.pressure.value, 5, 1);
    v.sunrise = SunriseSunset(k, day, month, true, summerTimeOffset);
    v.sunset = SunriseSunset(k, day, month, false, summerTimeOffset);

    v.rainAndWind = k == 0;
    if (v.rainAndWind) {
        v.rainRate = FormatFixed(r.rainRate.value, 4, 1);
        v.rainToday = FormatFixed(r.rainToday.value, 4, 1);
        v.rainHint =
            QStringLiteral("srážky ") + FormatFixed(r.rainToday.value, 5, 1) + QStringLiteral(" mm/den");
        v.windSpeed = FormatFixed(r.windSpeed.value, 4, 1);
        v.gustHint =
            QStringLiteral("Náraz větru: ") + FormatFixed(r.maxGust.value, 4, 1) + QStringLiteral(" km/h");
    }

    v.lastUpdate = r.time;
    v.lastUpdateHint = QStringLiteral("Poslední aktualizace:\n") + r.date + QLatin1Char(' ') + r.time;

    // month is 1 to 12 for a valid date, so the narrowing to quint8 loses nothing.
    const ZambrettiResult forecast =
        ZambrettiForecast(static_cast<quint8>(month), r.pressure.value, r.pressureTrend.value);
    v.forecastHint = QStringLiteral("Krátkodobá předpověď:\n") + forecast.text;
    v.forecastPicture = ForecastPictureIndex(forecast.index);
    v.pressureTrendPicture = PressureTrendPicture(r.pressureTrend.value);
    v.pressureTrendHint = PressureTrendHint(r.pressureTrend);
    // k == 0 is tested first, because the records belong to station 0 and another station's
    // extremes must not be measured against them.
    v.recordBroken = k == 0 && RecordBroken(records, r.minTemperature.value, r.maxTemperature.value);

    // Temperature trend: nothing is drawn until the first evaluation.
    v.trend = trend;
    // The update stands left of || because it must run for every reading: with trendEvaluated
    // first, a true value would skip it and v.trend would stay at the old state. A flag that came
    // in true stays true, even when this call returns false.
    v.trendEvaluated =
        UpdateTemperatureTrend(v.trend, r.time, r.timeOfDay, r.temperature.value) || trendEvaluated;
    v.temperatureTrendPicture = v.trendEvaluated ? v.trend.trendCode : -1;
    return v;
}

namespace {
// present decides, not the number: a real 0 is formatted, while a value the line lacked becomes
// the placeholder.
QString temperatureOrMissing(const FeedValue& v)
{
    return v.present ? FormatTemperature(v.value, 5) : NoTemperatureText;
}
QString fixedOrMissing(const FeedValue& v, int width, int decimals)
{
    return v.present ? FormatFixed(v.value, width, decimals) : NoTemperatureText;
}
QString timeOrMissing(const QString& time)
{
    return time.isEmpty() ? NoSunTimeText : time;
}
} // namespace

ReadingsView BuildOwnReadingsView(const OwnStation& station, const FeedReading& r, const QDate& today,
                                  int summerTimeOffset, const TemperatureTrendState& trend,
                                  bool trendEvaluated)
{
    const int day = today.day();
    const int month = today.month();
    ReadingsView v;

    v.temperature = temperatureOrMissing(r.temperature);
    // The tone is asked only for a temperature that was sent; the placeholder gets None instead of
    // the struct's default Warm.
    v.temperatureTone =
        r.temperature.present ? ShownTemperatureTone(r.temperature.value) : TemperatureTone::None;
    v.maximum = temperatureOrMissing(r.maxTemperature);
    v.maximumHint = QStringLiteral("maximální teplota v\n") + timeOrMissing(r.maxTemperatureTime);
    v.minimum = temperatureOrMissing(r.minTemperature);
    v.minimumHint = QStringLiteral("minimální teplota v\n") + timeOrMissing(r.minTemperatureTime);
    v.average = temperatureOrMissing(r.averageTemperature);
    v.dewPoint = temperatureOrMissing(r.dewPoint);
    // With neither value present the apparent temperature is passed on, and its own present flag
    // turns it into the placeholder.
    v.feelsLike = temperatureOrMissing(r.feelsLike.present ? r.feelsLike : r.apparentTemperature);

    v.humidity = fixedOrMissing(r.humidity, 5, 1);
    // Computed from two values, so one missing makes the result missing; the parentheses keep the
    // unit after number and placeholder alike.
    v.absoluteHumidity =
        (r.temperature.present && r.humidity.present
             ? FormatFixed(AbsoluteHumidity(r.temperature.value, r.humidity.value), 5, 1)
             : NoTemperatureText) +
        QStringLiteral(" g/m3");
    v.pressure = fixedOrMissing(r.pressure, 5, 1);
    // Both coordinates are needed. The test is whether they are set, not what they hold, so a
    // latitude of 0 counts.
    if (station.latitude && station.longitude) {
        v.sunrise = SunriseSunsetAt(*station.latitude, *station.longitude, day, month, true, summerTimeOffset);
        v.sunset = SunriseSunsetAt(*station.latitude, *station.longitude, day, month, false, summerTimeOffset);
    }
    // Polar day or night has no sun times either.
    if (v.sunrise.isEmpty())
        v.sunrise = NoSunTimeText;
    if (v.sunset.isEmpty())
        v.sunset = NoSunTimeText;

    v.rainAndWind = true;
    v.rainRate = fixedOrMissing(r.rainRate, 4, 1);
    v.rainToday = fixedOrMissing(r.rainToday, 4, 1);
    v.rainHint = QStringLiteral("srážky ") + fixedOrMissing(r.rainToday, 5, 1) + QStringLiteral(" mm/den");
    v.windSpeed = fixedOrMissing(r.windSpeed, 4, 1);
    v.gustHint = QStringLiteral("Náraz větru: ") + fixedOrMissing(r.maxGust, 4, 1) + QStringLiteral(" km/h");

    v.lastUpdate = r.time;
    v.lastUpdateHint = QStringLiteral("Poslední aktualizace:\n") + r.date + QLatin1Char(' ') + r.time;

    // The forecast needs pressure and trend, the trend picture below only the trend, so a station
    // without pressure can still show the latter.
    if (r.pressure.present && r.pressureTrend.present) {
        const ZambrettiResult forecast =
            ZambrettiForecast(static_cast<quint8>(month), r.pressure.value, r.pressureTrend.value);
        v.forecastHint = QStringLiteral("Krátkodobá předpověď:\n") + forecast.text;
        v.forecastPicture = ForecastPictureIndex(forecast.index);
    } else {
        v.forecastHint = QStringLiteral("Krátkodobá předpověď:\nstanice neposílá tlak a jeho změnu");
        v.forecastPicture = -1;
    }
    if (r.pressureTrend.present) {
        v.pressureTrendPicture = PressureTrendPicture(r.pressureTrend.value);
        v.pressureTrendHint = PressureTrendHint(r.pressureTrend);
    } else {
        v.pressureTrendPicture = -1;
        v.pressureTrendHint = NoTemperatureText + QStringLiteral(" hPa/3h");
    }
    v.recordBroken = false;

    // Without a temperature the trend state and its flag pass through unchanged, so the picture of
    // the earlier trend stays and the next reading is compared with the last known state.
    v.trend = trend;
    v.trendEvaluated = trendEvaluated;
    if (r.temperature.present)
        v.trendEvaluated =
            UpdateTemperatureTrend(v.trend, r.time, r.timeOfDay, r.temperature.value) || trendEvaluated;
    v.temperatureTrendPicture = v.trendEvaluated ? v.trend.trendCode : -1;
    return v;
}

QString OwnStationRowText(const OwnStation& station, const FeedValue& temperature)
{
    return station.name + QStringLiteral("  ") + temperatureOrMissing(temperature) + QStringLiteral("°C");
}

QString OwnStationStaleMessage(const OwnStation& station, const QString& date, const QString& time)
{
    return station.name + QStringLiteral(": neaktuální data - ") + date + QLatin1Char(' ') + time;
}

bool JudgeLastUpdate(ReadingsView& view, double pcTimeOfDay)
{
    view.lastUpdateStale = IsStaleTimeText(view.lastUpdate, pcTimeOfDay);
    return view.lastUpdateStale;
}

QString ReadingsTrayTip(const QString& title, const ReadingsView& view)
{
    return TrayTipText(title, view.temperature, view.lastUpdateStale);
}

// failed is handed in by the caller, as the view holds no trace of a communication error.
TrayFace ReadingsTrayFace(const ReadingsView& view, bool failed)
{
    return TrayFaceFor(view.temperature, view.lastUpdateStale, failed);
}
