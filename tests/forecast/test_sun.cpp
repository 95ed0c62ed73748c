#include "forecast/sun.h"

#include <QTest>
#include <limits>
#include "testmain.h"

class TestSun : public QObject
{
    Q_OBJECT
  private slots:
    void sunTimes_data();
    void sunTimes();
    void dayOfYear_data();
    void dayOfYear();
    void timeText_data();
    void timeText();
    void outOfRange_data();
    void outOfRange();
    void noSunriseOrSunset_data();
    void noSunriseOrSunset();
};

void TestSun::sunTimes_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("sunrise");
    QTest::addColumn<QString>("sunset");

    QTest::newRow("station 0, 21 June, summer time") << 0 << 21 << 6 << 1 << "4:58"
                                                     << "21:9";
    QTest::newRow("station 0, 1 January") << 0 << 1 << 1 << 0 << "7:55"
                                          << "16:15";
    QTest::newRow("station 0, 21 December") << 0 << 21 << 12 << 0 << "7:52"
                                            << "16:7";
    QTest::newRow("station 4, 15 March") << 4 << 15 << 3 << 0 << "6:17"
                                         << "18:7";
    // Without the summer-time table the times are standard time: one hour earlier.
    QTest::newRow("station 0, 21 June, no offset") << 0 << 21 << 6 << 0 << "3:58"
                                                   << "20:9";
    // The offset is added as it comes, also when it is negative.
    QTest::newRow("station 0, 1 January, offset -1") << 0 << 1 << 1 << -1 << "6:55"
                                                     << "15:15";
}

void TestSun::sunTimes()
{
    QFETCH(int, station);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, offset);
    QFETCH(QString, sunrise);
    QFETCH(QString, sunset);

    QCOMPARE(SunriseSunset(station, day, month, true, offset), sunrise);
    QCOMPARE(SunriseSunset(station, day, month, false, offset), sunset);
}

void TestSun::dayOfYear_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("expected");

    QTest::newRow("1 January") << 1 << 1 << 1;
    QTest::newRow("1 February") << 1 << 2 << 32;
    QTest::newRow("28 February") << 28 << 2 << 59;
    QTest::newRow("29 February") << 29 << 2 << 60; // as the date comes, without a leap-year table
    QTest::newRow("1 March") << 1 << 3 << 60;
    QTest::newRow("21 June") << 21 << 6 << 172;
    QTest::newRow("31 December") << 31 << 12 << 365;
}

void TestSun::dayOfYear()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, expected);
    QCOMPARE(SunDayOfYear(day, month), expected);
}

void TestSun::timeText_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("text");

    QTest::newRow("60 minutes carry into the hour") << 6.9995 << "7:0";
    QTest::newRow("no leading zero in minutes") << 21.15 << "21:9";
    QTest::newRow("no leading zero in hours") << 7.0 + 5.0 / 60.0 << "7:5";
    QTest::newRow("two-digit minutes") << 16.25 << "16:15";
    // Exact halves of a minute (fractions exact in binary) go to the even minute.
    QTest::newRow("22.5 min to even, down") << 7.375 << "7:22";
    QTest::newRow("7.5 min to even, up") << 7.125 << "7:8";
    QTest::newRow("52.5 min to even, down") << 16.875 << "16:52";
    QTest::newRow("just over a half rounds up") << 7.0 + 22.51 / 60.0 << "7:23";
    QTest::newRow("midnight") << 0.0 << "0:0";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
}

void TestSun::timeText()
{
    QFETCH(double, hours);
    QFETCH(QString, text);
    QCOMPARE(SunTimeText(hours), text);
}

void TestSun::outOfRange_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("month");

    QTest::newRow("station -1") << -1 << 6;
    QTest::newRow("station 5") << 5 << 6;
    QTest::newRow("month 0") << 0 << 0;
    QTest::newRow("month 13") << 0 << 13;
}

void TestSun::outOfRange()
{
    QFETCH(int, station);
    QFETCH(int, month);
    QVERIFY(SunriseSunset(station, 15, month, true, 0).isEmpty());
    QVERIFY(SunriseSunset(station, 15, month, false, 0).isEmpty());
}

void TestSun::noSunriseOrSunset_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("month");

    QTest::newRow("polar day, 80 N in June") << 80.0 << 6;
    QTest::newRow("polar night, 80 N in December") << 80.0 << 12;
    QTest::newRow("polar night, 75 S in June") << -75.0 << 6;
}

// Where the sun neither rises nor sets the text is empty, never "nan:nan" or a made-up time.
void TestSun::noSunriseOrSunset()
{
    QFETCH(double, latitude);
    QFETCH(int, month);
    QCOMPARE(SunriseSunsetAt(latitude, 15.0, 21, month, true, 0), QString());
    QCOMPARE(SunriseSunsetAt(latitude, 15.0, 21, month, false, 0), QString());
    // The same longitude at the stations' latitude does give times.
    QVERIFY(!SunriseSunsetAt(48.8, 15.0, 21, month, true, 0).isEmpty());
}

VETRNIK_TEST_GUILESS_MAIN(TestSun)
#include "test_sun.moc"
