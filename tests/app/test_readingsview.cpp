// The readings view: what the main window shows for one reading, and the tray tip and tray
// temperature computed from the same value.
#include <QTest>
#include <QTime>

#include "app/readingsview.h"
#include "core/stations.h"
#include "forecast/sun.h"

#include <map>
#include "testmain.h"

Q_DECLARE_METATYPE(TemperatureTone)
Q_DECLARE_METATYPE(TrayFaceMark)

namespace {
const QDate kMarch5(2026, 3, 5);
constexpr double kNoonOfDay = 0.5; // the PC's time of day in these tests
const QString kMinus = QString(QChar(0x2212));

FeedValue value(double v, const QString& text = QString())
{
    FeedValue f;
    f.value = v;
    f.text = text;
    f.present = true;
    return f;
}

// A full reading of station 0 at time (a "H:MM:SS" text), outside temperature t.
FeedReading reading(double t, const QString& time = QStringLiteral("12:00:00"))
{
    FeedReading r;
    r.date = QStringLiteral("05/03/26");
    r.time = time;
    const QTime clock = QTime::fromString(time, QStringLiteral("H:mm:ss"));
    r.timeOfDay = clock.msecsSinceStartOfDay() / 86400000.0;
    r.maxTemperatureTime = QStringLiteral("14:10");
    r.minTemperatureTime = QStringLiteral("6:05");
    r.temperature = value(t);
    r.humidity = value(60.0);
    r.dewPoint = value(-0.04);
    r.windSpeed = value(12.34);
    r.rainRate = value(0.2);
    r.rainToday = value(1.26);
    r.pressure = value(1019.7);
    r.pressureTrend = value(-1.6, QStringLiteral("-1,6"));
    r.maxTemperature = value(t + 3.0);
    r.minTemperature = value(t - 3.0);
    r.maxGust = value(20.0);
    r.apparentTemperature = value(-2.26);
    r.averageTemperature = value(4.06);
    return r;
}

TemperatureTrendState trendBefore(const QString& lastTime, double previous)
{
    TemperatureTrendState s;
    s.lastTrendTime = lastTime;
    s.previousTemperature = previous;
    return s;
}
} // namespace

class TestReadingsView : public QObject
{
    Q_OBJECT
  private slots:
    void windowAndTrayAgree_data();
    void windowAndTrayAgree();
    void noReadingYet();
    void readingsBlock_data();
    void readingsBlock();
    void temperatureTrend_data();
    void temperatureTrend();
    void recordBroken_data();
    void recordBroken();
    void ownStationMissingValues_data();
    void ownStationMissingValues();
    void ownStationSunTimes();
};

void TestReadingsView::windowAndTrayAgree_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");        // Label1's text
    QTest::addColumn<TemperatureTone>("tone"); // Label1's colour role, also the station row's
    QTest::addColumn<QString>("trayText");     // the tray icon's number
    QTest::addColumn<TemperatureTone>("trayTone");
    QTest::addColumn<TrayFaceMark>("mark");
    QTest::addColumn<QString>("tip");
    using T = TemperatureTone;
    const QString now = QStringLiteral("12:00:00");
    const QString old = QStringLiteral("10:00:00"); // two hours before the PC's noon
    QTest::newRow("-0.04 is a red zero in both")
        << -0.04 << now << "  0,0" << T::Warm << "0" << T::Warm << TrayFaceMark::None << "T -   0,0 °C";
    QTest::newRow("0 is red") << 0.0 << now << "  0,0" << T::Warm << "0" << T::Warm << TrayFaceMark::None
                              << "T -   0,0 °C";
    QTest::newRow("negative zero is a red zero")
        << -0.0 << now << "  0,0" << T::Warm << "0" << T::Warm << TrayFaceMark::None << "T -   0,0 °C";
    QTest::newRow("-0.05 keeps its sign and blue")
        << -0.05 << now << " -0,1" << T::Cold << "0" << T::Cold << TrayFaceMark::None << "T -  -0,1 °C";
    QTest::newRow("-0.4 is a blue zero in the tray")
        << -0.4 << now << " -0,4" << T::Cold << "0" << T::Cold << TrayFaceMark::None << "T -  -0,4 °C";
    QTest::newRow("-12.6") << -12.6 << now << "-12,6" << T::Cold << kMinus + "13" << T::Cold
                           << TrayFaceMark::None << "T - -12,6 °C";
    QTest::newRow("25.3") << 25.3 << now << " 25,3" << T::Warm << "25" << T::Warm << TrayFaceMark::None
                          << "T -  25,3 °C";
    QTest::newRow("29.46 shown 29,5, tray rounds the shown value")
        << 29.46 << now << " 29,5" << T::Warm << "30" << T::Warm << TrayFaceMark::None << "T -  29,5 °C";
    QTest::newRow("stale -0.04") << -0.04 << old << "  0,0" << T::Warm << "0" << T::Warm
                                 << TrayFaceMark::Stale << "T -   0,0 °C !!!";
    QTest::newRow("stale -12.6") << -12.6 << old << "-12,6" << T::Cold << kMinus + "13" << T::Cold
                                 << TrayFaceMark::Stale << "T - -12,6 °C !!!";
    QTest::newRow("beyond the icon: a number in the window, none in the tray")
        << 150.0 << now << "150,0" << T::Warm << "--" << T::None << TrayFaceMark::None << "T - 150,0 °C";
}

void TestReadingsView::windowAndTrayAgree()
{
    QFETCH(double, temperature);
    QFETCH(QString, time);
    QFETCH(QString, shown);
    QFETCH(TemperatureTone, tone);
    QFETCH(QString, trayText);
    QFETCH(TemperatureTone, trayTone);
    QFETCH(TrayFaceMark, mark);
    QFETCH(QString, tip);
    ReadingsView v = BuildReadingsView(0, reading(temperature, time), kMarch5, 0, DailyRecords{},
                                       TemperatureTrendState{}, false);
    QVERIFY(!v.lastUpdateStale); // judged at the refresh's end, not when built
    QCOMPARE(JudgeLastUpdate(v, kNoonOfDay), mark == TrayFaceMark::Stale);
    QCOMPARE(v.lastUpdateStale, mark == TrayFaceMark::Stale);

    QCOMPARE(v.temperature, shown);
    QCOMPARE(v.temperatureTone, tone);
    // The station row shows the same number in the same colour role.
    QVERIFY2(StationRowText(0, temperature).endsWith(shown + QStringLiteral("°C")),
             qPrintable(StationRowText(0, temperature)));
    QCOMPARE(ShownTemperatureTone(temperature), tone);

    const TrayFace face = ReadingsTrayFace(v, false);
    QCOMPARE(face.text, trayText);
    QCOMPARE(face.tone, trayTone);
    QCOMPARE(face.mark, mark);
    QCOMPARE(ReadingsTrayTip(QStringLiteral("T"), v), tip);
    // Where the tray shows a number, its colour is the window's.
    if (face.text != TrayFaceNoValue)
        QCOMPARE(face.tone, v.temperatureTone);
    // A failed download outranks the stale mark and leaves the number alone.
    const TrayFace failed = ReadingsTrayFace(v, true);
    QCOMPARE(failed.mark, TrayFaceMark::Failed);
    QCOMPARE(failed.text, trayText);
    QCOMPARE(failed.tone, trayTone);
}

void TestReadingsView::noReadingYet()
{
    // Before any reading the window shows its placeholders: no number in the tray either, and the
    // placeholder time is judged like a reading's (far from noon: stale).
    ReadingsView v;
    QCOMPARE(v.temperature, QStringLiteral("--,-"));
    QCOMPARE(v.lastUpdate, QStringLiteral("23:59:59"));
    QCOMPARE(ReadingsTrayTip(QStringLiteral("T"), v), QStringLiteral("T - --,- °C"));
    TrayFace face = ReadingsTrayFace(v, true);
    QCOMPARE(face.text, QStringLiteral("--"));
    QCOMPARE(face.tone, TemperatureTone::None);
    QCOMPARE(face.mark, TrayFaceMark::Failed);
    QVERIFY(JudgeLastUpdate(v, kNoonOfDay));
    QCOMPARE(ReadingsTrayTip(QStringLiteral("T"), v), QStringLiteral("T - --,- °C !!!"));
    QVERIFY(!JudgeLastUpdate(v, 23.0 / 24.0 + 59.0 / 1440.0)); // 23:59 is a minute away
}

void TestReadingsView::readingsBlock_data()
{
    QTest::addColumn<int>("station");
    QTest::newRow("station 0: rain, wind and feels-like") << 0;
    QTest::newRow("station 1: none of them") << 1;
}

void TestReadingsView::readingsBlock()
{
    QFETCH(int, station);
    const ReadingsView v =
        BuildReadingsView(station, reading(25.3), kMarch5, 0, DailyRecords{}, TemperatureTrendState{}, false);
    QCOMPARE(v.temperature, QStringLiteral(" 25,3"));
    QCOMPARE(v.maximum, QStringLiteral(" 28,3"));
    QCOMPARE(v.maximumHint, QStringLiteral("maximální teplota v\n14:10"));
    QCOMPARE(v.minimum, QStringLiteral(" 22,3"));
    QCOMPARE(v.minimumHint, QStringLiteral("minimální teplota v\n6:05"));
    QCOMPARE(v.average, QStringLiteral("  4,1"));
    QCOMPARE(v.dewPoint, QStringLiteral("  0,0")); // -0.04 like the temperature: no "-0,0"
    QCOMPARE(v.humidity, QStringLiteral(" 60,0"));
    QCOMPARE(v.absoluteHumidity, QStringLiteral(" 14,1 g/m3"));
    QCOMPARE(v.pressure, QStringLiteral("1019,7"));
    QCOMPARE(v.sunrise, QStringLiteral("6:36"));
    QCOMPARE(v.sunset, station == 0 ? QStringLiteral("17:51") : QStringLiteral("17:50"));
    QCOMPARE(v.lastUpdate, QStringLiteral("12:00:00"));
    QCOMPARE(v.lastUpdateHint, QStringLiteral("Poslední aktualizace:\n05/03/26 12:00:00"));
    QCOMPARE(v.forecastHint, QStringLiteral("Krátkodobá předpověď:\nFine, becoming less settled"));
    QCOMPARE(v.forecastPicture, 4);
    QCOMPARE(v.pressureTrendPicture, TrendFalling);
    QCOMPARE(v.pressureTrendHint, QStringLiteral("-1,6 hPa/3h"));
    // No trend time yet counts as long ago, and without a previous temperature the first one is
    // compared with itself: steady.
    QCOMPARE(v.temperatureTrendPicture, TrendSteady);
    QVERIFY(!v.recordBroken);

    QCOMPARE(v.rainAndWind, station == 0);
    if (station == 0) {
        QCOMPARE(v.feelsLike, QStringLiteral(" -2,3"));
        QCOMPARE(v.rainRate, QStringLiteral(" 0,2"));
        QCOMPARE(v.rainToday, QStringLiteral(" 1,3"));
        QCOMPARE(v.rainHint, QStringLiteral("srážky   1,3 mm/den"));
        QCOMPARE(v.windSpeed, QStringLiteral("12,3"));
        QCOMPARE(v.gustHint, QStringLiteral("Náraz větru: 20,0 km/h"));
    } else {
        // Station 0's feels-like value must not pass for this station's.
        QCOMPARE(v.feelsLike, QString());
        QCOMPARE(v.rainRate, QString());
        QCOMPARE(v.windSpeed, QString());
    }
}

void TestReadingsView::temperatureTrend_data()
{
    QTest::addColumn<QString>("lastTrendTime");
    QTest::addColumn<double>("previous");
    QTest::addColumn<bool>("evaluatedBefore");
    QTest::addColumn<int>("trendCodeBefore");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("lastTrendTimeAfter");
    // The reading: 25.3 °C at 12:00:00.
    QTest::newRow("an hour on, warmer: rising")
        << "11:00:00" << 24.0 << false << 0 << TrendRising << "12:00:00";
    QTest::newRow("an hour on, colder: falling")
        << "11:00:00" << 26.0 << true << TrendRising << TrendFalling << "12:00:00";
    QTest::newRow("within the dead band: steady")
        << "11:00:00" << 25.25 << false << 0 << TrendSteady << "12:00:00";
    QTest::newRow("too soon, never evaluated: no picture")
        << "11:50:00" << 20.0 << false << 0 << -1 << "11:50:00";
    QTest::newRow("too soon: the last picture stays")
        << "11:50:00" << 20.0 << true << TrendFalling << TrendFalling << "11:50:00";
}

void TestReadingsView::temperatureTrend()
{
    QFETCH(QString, lastTrendTime);
    QFETCH(double, previous);
    QFETCH(bool, evaluatedBefore);
    QFETCH(int, trendCodeBefore);
    QFETCH(int, picture);
    QFETCH(QString, lastTrendTimeAfter);
    TemperatureTrendState before = trendBefore(lastTrendTime, previous);
    before.trendCode = trendCodeBefore;
    const ReadingsView v =
        BuildReadingsView(1, reading(25.3), kMarch5, 0, DailyRecords{}, before, evaluatedBefore);
    QCOMPARE(v.temperatureTrendPicture, picture);
    QCOMPARE(v.trendEvaluated, picture != -1);
    QCOMPARE(v.trend.lastTrendTime, lastTrendTimeAfter);
    QCOMPARE(v.trend.previousTemperature, lastTrendTimeAfter == QLatin1String("12:00:00") ? 25.3 : previous);
}

void TestReadingsView::recordBroken_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<double>("recordMinimum");
    QTest::addColumn<double>("recordMaximum");
    QTest::addColumn<bool>("broken");
    // The reading's day: minimum 22.3, maximum 28.3.
    QTest::newRow("within the records") << 0 << true << 20.0 << 30.0 << false;
    QTest::newRow("maximum above the record") << 0 << true << 20.0 << 28.0 << true;
    QTest::newRow("minimum below the record") << 0 << true << 22.5 << 30.0 << true;
    QTest::newRow("no records loaded") << 0 << false << 40.0 << 0.0 << false;
    QTest::newRow("records are station 0's") << 2 << true << 22.5 << 28.0 << false;
}

void TestReadingsView::recordBroken()
{
    QFETCH(int, station);
    QFETCH(bool, loaded);
    QFETCH(double, recordMinimum);
    QFETCH(double, recordMaximum);
    QFETCH(bool, broken);
    DailyRecords records;
    records.loaded = loaded;
    records.recordMinimum = recordMinimum;
    records.recordMaximum = recordMaximum;
    const ReadingsView v =
        BuildReadingsView(station, reading(25.3), kMarch5, 0, records, TemperatureTrendState{}, false);
    QCOMPARE(v.recordBroken, broken);
}

// An own station's line may lack any value but the temperature: each missing one is shown as
// missing, the others as read.
void TestReadingsView::ownStationMissingValues_data()
{
    QTest::addColumn<QString>("missing");
    for (const char* name : {"humidity", "pressure", "pressureTrend", "dewPoint", "maxTemperature",
                             "minTemperature", "windSpeed", "rainRate", "rainToday", "maxGust", "none"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestReadingsView::ownStationMissingValues()
{
    QFETCH(QString, missing);
    FeedReading r = reading(4.3);
    r.averageTemperature = FeedValue{}; // never in the common layout
    r.pressure = value(1013.2);
    r.pressureTrend = value(-1.0, QStringLiteral("-1,0"));
    r.feelsLike = value(2.0);
    std::map<QString, FeedValue*> fields = {
        {QStringLiteral("humidity"), &r.humidity},     {QStringLiteral("pressure"), &r.pressure},
        {QStringLiteral("pressureTrend"), &r.pressureTrend}, {QStringLiteral("dewPoint"), &r.dewPoint},
        {QStringLiteral("maxTemperature"), &r.maxTemperature}, {QStringLiteral("minTemperature"), &r.minTemperature},
        {QStringLiteral("windSpeed"), &r.windSpeed},   {QStringLiteral("rainRate"), &r.rainRate},
        {QStringLiteral("rainToday"), &r.rainToday},   {QStringLiteral("maxGust"), &r.maxGust}};
    if (missing != QLatin1String("none")) {
        // What the parser leaves for a field it could not read: 0 and not present.
        *fields.at(missing) = FeedValue{};
    }
    OwnStation own;
    own.name = QStringLiteral("Zahrada");
    own.address = QStringLiteral("http://127.0.0.1/x.txt");
    const ReadingsView v = BuildOwnReadingsView(own, r, kMarch5, 0, TemperatureTrendState{}, false);
    const QString gone = QStringLiteral("--,-");
    auto expect = [&](const char* name, const QString& shown, const QString& whenPresent) {
        QCOMPARE(shown, missing == QLatin1String(name) ? gone : whenPresent);
    };
    QCOMPARE(v.temperature, QStringLiteral("  4,3"));
    expect("humidity", v.humidity, QStringLiteral(" 60,0"));
    expect("pressure", v.pressure, QStringLiteral("1013,2"));
    expect("dewPoint", v.dewPoint, QStringLiteral("  0,0"));
    expect("windSpeed", v.windSpeed, QStringLiteral("12,3"));
    expect("rainRate", v.rainRate, QStringLiteral(" 0,2"));
    QCOMPARE(v.absoluteHumidity.endsWith(QStringLiteral(" g/m3")), true);
    QCOMPARE(v.absoluteHumidity.startsWith(gone), missing == QLatin1String("humidity"));
    QCOMPARE(v.average, gone); // the common layout has none
    QCOMPARE(v.feelsLike, QStringLiteral("  2,0"));
    QVERIFY(v.rainAndWind);
    QVERIFY(!v.recordBroken);
    // No forecast picture without pressure or its trend; no trend arrow without the trend.
    const bool forecast = missing != QLatin1String("pressure") && missing != QLatin1String("pressureTrend");
    QCOMPARE(v.forecastPicture >= 0, forecast);
    QCOMPARE(v.pressureTrendPicture >= 0, missing != QLatin1String("pressureTrend"));
    expect("pressureTrend", v.pressureTrendHint.chopped(7), QStringLiteral("-1,0"));
    QVERIFY(v.pressureTrendHint.endsWith(QStringLiteral(" hPa/3h")));
    // No missing value ever reads as a zero.
    for (const QString& shown : {v.humidity, v.pressure, v.windSpeed, v.rainRate, v.rainToday, v.maximum,
                                 v.minimum})
        QVERIFY2(shown.trimmed() != QStringLiteral("0,0"), qPrintable(shown));
}

void TestReadingsView::ownStationSunTimes()
{
    OwnStation own;
    own.name = QStringLiteral("Zahrada");
    const FeedReading r = reading(4.3);
    ReadingsView v = BuildOwnReadingsView(own, r, kMarch5, 0, TemperatureTrendState{}, false);
    QCOMPARE(v.sunrise, QStringLiteral("--:--"));
    QCOMPARE(v.sunset, QStringLiteral("--:--"));
    // At the coordinates of station 0 an own station has station 0's sun times.
    own.latitude = Station(0).latitude;
    own.longitude = Station(0).longitude;
    v = BuildOwnReadingsView(own, r, kMarch5, 1, TemperatureTrendState{}, false);
    QCOMPARE(v.sunrise, SunriseSunset(0, 5, 3, true, 1));
    QCOMPARE(v.sunset, SunriseSunset(0, 5, 3, false, 1));
    // Beyond the polar circle in December the sun neither rises nor sets.
    own.latitude = 80.0;
    own.longitude = 15.0;
    v = BuildOwnReadingsView(own, r, QDate(2026, 12, 21), 0, TemperatureTrendState{}, false);
    QCOMPARE(v.sunrise, QStringLiteral("--:--"));
}

VETRNIK_TEST_GUILESS_MAIN(TestReadingsView)
#include "test_readingsview.moc"
