#pragma once
// The stand-in's made-up weather: smooth, deterministic functions of the moment, so that every
// feed, graph and map generated for the same moment tells the same story, and a test with a
// fixed clock gets the same text every time.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace standin {

// One observation of a station at a moment (local clock).
struct WeatherPoint
{
    double temperature = 0; // °C
    double humidity = 0;    // %, a whole number
    double dewPoint = 0;    // °C, from temperature and humidity (Magnus)
    double pressure = 0;    // hPa, reduced to sea level
    double windAverage = 0; // km/h
    double windGust = 0;    // km/h
    int windBearing = 0;    // degrees
    double rainRate = 0;    // mm/h
};

// The weather of station 0..4 at a local moment. Values are rounded as the feed writes them.
WeatherPoint WeatherAt(int station, const QDateTime& localMoment);

// Dew point from temperature (°C) and relative humidity (%), Magnus formula.
double DewPoint(double temperature, double humidity);

// One feed line in the Cumulus realtime.txt layout plus the day's average as field 59, ending
// with CR LF. Station 2 writes two spaces before the temperature in odd minutes.
QByteArray FeedLine(int station, const QDateTime& localMoment);

// The feeds of "own" stations: the common realtime.txt layout as station software writes it for
// its owner, built from station 0's weather, ending with CR LF.
enum class OwnFeed {
    Metric,         // km/h, C, hPa, mm; "/" dates; 59 fields, field 59 the feels-like temperature
    Imperial,       // mph, F, in (inches of mercury), in; "/" dates; 58 fields
    DotDate,        // kts, C, mb, mm; "." dates and decimal commas; 60 fields (59 feels-like, 60 rain week)
    BrokenPressure, // Metric with the pressure a station without a barometer writes: 9999.00
    Short,          // the first 20 fields of Metric
};
QByteArray OwnFeedLine(OwnFeed feed, const QDateTime& localMoment);

// Whether summer time is in force in the stations' region (Central European) at that moment.
bool IsSummerTime(const QDateTime& moment);

// The daily records table of station 0: one row per calendar day (29 February included), in
// calendar order, "d.m.<TAB>min<TAB>note<TAB>max<TAB>note" with CR LF, encoded in Windows-1250.
QByteArray RecordsFile();
// The same table as text (before encoding), for the tests.
QString RecordsText();

// Text with "." as decimal point and one decimal; never "-0.0".
QByteArray Fixed1(double value);

} // namespace standin
