#include <QTest>

#include "core/clock.h"
#include "core/stations.h"
#include "observations/feed.h"
#include "observations/trend.h"
#include "stalenesscases.h"

#include <optional>
#include "testmain.h"

Q_DECLARE_METATYPE(TemperatureTrendState)

namespace {

double timeOf(const QString& text)
{
    const std::optional<double> t = ParseTimeOfDay(text);
    Q_ASSERT(t);
    return *t;
}

TemperatureTrendState state(const QString& lastTime, double previous, int code)
{
    return TemperatureTrendState{lastTime, previous, code};
}

} // namespace

class TestTrend : public QObject
{
    Q_OBJECT
  private slots:
    void cleanup();

    void temperatureTrend_data();
    void temperatureTrend();
    void trendChangesOnceWithinTheQuietTime();
    void pressureTrend_data();
    void pressureTrend();
    void forecastPicture_data();
    void forecastPicture();
    void stale_data();
    void stale();
    void rowAndMessageTexts_data();
    void rowAndMessageTexts();
};

void TestTrend::cleanup()
{
    Clock::reset();
}

void TestTrend::temperatureTrend_data()
{
    QTest::addColumn<TemperatureTrendState>("before");
    QTest::addColumn<QString>("feedTime");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<bool>("evaluated");
    QTest::addColumn<TemperatureTrendState>("after");

    const QString ten = QStringLiteral("10:00:00");
    const QString later = QStringLiteral("10:30:00");
    QTest::newRow("rise of 0.15") << state(ten, 10.0, TrendSteady) << later << 10.15 << true
                                  << state(later, 10.15, TrendRising);
    QTest::newRow("fall of 0.15") << state(ten, 10.0, TrendSteady) << later << 9.85 << true
                                  << state(later, 9.85, TrendFalling);
    QTest::newRow("rise of 0.05 is steady")
        << state(ten, 10.0, TrendRising) << later << 10.05 << true << state(later, 10.05, TrendSteady);
    QTest::newRow("fall of 0.05 is steady")
        << state(ten, 10.0, TrendFalling) << later << 9.95 << true << state(later, 9.95, TrendSteady);
    QTest::newRow("below zero") << state(ten, -3.0, TrendSteady) << later << -3.2 << true
                                << state(later, -3.2, TrendFalling);
    QTest::newRow("within 28.8 minutes") << state(ten, 10.0, TrendFalling) << QStringLiteral("10:28:00")
                                         << 12.0 << false << state(ten, 10.0, TrendFalling);
    QTest::newRow("exactly 28.8 minutes") << state(ten, 10.0, TrendFalling) << QStringLiteral("10:28:48")
                                          << 12.0 << false << state(ten, 10.0, TrendFalling);
    QTest::newRow("one second more") << state(ten, 10.0, TrendFalling) << QStringLiteral("10:28:49") << 12.0
                                     << true << state(QStringLiteral("10:28:49"), 12.0, TrendRising);
    QTest::newRow("earlier feed time counts the same")
        << state(ten, 10.0, TrendSteady) << QStringLiteral("9:31:11") << 9.0 << true
        << state(QStringLiteral("9:31:11"), 9.0, TrendFalling);
    // Times of day, not moments: 23:50 and 0:05 are most of a day apart.
    QTest::newRow("across midnight") << state(QStringLiteral("23:50:00"), 1.0, TrendSteady)
                                     << QStringLiteral("0:05:00") << 1.0 << true
                                     << state(QStringLiteral("0:05:00"), 1.0, TrendSteady);
    // The first reading becomes the previous temperature even when the trend is not evaluated.
    QTest::newRow("first reading, too soon")
        << state(ten, NoPreviousTemperature, TrendRising) << QStringLiteral("10:10:00") << 5.0 << false
        << state(ten, 5.0, TrendRising);
    QTest::newRow("first reading, evaluated") << state(ten, NoPreviousTemperature, TrendRising) << later
                                              << 5.0 << true << state(later, 5.0, TrendSteady);
    QTest::newRow("no last time yet") << state(QString(), 4.0, TrendSteady) << QStringLiteral("10:00:30")
                                      << 4.5 << true << state(QStringLiteral("10:00:30"), 4.5, TrendRising);
}

void TestTrend::temperatureTrend()
{
    QFETCH(TemperatureTrendState, before);
    QFETCH(QString, feedTime);
    QFETCH(double, temperature);
    QFETCH(bool, evaluated);
    QFETCH(TemperatureTrendState, after);

    TemperatureTrendState s = before;
    QCOMPARE(UpdateTemperatureTrend(s, feedTime, timeOf(feedTime), temperature), evaluated);
    QCOMPARE(s.lastTrendTime, after.lastTrendTime);
    QCOMPARE(s.previousTemperature, after.previousTemperature);
    QCOMPARE(s.trendCode, after.trendCode);
}

void TestTrend::trendChangesOnceWithinTheQuietTime()
{
    // Readings every minute for 28 minutes after an evaluation at 10:00 change nothing, however
    // the temperature moves; the reading at 10:29 is compared with the one of 10:00.
    TemperatureTrendState s = state(QStringLiteral("10:00:00"), 10.0, TrendSteady);
    int evaluations = 0;
    for (int minute = 1; minute <= 29; ++minute) {
        const QString time = QStringLiteral("10:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
        const double temperature = minute % 2 ? 12.0 : 8.0;
        if (UpdateTemperatureTrend(s, time, timeOf(time), temperature))
            ++evaluations;
        if (minute < 29)
            QCOMPARE(s.trendCode, TrendSteady);
    }
    QCOMPARE(evaluations, 1);
    QCOMPARE(s.trendCode, TrendRising);
    QCOMPARE(s.lastTrendTime, QStringLiteral("10:29:00"));
}

void TestTrend::pressureTrend_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("hint");

    QTest::newRow("+0.1 steady") << QStringLiteral("+0.1") << TrendSteady << QStringLiteral("+0,1 hPa/3h");
    QTest::newRow("-0.1 steady") << QStringLiteral("-0.1") << TrendSteady << QStringLiteral("-0,1 hPa/3h");
    QTest::newRow("0 steady") << QStringLiteral("0") << TrendSteady << QStringLiteral("0 hPa/3h");
    QTest::newRow("0.11 rising") << QStringLiteral("0.11") << TrendRising << QStringLiteral("0,11 hPa/3h");
    QTest::newRow("+0.3 rising") << QStringLiteral("+0.3") << TrendRising << QStringLiteral("+0,3 hPa/3h");
    QTest::newRow("-0.11 falling") << QStringLiteral("-0.11") << TrendFalling
                                   << QStringLiteral("-0,11 hPa/3h");
    QTest::newRow("-2.4 falling") << QStringLiteral("-2.4") << TrendFalling << QStringLiteral("-2,4 hPa/3h");
}

void TestTrend::pressureTrend()
{
    QFETCH(QString, fieldText);
    QFETCH(int, picture);
    QFETCH(QString, hint);

    // Through the parser, as a refresh gets it.
    QStringList fields(FeedFieldCount, QStringLiteral("0"));
    fields[0] = QStringLiteral("1/1/24");
    fields[1] = QStringLiteral("12:00:00");
    fields[10] = QStringLiteral("1013.2"); // a pressure of 0 is no reading
    fields[18] = fieldText;
    const FeedParseResult result = ParseFeedLine(fields.join(u' '), 1);
    QCOMPARE(result.status, FeedParseStatus::Ok);
    QCOMPARE(PressureTrendPicture(result.reading.pressureTrend.value), picture);
    QCOMPARE(PressureTrendHint(result.reading.pressureTrend), hint);
}

void TestTrend::forecastPicture_data()
{
    QTest::addColumn<int>("forecastIndex");
    QTest::addColumn<int>("picture");

    enum { Cloud = 0, CloudRain = 1, SunCloud = 2, SunCloudRain = 3, Sun = 4, Lightning = 5 };
    const int table[][2] = {
        {0, Sun},           {1, Sun},           {2, Sun},          {3, Sun},           {4, SunCloud},
        {5, SunCloud},      {6, SunCloudRain},  {7, SunCloudRain}, {8, SunCloudRain},  {9, Cloud},
        {10, SunCloudRain}, {11, Cloud},        {12, Cloud},       {13, SunCloudRain}, {14, SunCloudRain},
        {15, CloudRain},    {16, Cloud},        {17, CloudRain},   {18, CloudRain},    {19, Cloud},
        {20, CloudRain},    {21, SunCloudRain}, {22, CloudRain},   {23, CloudRain},    {24, Lightning},
        {25, Lightning},    {-1, -1},           {26, -1},          {1000, -1},
    };
    for (const auto& row : table)
        QTest::addRow("index %d", row[0]) << row[0] << row[1];
}

void TestTrend::forecastPicture()
{
    QFETCH(int, forecastIndex);
    QFETCH(int, picture);
    QCOMPARE(ForecastPictureIndex(forecastIndex), picture);
}

void TestTrend::stale_data()
{
    AddStalenessRows();
}

void TestTrend::stale()
{
    QFETCH(QTime, pcTime);
    QFETCH(QString, feedTime);
    QFETCH(bool, stale);

    Clock::setFixed(QDateTime(QDate(2024, 3, 5), pcTime));
    QCOMPARE(IsStale(Clock::timeOfDayFraction(), timeOf(feedTime)), stale);
}

void TestTrend::rowAndMessageTexts_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("message");

    const QString date = QStringLiteral("19/08/09");
    QTest::newRow("Zdarná Hora") << 0 << 18.4 << QStringLiteral("Zdarná Hora   18,4°C")
                                 << QStringLiteral("Zdarná Hora: neaktuální data - 19/08/09 16:03:45");
    QTest::newRow("Olšová Ves") << 1 << -3.5 << QStringLiteral("Olšová Ves     -3,5°C")
                                << QStringLiteral("Olšová Ves: neaktuální data - 19/08/09 16:03:45");
    QTest::newRow("Olšová Ves, -0.04 is no -0,0")
        << 1 << -0.04 << QStringLiteral("Olšová Ves      0,0°C")
        << QStringLiteral("Olšová Ves: neaktuální data - 19/08/09 16:03:45");
    QTest::newRow("Dubina") << 2 << 0.0 << QStringLiteral("Dubina         0,0°C")
                            << QStringLiteral("Dubina: neaktuální data - 19/08/09 16:03:45");
    QTest::newRow("Radoměř") << 3 << -12.34 << QStringLiteral("Radoměř          -12,3°C")
                             << QStringLiteral("Radoměř: neaktuální data - 19/08/09 16:03:45");
    QTest::newRow("Jelenov") << 4 << 25.06 << QStringLiteral("Jelenov     25,1°C")
                             << QStringLiteral("Jelenov: neaktuální data - 19/08/09 16:03:45");
}

void TestTrend::rowAndMessageTexts()
{
    QFETCH(int, station);
    QFETCH(double, temperature);
    QFETCH(QString, row);
    QFETCH(QString, message);
    QCOMPARE(StationRowText(station, temperature), row);
    QCOMPARE(StaleMessage(station, QStringLiteral("19/08/09"), QStringLiteral("16:03:45")), message);
}

VETRNIK_TEST_GUILESS_MAIN(TestTrend)
#include "test_trend.moc"
