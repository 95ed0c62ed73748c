#include <QTest>

#include "observations/derived.h"
#include "observations/format.h"

#include <cmath>
#include <optional>
#include "testmain.h"

using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

namespace {

FeedValue value(double v, const QString& text)
{
    return FeedValue{v, text, true};
}

} // namespace

class TestDerived : public QObject
{
    Q_OBJECT
  private slots:
    void absoluteHumidity_data();
    void absoluteHumidity();
    void cutBaseOfTheNaturalForm();
    void dewPoint_data();
    void dewPoint();
    void indoorReadings_data();
    void indoorReadings();
};

void TestDerived::absoluteHumidity_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<double>("expected");        // to three decimals
    QTest::addColumn<QString>("mainWindowText"); // "%5.1f"
    QTest::addColumn<QString>("boxText");        // "%5.2f"

    QTest::newRow("20 °C, 50 %") << 20.0 << 50.0 << 8.639 << QStringLiteral("  8,6")
                                 << QStringLiteral(" 8,64");
    QTest::newRow("0 °C, 100 %") << 0.0 << 100.0 << 4.850 << QStringLiteral("  4,8")
                                 << QStringLiteral(" 4,85");
    QTest::newRow("-10 °C, 80 %") << -10.0 << 80.0 << 1.890 << QStringLiteral("  1,9")
                                  << QStringLiteral(" 1,89");
    QTest::newRow("30 °C, 90 %") << 30.0 << 90.0 << 27.319 << QStringLiteral(" 27,3")
                                 << QStringLiteral("27,32");
    QTest::newRow("dry air") << 20.0 << 0.0 << 0.0 << QStringLiteral("  0,0") << QStringLiteral(" 0,00");
}

void TestDerived::absoluteHumidity()
{
    QFETCH(double, temperature);
    QFETCH(double, humidity);
    QFETCH(double, expected);
    QFETCH(QString, mainWindowText);
    QFETCH(QString, boxText);

    const double actual = AbsoluteHumidity(temperature, humidity);
    QVERIFY2(std::fabs(actual - expected) < 0.0005, qPrintable(QString::number(actual, 'f', 6)));
    QCOMPARE(FormatFixed(actual, 5, 1), mainWindowText);
    QCOMPARE(FormatFixed(actual, 5, 2), boxText);
}

void TestDerived::cutBaseOfTheNaturalForm()
{
    // The formula raises 2.71828, not e: 8.639197 against 8.639205 with the full e.
    const double actual = AbsoluteHumidity(20, 50);
    QVERIFY2(std::fabs(actual - 8.639197) < 5e-7, qPrintable(QString::number(actual, 'f', 8)));
}

void TestDerived::dewPoint_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<double>("expected"); // to three decimals
    QTest::addColumn<QString>("shown");   // "%5.1f"

    QTest::newRow("20 °C, 50 %") << 20.0 << 50.0 << 9.288 << QStringLiteral("  9,3");
    QTest::newRow("0 °C, 100 %") << 0.0 << 100.0 << 0.0 << QStringLiteral("  0,0");
    QTest::newRow("-10 °C, 80 %") << -10.0 << 80.0 << -12.831 << QStringLiteral("-12,8");
    // 16.71647 by the formula as written
    QTest::newRow("25 °C, 60 %") << 25.0 << 60.0 << 16.716 << QStringLiteral(" 16,7");
    // The two Magnus forms differ: at saturation the dew point is not quite the temperature.
    QTest::newRow("25 °C, 100 %") << 25.0 << 100.0 << 25.012 << QStringLiteral(" 25,0");
    QTest::newRow("-10 °C, 100 %") << -10.0 << 100.0 << -10.038 << QStringLiteral("-10,0");
}

void TestDerived::dewPoint()
{
    QFETCH(double, temperature);
    QFETCH(double, humidity);
    QFETCH(double, expected);
    QFETCH(QString, shown);

    const double actual = DewPoint(temperature, humidity);
    QVERIFY2(std::fabs(actual - expected) < 0.0006, qPrintable(QString::number(actual, 'f', 6)));
    QCOMPARE(FormatFixed(actual, 5, 1), shown);
}

void TestDerived::indoorReadings_data()
{
    QTest::addColumn<FeedValue>("temperature");
    QTest::addColumn<FeedValue>("humidity");
    QTest::addColumn<OptionalText>("expected");

    QTest::newRow("feed texts kept") << value(22.5, QStringLiteral("22,5")) << value(45, QStringLiteral("45"))
                                     << OptionalText(QStringLiteral("Vnitřní teplota: 22,5 °C\n"
                                                                    "Vnitřní vlhkost: 45 %\n"
                                                                    "Vnitřní vlhkost :  8,99 g/m3\n"
                                                                    "Rosný bod:  10,0 °C"));
    QTest::newRow("20 °C, 50 %") << value(20, QStringLiteral("20,0")) << value(50, QStringLiteral("50,0"))
                                 << OptionalText(QStringLiteral("Vnitřní teplota: 20,0 °C\n"
                                                                "Vnitřní vlhkost: 50,0 %\n"
                                                                "Vnitřní vlhkost :  8,64 g/m3\n"
                                                                "Rosný bod:   9,3 °C"));
    QTest::newRow("humidity 0") << value(20, QStringLiteral("20")) << value(0, QStringLiteral("0"))
                                << OptionalText();
    QTest::newRow("negative humidity")
        << value(20, QStringLiteral("20")) << value(-5, QStringLiteral("-5")) << OptionalText();
    QTest::newRow("no temperature") << FeedValue() << value(45, QStringLiteral("45")) << OptionalText();
    QTest::newRow("no humidity") << value(22.5, QStringLiteral("22,5")) << FeedValue() << OptionalText();
}

void TestDerived::indoorReadings()
{
    QFETCH(FeedValue, temperature);
    QFETCH(FeedValue, humidity);
    QFETCH(OptionalText, expected);

    FeedReading reading;
    reading.indoorTemperature = temperature;
    reading.indoorHumidity = humidity;
    const OptionalText actual = IndoorReadingsText(reading);
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*actual, *expected);
    QCOMPARE(IndoorReadingsTitle, QStringLiteral("Vnitřní teplota a vlhkost"));
}

VETRNIK_TEST_GUILESS_MAIN(TestDerived)
#include "test_derived.moc"
