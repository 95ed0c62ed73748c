#pragma once
// What the main window's readings block shows for the selected station: every text, hint, colour
// role and picture, computed from one parsed reading by BuildReadingsView. The main window draws it
// in one pass (MainWindow::showReadings); the tray tip and the tray icon's temperature are computed
// from the same value, so the three never disagree. Pure logic on QtCore.
#include <QDate>
#include <QString>

#include "core/ownstation.h"
#include "observations/displayrules.h"
#include "observations/feed.h"
#include "observations/records.h"
#include "observations/trayface.h"
#include "observations/trend.h"

// The window's texts before any reading has been shown.
inline const QString NoTemperatureText = QStringLiteral("--,-");
inline const QString NoLastUpdateText = QStringLiteral("23:59:59");

struct ReadingsView
{
    // Temperatures: "%5.1f" with a decimal comma, never "-0,0" (FormatTemperature).
    QString temperature = NoTemperatureText;
    TemperatureTone temperatureTone = TemperatureTone::Warm; // the window's design colour, red
    QString maximum, maximumHint;                            // "maximální teplota v\n14:10"
    QString minimum, minimumHint;
    QString average;
    QString dewPoint;
    // Station 0 alone reports one; empty for the other stations.
    QString feelsLike;

    QString humidity;
    QString absoluteHumidity; // "  8,6 g/m3"
    QString pressure;
    QString sunrise, sunset; // "6:36", "17:51"

    // Rain and wind: only station 0 reports them. Without them the window leaves those controls
    // as they are (their group is hidden for the other stations).
    bool rainAndWind = false;
    QString rainRate, rainToday, rainHint; // rainHint: "srážky   1,2 mm/den"
    QString windSpeed, gustHint;           // gustHint: "Náraz větru: 12,3 km/h"

    QString lastUpdate = NoLastUpdateText; // the feed's time text, shown as it is
    QString lastUpdateHint;
    // The last-update test: lastUpdate is 0.048 day or more away from the PC's time of day. It is
    // judged at the end of each refresh (JudgeLastUpdate), not when a reading is shown: a new
    // reading takes over the judgement of the one before until then.
    bool lastUpdateStale = false;

    QString forecastHint;
    int forecastPicture = -1;         // ForecastPictureIndex
    int temperatureTrendPicture = -1; // TrendRising/TrendFalling/TrendSteady; -1 before the first trend
    int pressureTrendPicture = -1;    // PressureTrendPicture
    QString pressureTrendHint;
    // Station 0's day broke a daily record: the records link turns red (and stays red).
    bool recordBroken = false;

    // The temperature trend after this reading: what the next reading is compared with.
    TemperatureTrendState trend;
    bool trendEvaluated = false;

    bool operator==(const ReadingsView&) const = default;
};

// The view of station's reading r. today gives the day and month of the sun times and the
// forecast's season; summerTimeOffset moves the sun times; records are station 0's; trend and
// trendEvaluated are the trend state before this reading (see UpdateTemperatureTrend: the picture
// stays -1 until a first evaluation). lastUpdateStale is left false: JudgeLastUpdate decides it.
ReadingsView BuildReadingsView(int station, const FeedReading& r, const QDate& today, int summerTimeOffset,
                               const DailyRecords& records, const TemperatureTrendState& trend,
                               bool trendEvaluated);

// The view of an own station's reading r (common layout). A value the line did not carry
// (FeedValue::present false) is shown as NoTemperatureText, never as a number; so are the absolute
// humidity without temperature or humidity and the sun times without the station's coordinates
// (NoSunTimeText). Rain and wind are shown; the feels-like temperature is the line's own (field
// 59, else the apparent temperature). Without pressure or its trend there is no forecast picture
// (-1). There are no records: recordBroken stays false.
inline const QString NoSunTimeText = QStringLiteral("--:--");
ReadingsView BuildOwnReadingsView(const OwnStation& station, const FeedReading& r, const QDate& today,
                                  int summerTimeOffset, const TemperatureTrendState& trend,
                                  bool trendEvaluated);

// An own station's row in the station panel: its name, two spaces and the temperature
// ("Zahrada  12,3°C"; "--,-°C" when missing).
QString OwnStationRowText(const OwnStation& station, const FeedValue& temperature);
// The start of an own station's stale-data message, as StaleMessage gives for a built-in one.
QString OwnStationStaleMessage(const OwnStation& station, const QString& date, const QString& time);

// The last-update test of a shown view at the PC's time of day (a fraction of a day): sets and
// returns view.lastUpdateStale. The placeholder time of a window without readings is far from most
// times of day, so that window is mostly stale.
bool JudgeLastUpdate(ReadingsView& view, double pcTimeOfDay);

// The tray tip for the view under the window's title: "<title> - <temperature> °C", " !!!" when
// the last update is stale (TrayTipText).
QString ReadingsTrayTip(const QString& title, const ReadingsView& view);

// The tray icon's temperature for the view: the same number and colour the window shows, in whole
// degrees; marked stale like the tip, or failed when the communication-error image is shown.
TrayFace ReadingsTrayFace(const ReadingsView& view, bool failed);
