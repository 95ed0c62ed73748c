#include <QLocale>
#include <QTest>

#include "observations/displayrules.h"
#include "observations/format.h"

#include <limits>
#include "testmain.h"

class TestFormat : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void fixed_data();
    void fixed();
    void shortest_data();
    void shortest();
    void temperature_data();
    void temperature();
};

Q_DECLARE_METATYPE(TemperatureTone)

void TestFormat::initTestCase()
{
    // The decimal comma is the format's own, not the machine's locale: run under a point locale.
    QLocale::setDefault(QLocale::c());
}

void TestFormat::fixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << 8.639 << 5 << 1 << QStringLiteral("  8,6");
    QTest::newRow("two decimals") << 8.639197 << 5 << 2 << QStringLiteral(" 8,64");
    QTest::newRow("negative") << -3.54 << 5 << 1 << QStringLiteral(" -3,5");
    QTest::newRow("rounds up") << 9.96 << 4 << 1 << QStringLiteral("10,0");
    QTest::newRow("wider than the width") << 1013.4 << 5 << 1 << QStringLiteral("1013,4");
    QTest::newRow("zero") << 0.0 << 5 << 1 << QStringLiteral("  0,0");
    QTest::newRow("whole number gets its decimal") << 18.0 << 5 << 1 << QStringLiteral(" 18,0");
    QTest::newRow("four wide") << 1.2 << 4 << 1 << QStringLiteral(" 1,2");
    QTest::newRow("no grouping") << 12345.678 << 5 << 1 << QStringLiteral("12345,7");
}

void TestFormat::fixed()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, precision);
    QFETCH(QString, expected);
    QCOMPARE(FormatFixed(value, width, precision), expected);
}

void TestFormat::shortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one decimal") << 35.2 << QStringLiteral("35,2");
    QTest::newRow("whole") << -20.0 << QStringLiteral("-20");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("negative decimal") << -18.4 << QStringLiteral("-18,4");
    QTest::newRow("below one") << 0.5 << QStringLiteral("0,5");
    // 15 significant digits, not the 17 that would show the binary error of 0.1 + 0.2.
    QTest::newRow("sum with binary error") << 0.1 + 0.2 << QStringLiteral("0,3");
    QTest::newRow("a third") << 1.0 / 3.0 << QStringLiteral("0,333333333333333");
    QTest::newRow("no exponent for large temperatures") << 1234.5 << QStringLiteral("1234,5");
}

void TestFormat::shortest()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatShortest(value), expected);
}

void TestFormat::temperature_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TemperatureTone>("tone");
    using T = TemperatureTone;
    QTest::newRow("above zero") << 25.3 << 5 << QStringLiteral(" 25,3") << T::Warm;
    QTest::newRow("zero") << 0.0 << 5 << QStringLiteral("  0,0") << T::Warm;
    // Rounds to zero from below: written and coloured as the zero it shows.
    QTest::newRow("-0.04") << -0.04 << 5 << QStringLiteral("  0,0") << T::Warm;
    QTest::newRow("negative zero") << -0.0 << 5 << QStringLiteral("  0,0") << T::Warm;
    QTest::newRow("-0.04 four wide") << -0.04 << 4 << QStringLiteral(" 0,0") << T::Warm;
    QTest::newRow("-0.04 unpadded") << -0.04 << 1 << QStringLiteral("0,0") << T::Warm;
    // Every value that shows a digit other than zero keeps its sign.
    QTest::newRow("-0.05") << -0.05 << 5 << QStringLiteral(" -0,1") << T::Cold;
    QTest::newRow("-0.4") << -0.4 << 5 << QStringLiteral(" -0,4") << T::Cold;
    QTest::newRow("-12.6") << -12.6 << 5 << QStringLiteral("-12,6") << T::Cold;
    QTest::newRow("0.04") << 0.04 << 5 << QStringLiteral("  0,0") << T::Warm;
    QTest::newRow("-10.04 is no zero") << -10.04 << 5 << QStringLiteral("-10,0") << T::Cold;
}

void TestFormat::temperature()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QFETCH(TemperatureTone, tone);
    QCOMPARE(FormatTemperature(value, width), expected);
    QCOMPARE(ShownTemperatureTone(value), tone);
}

VETRNIK_TEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
