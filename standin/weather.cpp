/*
 * Computes made-up weather as functions of a station number and a moment, then prints it as feed
 * lines and a records table. Sine waves, a daily cycle and hashed day numbers give raw values,
 * which WeatherAt rounds into one observation. FeedLine joins that observation with StatsOfDay,
 * which replays the day through WeatherAt from midnight, so totals and extremes need no stored
 * state. OwnFeedLine takes station 0's finished line apart and rewrites its fields in other units.
 * Random-looking values come from Hash01, so calls may be made in whatever order without changing
 * the text.
 */
#include "weather.h"

#include "core/windows1250.h"

#include <QStringEncoder>
#include <QTimeZone>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin {
namespace {

constexpr double Pi = std::numbers::pi;

// A deterministic number in [0, 1) for a pair of integers.
double Hash01(qint64 a, quint32 salt)
{
    // The salt separates independent draws for the same day or minute: reusing one for a new
    // purpose would tie the two values together. Unsigned arithmetic wraps, so large products and
    // negative numbers are fine here.
    quint64 x = static_cast<quint64>(a) * 0x9E3779B97F4A7C15ULL + salt * 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    // The shift keeps 53 bits, which a double holds exactly, and the divisor is 2^53. The largest
    // result therefore stays below 1.0, and callers can write static_cast<int>(Hash01(...) * n) to
    // get an index from 0 to n - 1.
    return static_cast<double>(x >> 11) / 9007199254740992.0;
}

double Round1(double v)
{
    // For example -0.04 rounds to -0.0, which compares equal to 0.0 and is returned as plain 0.0.
    const double r = std::round(v * 10.0) / 10.0;
    return r == 0.0 ? 0.0 : r; // no negative zero
}

// Position in the daily temperature cycle: -1 at 5:00 (the minimum), +1 at 15:00 (the maximum).
double DailyCycle(double hour)
{
    // The rise is half a cosine wave over 10 hours, so 10:00 gives 0.
    if (hour >= 5.0 && hour < 15.0)
        return -std::cos(Pi * (hour - 5.0) / 10.0);
    // The fall takes the other 14 hours and runs across midnight: 22:00 is 7 hours after the
    // maximum and gives 0, 2:00 is 11 hours after it. At 5:00 both branches meet at -1, so there
    // is no jump.
    const double sinceMax = hour >= 15.0 ? hour - 15.0 : hour + 9.0;
    return std::cos(Pi * sinceMax / 14.0);
}

// Day-to-day variation, interpolated smoothly between middays.
double DayNoise(const QDateTime& local, quint32 salt, double span)
{
    // Taking off half a day puts the whole numbers at noon. At noon f is 0 and the result is that
    // day's own draw; at midnight f is 0.5 and the result is the mean of the two neighbouring
    // days' draws.
    const double day = static_cast<double>(local.date().toJulianDay()) +
                       local.time().msecsSinceStartOfDay() / 86400000.0 - 0.5;
    const double d0 = std::floor(day);
    const double f = day - d0;
    const double w = (1.0 - std::cos(Pi * f)) / 2.0;
    const double a = Hash01(static_cast<qint64>(d0), salt) - 0.5;
    const double b = Hash01(static_cast<qint64>(d0) + 1, salt) - 0.5;
    // The draws lie between -0.5 and 0.5, so the result stays within half of span on either side:
    // a span of 7 gives at most 3.5 up or down.
    return span * (a * (1.0 - w) + b * w);
}

double HourOf(const QDateTime& local)
{
    return local.time().msecsSinceStartOfDay() / 3600000.0;
}

double SeasonPhase(const QDate& date)
{
    // Day 18 of the year gives exactly -1, and half a year later the value reaches +1.
    return -std::cos(2.0 * Pi * (date.dayOfYear() - 18) / 365.25); // -1 mid January, +1 mid July
}

// Degrees added to the temperature, one entry for each station 0 to 4. RawTemperature indexes it
// unchecked, so a further station needs an entry here first.
const double StationOffset[5] = {0.0, -0.5, -0.3, -0.6, -0.8};

double RawTemperature(int station, const QDateTime& local)
{
    // In mid January the mean is -2.5 and the daily swing 2 degrees either way; in mid July they
    // are 18.5 and 7. The last term is a ripple of 47 minutes, shifted by station so that the
    // stations do not move in step.
    const double season = SeasonPhase(local.date());
    const double mean = 8.0 + 10.5 * season;
    const double amplitude = 4.5 + 2.5 * season;
    const double minute = local.time().msecsSinceStartOfDay() / 60000.0;
    return mean + DayNoise(local, 1, 7.0) + amplitude * DailyCycle(HourOf(local)) + StationOffset[station] +
           0.25 * std::sin(2.0 * Pi * minute / 47.0 + station);
}

double RawHumidity(int station, const QDateTime& local)
{
    // The daily cycle is subtracted, so the air is driest when it is warmest: before noise station
    // 0 has 91 % at 5:00 and 57 % at 15:00.
    const double h = 74.0 - 17.0 * DailyCycle(HourOf(local)) + DayNoise(local, 2, 24.0) + 1.5 * station;
    // FeedLine scales sunshine by (humidity - 28) / 70, which stays between 0 and 1 only because
    // of these two limits.
    return std::clamp(std::round(h), 28.0, 98.0);
}

// Counts real elapsed time, so waves built on it run on smoothly over midnight and over clock
// changes, unlike those built on HourOf.
double HoursSinceEpoch(const QDateTime& t)
{
    return static_cast<double>(t.toSecsSinceEpoch()) / 3600.0;
}

double RawPressure(int station, const QDateTime& t)
{
    const double h = HoursSinceEpoch(t);
    // Two waves of 127.2 and 31 hours keep station 0 between 1001 and 1027 hPa. Each further
    // station reads 0.2 higher.
    return 1014.0 + 9.0 * std::sin(2.0 * Pi * h / (24.0 * 5.3)) + 4.0 * std::sin(2.0 * Pi * h / 31.0 + 1.0) +
           0.2 * station;
}

double RawWind(const QDateTime& local)
{
    const double h = HoursSinceEpoch(local);
    const double minute = local.time().msecsSinceStartOfDay() / 60000.0;
    const double w = 6.0 + 5.0 * std::sin(2.0 * Pi * h / (24.0 * 3.7)) +
                     3.0 * std::max(0.0, DailyCycle(HourOf(local))) +
                     2.0 * std::sin(2.0 * Pi * minute / 13.0);
    // The waves alone can reach 6 - 5 - 2 = -1, so the result is cut at calm.
    return std::max(0.0, w);
}

double RawRainRate(const QDateTime& local)
{
    const qint64 day = local.date().toJulianDay();
    // Four days in ten are wet. FeedLine repeats this test with the same salt and limit for
    // yesterday's rain, so both must change together.
    if (Hash01(day, 11) >= 0.4)
        return 0.0;
    // A wet day has one shower, starting between 2:00 and 18:00 and lasting 2 to 7 hours. One that
    // would run past midnight ends there, because the next day makes its own draws.
    const double start = 2.0 + 16.0 * Hash01(day, 12);
    const double duration = 2.0 + 5.0 * Hash01(day, 13);
    const double peak = 0.5 + 6.0 * Hash01(day, 14);
    const double h = HourOf(local);
    if (h < start || h > start + duration)
        return 0.0;
    // Half a sine wave, zero at both ends: a shower from 10:00 to 14:00 with a peak of 3 gives
    // about 2.1 mm/h at 11:00 and 3 at noon.
    return peak * std::sin(Pi * (h - start) / duration);
}

QByteArray Num(double v, int decimals)
{
    QByteArray s = QByteArray::number(v, 'f', decimals);
    // A small negative value such as -0.04 prints as "-0.0" with one decimal, so the sign is
    // removed once the printed text proves to be zero.
    if (s.startsWith('-') && s.toDouble() == 0.0)
        s.remove(0, 1);
    return s;
}

// Trends carry a sign even when nothing changed: 0 gives "+0.0".
QByteArray Signed1(double v)
{
    const QByteArray s = Num(v, 1);
    return s.startsWith('-') ? s : "+" + s;
}

QByteArray Compass(int bearing)
{
    static const char* const points[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                           "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // Each point covers 22.5 degrees centred on its direction; doubling the bearing keeps the sum
    // in whole numbers. 11 gives 44 / 45 = 0, N, and 12 gives 46 / 45 = 1, NNE. 350 gives 722 / 45
    // = 16, which the remainder brings back to N.
    return points[((bearing * 2 + 22) / 45) % 16];
}

int Beaufort(double kmh)
{
    // The lowest speed in km/h for forces 1 to 12. A speed on a limit belongs to the higher force:
    // 12.0 is force 3, 11.9 is force 2. The b < 12 test stops the loop before it reads past the
    // table.
    static const double limits[] = {1, 6, 12, 20, 29, 39, 50, 62, 75, 89, 103, 118};
    int b = 0;
    while (b < 12 && kmh >= limits[b])
        ++b;
    return b;
}

double ApparentTemperature(double t, double rh, double windKmh)
{
    // e is the water vapour pressure in hPa, and the wind goes in as m/s. At 20 °C, 50 % and no
    // wind, e is about 11.7 and the result about 19.8; a wind of 36 km/h takes off 7 more.
    const double e = rh / 100.0 * 6.105 * std::exp(17.27 * t / (237.7 + t));
    return t + 0.33 * e - 0.70 * (windKmh / 3.6) - 4.0;
}

// An invalid time gives empty text, which would leave an empty field between two spaces in the
// feed line.
QByteArray HhMm(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm")).toLatin1();
}

// What the day has brought so far: samples every five minutes from midnight, and the moment itself.
struct DayStats
{
    // The extremes start out of reach so that the first sample replaces them. Wind and gust start
    // at 0 instead, so in a day without wind their times stay invalid until StatsOfDay fills them
    // in.
    double minT = 1e9, maxT = -1e9, sumT = 0;
    int count = 0;
    QTime minTime, maxTime;
    double maxGust = 0, maxWind = 0, rain = 0, windRunKm = 0;
    QTime maxGustTime, maxWindTime;
    double maxP = -1e9, minP = 1e9;
    QTime maxPTime, minPTime;
};

DayStats StatsOfDay(int station, const QDateTime& local)
{
    DayStats s;
    // Wall-clock steps, so that on the days the clocks change no sample lies after `local`.
    const int nowSec = local.time().msecsSinceStartOfDay() / 1000;
    for (int sec = 0;; sec += 300) {
        // The last sample is the moment itself, not a grid step: at 00:07 the samples are 00:00,
        // 00:05 and 00:07. At midnight there is just one, so count is never 0 and the average in
        // FeedLine can be divided by it.
        const bool last = sec >= nowSec;
        const QDateTime t =
            last ? local
                 : QDateTime(local.date(), QTime::fromMSecsSinceStartOfDay(sec * 1000), local.timeSpec());
        // Rounded observations are used, so the extremes agree with the values the feed printed at
        // those times. The strict comparisons below keep the earliest time when a value is reached
        // again.
        const WeatherPoint p = WeatherAt(station, t);
        const QTime tod = t.time();
        s.sumT += p.temperature;
        ++s.count;
        if (p.temperature < s.minT) {
            s.minT = p.temperature;
            s.minTime = tod;
        }
        if (p.temperature > s.maxT) {
            s.maxT = p.temperature;
            s.maxTime = tod;
        }
        if (p.windGust > s.maxGust) {
            s.maxGust = p.windGust;
            s.maxGustTime = tod;
        }
        if (p.windAverage > s.maxWind) {
            s.maxWind = p.windAverage;
            s.maxWindTime = tod;
        }
        if (p.pressure > s.maxP) {
            s.maxP = p.pressure;
            s.maxPTime = tod;
        }
        if (p.pressure < s.minP) {
            s.minP = p.pressure;
            s.minPTime = tod;
        }
        // Each grid sample stands for the five minutes after it, 5 / 60 of an hour. The moment
        // itself opens no such interval, so the loop ends before adding rain and wind run for it.
        if (last)
            break;
        s.rain += p.rainRate * 5.0 / 60.0;
        s.windRunKm += p.windAverage * 5.0 / 60.0;
    }
    // Stations 1 to 4 have no wind, so no sample beat the starting 0. Midnight keeps the time
    // fields from being empty.
    if (!s.maxGustTime.isValid())
        s.maxGustTime = QTime(0, 0);
    if (!s.maxWindTime.isValid())
        s.maxWindTime = QTime(0, 0);
    return s;
}

} // namespace

double DewPoint(double temperature, double humidity)
{
    const double a = 17.62, b = 243.12;
    // The lower limit of 1 % keeps the logarithm finite at zero humidity. At 100 % the logarithm
    // is 0 and the result equals the temperature; 20 °C at 50 % gives about 9.3.
    const double g = std::log(std::max(humidity, 1.0) / 100.0) + a * temperature / (b + temperature);
    return b * g / (a - g);
}

WeatherPoint WeatherAt(int station, const QDateTime& localMoment)
{
    WeatherPoint p;
    // The order matters: dew point and gust are derived from the values already rounded, so they
    // match what a reader of the feed line can work out from its other fields.
    p.temperature = Round1(RawTemperature(station, localMoment));
    p.humidity = RawHumidity(station, localMoment);
    p.dewPoint = Round1(DewPoint(p.temperature, p.humidity));
    p.pressure = Round1(RawPressure(station, localMoment));
    // Only station 0 has wind and rain; the others keep the zeros of WeatherPoint.
    if (station == 0) {
        p.windAverage = Round1(RawWind(localMoment));
        // The draw is made per minute, so moments within the same minute share it. The gust lies 2
        // to 4 km/h above 1.6 times the average.
        p.windGust =
            Round1(p.windAverage * 1.6 + 2.0 + 2.0 * Hash01(localMoment.toSecsSinceEpoch() / 60, 21));
        // The bearing swings between 120 and 280 degrees in 50 hours, so it is never negative, as
        // Compass needs.
        p.windBearing = static_cast<int>(std::lround(
                            200.0 + 80.0 * std::sin(2.0 * Pi * HoursSinceEpoch(localMoment) / 50.0))) %
                        360;
        p.rainRate = Round1(RawRainRate(localMoment));
    }
    return p;
}

// Rounding comes before printing, so halves go away from zero: 0.25 gives "0.3".
QByteArray Fixed1(double value)
{
    return Num(Round1(value), 1);
}

QByteArray FeedLine(int station, const QDateTime& localMoment)
{
    const QDateTime& t = localMoment;
    const WeatherPoint p = WeatherAt(station, t);
    const DayStats day = StatsOfDay(station, t);
    // addSecs goes back by elapsed time, so around a clock change the local hour may differ by
    // something other than one.
    const WeatherPoint hourAgo = WeatherAt(station, t.addSecs(-3600));
    const double pTrend =
        Round1(RawPressure(station, t)) - Round1(RawPressure(station, t.addSecs(-3 * 3600)));
    const bool full = station == 0;
    const double hour = HourOf(t);
    // Day lasts from 6:30 to 18:30 in all seasons; the elevation is highest, 1, at 12:30. The
    // season only changes the strength: at that hour solarMax is 800 in mid July and 540 in mid
    // January.
    const bool daylight = hour > 6.5 && hour < 18.5;
    const double sunElevation = std::max(0.0, std::sin(Pi * (hour - 6.5) / 12.0));
    const double solarMax =
        daylight ? 150.0 + 650.0 * sunElevation * (0.6 + 0.4 * (SeasonPhase(t.date()) + 1) / 2) : 0.0;
    // Humidity stands in for cloud: 28 % lets 0.95 of the maximum through, 98 % only 0.35.
    const double solar = solarMax * (0.35 + 0.6 * (1.0 - (p.humidity - 28.0) / 70.0));
    // The wind chill formula holds only for cold air in moving wind; otherwise the temperature
    // itself is reported. At 0 °C and 10 km/h it gives about -3.3.
    const double windChill = (p.temperature <= 10.0 && p.windAverage > 4.8)
                                 ? 13.12 + 0.6215 * p.temperature - 11.37 * std::pow(p.windAverage, 0.16) +
                                       0.3965 * p.temperature * std::pow(p.windAverage, 0.16)
                                 : p.temperature;
    const qint64 dayNo = t.date().toJulianDay();
    // The wet-day test is RawRainRate's, so it rained yesterday exactly when that day had a
    // shower. The amount is a separate draw, not the shower's sum.
    const double yesterdayRain =
        Hash01(dayNo - 1, 11) < 0.4 ? Round1(1.0 + 9.0 * Hash01(dayNo - 1, 15)) : 0.0;
    // Each earlier day of the month adds the same amount, up to 3 mm, drawn once per month. On the
    // 11th a draw of 0.5 gives 15 mm plus today's rain; on the 1st only today's counts.
    const double monthRain = day.rain + 3.0 * (t.date().day() - 1) * Hash01(t.date().month(), 16);
    const double yearRain = monthRain + 55.0 * (t.date().month() - 1);
    const int zambretti = 1 + static_cast<int>(Hash01(dayNo, 17) * 26);

    QList<QByteArray> f;
    f.reserve(59);
    // The fields must stay in this order and free of spaces: a space is the separator, and
    // OwnFeedLine finds fields by these numbers.
    f << t.toString(QStringLiteral("dd/MM/yy")).toLatin1(); // 1 date
    f << t.toString(QStringLiteral("HH:mm:ss")).toLatin1(); // 2 time
    f << Fixed1(p.temperature);                             // 3 temperature
    f << QByteArray::number(static_cast<int>(p.humidity));  // 4 humidity
    f << Fixed1(p.dewPoint);                                // 5 dew point
    f << Fixed1(p.windAverage);                             // 6 average wind
    f << Fixed1(full ? Round1(p.windAverage * 1.1) : 0.0);  // 7 latest wind
    f << QByteArray::number(p.windBearing);                 // 8 bearing
    f << Fixed1(p.rainRate);                                // 9 rain rate
    f << Fixed1(day.rain);                                  // 10 rain today
    f << Fixed1(p.pressure);                                // 11 pressure
    f << Compass(p.windBearing);                            // 12 wind direction
    f << QByteArray::number(Beaufort(p.windAverage));       // 13 Beaufort
    f << "km/h"
      << "C"
      << "hPa"
      << "mm";                                                           // 14-17 units
    f << Fixed1(day.windRunKm);                                          // 18 wind run
    f << Signed1(pTrend);                                                // 19 pressure trend
    f << Fixed1(monthRain) << Fixed1(yearRain) << Fixed1(yesterdayRain); // 20-22 rain totals
    f << Fixed1(21.3 + 0.8 * std::sin(2.0 * Pi * hour / 24.0));          // 23 indoor temperature
    f << QByteArray::number(44 + static_cast<int>(6.0 * std::sin(2.0 * Pi * hour / 24.0))); // 24 indoor hum.
    f << Fixed1(windChill);                                                                 // 25 wind chill
    f << Signed1(p.temperature - hourAgo.temperature); // 26 temperature trend
    f << Fixed1(day.maxT) << HhMm(day.maxTime);        // 27, 28 maximum
    f << Fixed1(day.minT) << HhMm(day.minTime);        // 29, 30 minimum
    f << Fixed1(day.maxWind) << HhMm(day.maxWindTime); // 31, 32 highest wind
    f << Fixed1(day.maxGust) << HhMm(day.maxGustTime); // 33, 34 highest gust
    f << Fixed1(day.maxP) << HhMm(day.maxPTime);       // 35, 36 highest pressure
    f << Fixed1(day.minP) << HhMm(day.minPTime);       // 37, 38 lowest pressure
    f << "1.9.4"
      << "1099";                          // 39, 40 software version, build
    f << Fixed1(full ? p.windGust : 0.0); // 41 10-minute gust
    f << Fixed1(p.temperature);           // 42 heat index
    // The exponential gives the vapour pressure from the dew point. Below a dew point of about 7
    // °C it is under 10 hPa, and the result falls below the temperature.
    f << Fixed1(
        p.temperature +
        0.5555 * (6.11 * std::exp(5417.753 * (1 / 273.16 - 1 / (273.15 + p.dewPoint))) - 10.0)); // 43 humidex
    f << Fixed1(daylight ? 6.0 * sunElevation * (SeasonPhase(t.date()) + 1.2) / 2.2 : 0.0);      // 44 UV
    f << "0.00";                                      // 45 evapotranspiration
    f << QByteArray::number(static_cast<int>(solar)); // 46 solar radiation
    f << QByteArray::number(p.windBearing);           // 47 10-minute bearing
    f << Fixed1(p.rainRate);                          // 48 rain last hour
    f << QByteArray::number(zambretti);               // 49 forecast number
    f << (daylight ? "1" : "0") << "0";               // 50 daylight, 51 lost contact
    f << Compass(p.windBearing);                      // 52 average wind direction
    // The cloud base is 125 m for each degree between temperature and dew point: 20.0 and 12.0
    // give 1000.
    f << QByteArray::number(static_cast<int>(125.0 * (p.temperature - p.dewPoint))) << "m"; // 53, 54
    f << Fixed1(ApparentTemperature(p.temperature, p.humidity, p.windAverage)); // 55 apparent temp.
    f << Fixed1(daylight ? (hour - 6.5) * 0.5 * (1.0 - (p.humidity - 28.0) / 70.0) : 0.0); // 56 sunshine
    f << QByteArray::number(static_cast<int>(solarMax));   // 57 theoretical solar
    // With the humidity formula above, this means daylight and a humidity of 57 % or less.
    f << (solar > 0.7 * solarMax && daylight ? "1" : "0"); // 58 sunny
    f << Fixed1(day.sumT / day.count);                     // 59 the day's average

    QByteArray line = f.join(' ');
    // The position is just after the date, the time and their two spaces: 8 + 1 + 8 + 1 = 18,
    // where the temperature begins. Splitting such a line at single spaces gives an empty third
    // field.
    if (station == 2 && t.time().minute() % 2 == 1)
        line.insert(f[0].size() + 1 + f[1].size() + 1, ' ');
    return line + "\r\n";
}

QByteArray OwnFeedLine(OwnFeed feed, const QDateTime& localMoment)
{
    // Station 0 never gets the doubled space, so the split gives 59 fields and the numbers used
    // below fit. The line end goes first, or it would stick to field 59.
    QByteArray base = FeedLine(0, localMoment);
    base.chop(2); // CR LF
    QList<QByteArray> f = base.split(' ');
    const WeatherPoint p = WeatherAt(0, localMoment);
    // Field 59 of newer software: the feels-like temperature (°C; never written in °F here).
    const double feelsLike = ApparentTemperature(p.temperature, p.humidity, p.windAverage) - 0.8;
    const bool imperial = feed == OwnFeed::Imperial;
    const bool dotted = feed == OwnFeed::DotDate;
    auto at = [&f](int field) -> QByteArray& { return f[field - 1]; };
    auto valueOf = [&f](int field) { return f[field - 1].toDouble(); };
    auto number = [dotted](double v, int decimals, bool sign = false) {
        QByteArray s = Num(v, decimals);
        if (sign && !s.startsWith('-'))
            s.prepend('+');
        if (dotted)
            s.replace('.', ',');
        return s;
    };
    // The same factor serves speeds and the wind run in field 18, a distance: 18.52 km/h is 10.0
    // knots, 18.52 km is 10.0 nautical miles.
    const double windScale = imperial ? 1.0 / 1.609344 : dotted ? 1.0 / 1.852 : 1.0;
    const double inHg = 33.8638866667;
    for (int field : {3, 5, 23, 25, 27, 29, 42, 43, 55})
        at(field) = number(imperial ? valueOf(field) * 9.0 / 5.0 + 32.0 : valueOf(field), 1);
    // A temperature difference is only scaled, without the 32: +1.0 °C becomes +1.8 °F.
    at(26) = number(imperial ? valueOf(26) * 9.0 / 5.0 : valueOf(26), 1, true);
    for (int field : {6, 7, 18, 31, 33, 41})
        at(field) = number(valueOf(field) * windScale, 1);
    // Inches get more decimals because the unit is larger: 25.4 mm is 1.00 in, and below 1013.2
    // hPa is 29.920 in.
    for (int field : {9, 10, 20, 21, 22, 48})
        at(field) = imperial ? number(valueOf(field) / 25.4, 2) : number(valueOf(field), 1);
    for (int field : {11, 35, 37})
        at(field) = imperial ? number(valueOf(field) / inHg, 3) : number(valueOf(field), 1);
    at(19) = imperial ? number(valueOf(19) / inHg, 3, true) : number(valueOf(19), 1, true);
    if (imperial) {
        at(53) = QByteArray::number(std::lround(valueOf(53) * 3.28084));
        at(54) = "ft";
    }
    at(14) = imperial ? "mph" : dotted ? "kts" : "km/h";
    at(15) = imperial ? "F" : "C";
    at(16) = imperial ? "in" : dotted ? "mb" : "hPa";
    at(17) = imperial ? "in" : "mm";
    if (dotted)
        at(1) = localMoment.toString(QStringLiteral("dd.MM.yy")).toLatin1();
    if (imperial)
        f.removeLast(); // 58 fields: older software writes no field 59
    else
        at(59) = number(feelsLike, 1);
    // Copied after the loops above, so it already has the decimal comma.
    if (dotted)
        f << at(10); // 60: rain this week, the day's so far
    // Set after the pressure loop, which would have printed it with one decimal.
    if (feed == OwnFeed::BrokenPressure)
        at(11) = "9999.00";
    // The cut comes last, because the steps above reach fields up to 59.
    if (feed == OwnFeed::Short)
        f = f.mid(0, 20);
    return f.join(' ') + "\r\n";
}

bool IsSummerTime(const QDateTime& moment)
{
    static const QTimeZone prague("Europe/Prague");
    if (prague.isValid())
        return prague.isDaylightTime(moment);
    // Without time-zone data: the European rule, last Sunday of March to last Sunday of October, 1:00 UTC.
    const QDateTime utc = moment.toUTC();
    const int year = utc.date().year();
    auto lastSunday = [year](int month) {
        QDate d(year, month, QDate(year, month, 1).daysInMonth());
        // Qt numbers Sunday 7, so the remainder is 0 when the month ends on one. 31 October 2024
        // was a Thursday, 4, which leads back to the 27th.
        return d.addDays(-(d.dayOfWeek() % 7));
    };
    const QDateTime start(lastSunday(3), QTime(1, 0), Qt::UTC);
    const QDateTime end(lastSunday(10), QTime(1, 0), Qt::UTC);
    // The start counts as summer time, the end no longer does.
    return utc >= start && utc < end;
}

QString RecordsText()
{
    // Notes that suit the season: frost in winter, heat in summer.
    static const QString winterMinNotes[] = {QString(), QString(), QStringLiteral(" mráz"),
                                             QStringLiteral(" silný mráz"),
                                             QStringLiteral(" (Č. Budějovice)")};
    static const QString summerMinNotes[] = {QString(), QString(), QString(),
                                             QStringLiteral(" přízemní mrazík"),
                                             QStringLiteral(" (Č. Budějovice)")};
    static const QString winterMaxNotes[] = {QString(), QString(), QString(), QStringLiteral(" obleva"),
                                             QStringLiteral(" fén")};
    static const QString summerMaxNotes[] = {QString(), QString(), QStringLiteral(" vedro"),
                                             QStringLiteral(" tropický den"), QStringLiteral(" bouřka")};
    QString out;
    const QDate first(2024, 1, 1); // a leap year: every calendar day once
    for (int i = 0; i < 366; ++i) {
        const QDate d = first.addDays(i);
        const double season = SeasonPhase(d);
        const bool summer = season > 0.0;
        // The maximum stays at least 26.5 degrees above the minimum, since the base values differ
        // by 34 - 2 * season and the noise takes at most 5.5 from that.
        double low = -11.0 + 13.0 * season + 6.0 * (Hash01(i, 31) - 0.5);
        double high = 23.0 + 11.0 * season + 5.0 * (Hash01(i, 32) - 0.5);
        // Now and then a whole number, as the records file writes some values.
        QString lowText = i % 9 == 4 ? QString::number(std::lround(low)) : QString::fromLatin1(Fixed1(low));
        QString highText =
            i % 11 == 7 ? QString::number(std::lround(high)) : QString::fromLatin1(Fixed1(high));
        // The years run from 1951 to 2024: a draw of 0.5 gives 1951 + 37 = 1988.
        const int lowYear = 1951 + static_cast<int>(Hash01(i, 33) * 74);
        const int highYear = 1951 + static_cast<int>(Hash01(i, 34) * 74);
        // Picks one of five notes. The repeated empty entries in the tables make a day without a
        // note more likely, and each table must keep five entries.
        const int lowPick = static_cast<int>(Hash01(i, 35) * 5);
        const int highPick = static_cast<int>(Hash01(i, 36) * 5);
        const QString& lowNote = summer ? summerMinNotes[lowPick] : winterMinNotes[lowPick];
        const QString& highNote = summer ? summerMaxNotes[highPick] : winterMaxNotes[highPick];
        // The note follows the year in the same column and brings its own leading space, as in
        // "1988 mráz"; an empty one leaves the bare year.
        out += QStringLiteral("%1.%2.\t%3\t%4%5\t%6\t%7%8\r\n")
                   .arg(d.day())
                   .arg(d.month())
                   .arg(lowText)
                   .arg(lowYear)
                   .arg(lowNote)
                   .arg(highText)
                   .arg(highYear)
                   .arg(highNote);
    }
    return out;
}

QByteArray RecordsFile()
{
    // The encoder is looked up by name and is invalid when Qt does not know that name, so it is
    // checked before use. Both branches encode the same text.
    QStringEncoder encoder("Windows-1250");
    if (!encoder.isValid())
        return EncodeWindows1250(RecordsText()); // a Qt without ICU (Windows)
    return encoder.encode(RecordsText());
}

} // namespace standin
