#include "forecast/zambretti.h"

#include <QTest>
#include <limits>
#include "testmain.h"

class TestZambretti : public QObject
{
    Q_OBJECT
  private slots:
    void bandWidth();
    void forecast_data();
    void forecast();
    void bandBounds_data();
    void bandBounds();
    void everyText_data();
    void everyText();
};

void TestZambretti::bandWidth()
{
    // The bands are multiples of the rounded width, not of 100/22.
    QCOMPARE(ZambrettiBandWidth(), 4.545);
}

void TestZambretti::forecast_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("trend");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    const QString ex = QStringLiteral("Exceptional Weather, ");

    QTest::newRow("1013 steady January") << 1 << 1013.0 << 0.0 << 4 << "Fine, possible showers";
    // Both thresholds belong to steady, also in summer (no seasonal shift).
    QTest::newRow("trend +0.1 is steady") << 1 << 1013.0 << 0.1 << 4 << "Fine, possible showers";
    QTest::newRow("trend -0.1 is steady") << 1 << 1013.0 << -0.1 << 4 << "Fine, possible showers";
    QTest::newRow("trend +0.1 July no shift") << 7 << 1013.0 << 0.1 << 4 << "Fine, possible showers";
    QTest::newRow("trend -0.1 July no shift") << 7 << 1013.0 << -0.1 << 4 << "Fine, possible showers";
    QTest::newRow("trend just above +0.1 rises") << 1 << 1013.0 << 0.1000001 << 2 << "Becoming fine";
    QTest::newRow("trend just below -0.1 falls")
        << 1 << 1013.0 << -0.1000001 << 14 << "Showery, becoming less settled";

    // Seasonal shift: April to September only. 1002 rising: band 11 (index 6) unshifted, band 12
    // (index 5) with +7 -> 1009 hPa.
    QTest::newRow("March rising no shift")
        << 3 << 1002.0 << 1.0 << 6 << "Fairly fine, possible showers early";
    QTest::newRow("April rising shifted") << 4 << 1002.0 << 1.0 << 5 << "Fairly fine, improving";
    QTest::newRow("September rising shifted") << 9 << 1002.0 << 1.0 << 5 << "Fairly fine, improving";
    QTest::newRow("October rising no shift")
        << 10 << 1002.0 << 1.0 << 6 << "Fairly fine, possible showers early";
    // Falling: 1016 is band 14 (index 7); shifted -7 -> 1009 is band 12 (index 17).
    QTest::newRow("March falling no shift") << 3 << 1016.0 << -1.0 << 7 << "docela pěkně,později přeháňky";
    QTest::newRow("April falling shifted") << 4 << 1016.0 << -1.0 << 17 << "Unsettled, rain later";
    QTest::newRow("September falling shifted") << 9 << 1016.0 << -1.0 << 17 << "Unsettled, rain later";
    QTest::newRow("October falling no shift") << 10 << 1016.0 << -1.0 << 7 << "docela pěkně,později přeháňky";
    QTest::newRow("July rising 990 works on 997") << 7 << 990.0 << 1.0 << 8 << "Showery early, improving";

    // Top of the scale.
    QTest::newRow("1050.0 steady is band 21") << 1 << 1050.0 << 0.0 << 0 << "Settled fine";
    QTest::newRow("1050.1 steady clamped") << 1 << 1050.1 << 0.0 << 0 << ex + "Settled fine";
    QTest::newRow("1049.995 above last band") << 1 << 1049.995 << 0.0 << 0 << ex + "Settled fine";
    QTest::newRow("1049.98 inside last band") << 1 << 1049.98 << 0.0 << 0 << "Settled fine";
    // The 1050 replacement comes after the seasonal shift.
    QTest::newRow("summer 1043 rising ends at 1049") << 6 << 1043.0 << 1.0 << 0 << "Settled fine";
    QTest::newRow("summer 1043.1 rising clamped") << 6 << 1043.1 << 1.0 << 0 << ex + "Settled fine";

    // Bottom of the scale.
    QTest::newRow("949.9 falling") << 1 << 949.9 << -1.0 << 25 << ex + "Stormy, much rain";
    QTest::newRow("summer 944 rising becomes 951") << 7 << 944.0 << 1.0 << 25 << "Stormy, much rain";
    QTest::newRow("winter 944 rising below scale") << 1 << 944.0 << 1.0 << 25 << ex + "Stormy, much rain";
    QTest::newRow("950.0 is band 0") << 1 << 950.0 << 0.0 << 25 << "Stormy, much rain";

    // The Czech entries and the rising table's middle.
    QTest::newRow("1015 rising is index 1") << 1 << 1015.0 << 0.5 << 1 << "hezké počasí";
    QTest::newRow("975 rising is index 19") << 1 << 975.0 << 0.5 << 19 << "Mostly very unsettled";
    QTest::newRow("965 rising is index 24") << 1 << 965.0 << 0.5 << 24 << "Stormy, may improve";
    QTest::newRow("988 steady is index 22") << 1 << 988.0 << 0.0 << 22 << "Rain at frequent intervals";
    QTest::newRow("998 falling is index 21") << 1 << 998.0 << -0.5 << 21 << "Rain at times, very unsettled";

    // Values a broken feed could carry: no undefined conversion, the scale's ends with the prefix.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite pressure") << 1 << inf << 0.0 << 0 << ex + "Settled fine";
    QTest::newRow("minus infinite pressure") << 1 << -inf << 0.0 << 25 << ex + "Stormy, much rain";
    QTest::newRow("NaN pressure") << 1 << nan << 0.0 << 25 << ex + "Stormy, much rain";
    QTest::newRow("NaN trend is steady") << 7 << 1013.0 << nan << 4 << "Fine, possible showers";
}

void TestZambretti::forecast()
{
    QFETCH(int, month);
    QFETCH(double, pressure);
    QFETCH(double, trend);
    QFETCH(int, index);
    QFETCH(QString, text);

    const ZambrettiResult r = ZambrettiForecast(static_cast<quint8>(month), pressure, trend);
    QCOMPARE(r.index, index);
    QCOMPARE(r.text, text);
}

// Every band of every trend class, probed just inside its lower bound, against the published table.
void TestZambretti::bandBounds_data()
{
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("trend");
    QTest::addColumn<int>("index");

    const int rising[22] = {25, 25, 25, 24, 24, 19, 16, 12, 11, 9, 8, 6, 5, 2, 1, 1, 0, 0, 0, 0, 0, 0};
    const int falling[22] = {25, 25, 25, 25, 25, 25, 25, 25, 23, 23, 21, 20, 17, 14, 7, 3, 1, 1, 1, 0, 0, 0};
    const int steady[22] = {25, 25, 25, 25, 25, 25, 23, 23, 22, 18, 15, 13, 10, 4, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int band = 0; band < 22; ++band) {
        // Just above the lower bound and just below the upper bound of the band.
        const double low = 950.0 + 4.545 * band + 0.001;
        const double high = 950.0 + 4.545 * (band + 1) - 0.001;
        for (double p : {low, high}) {
            const QByteArray tag = QByteArray::number(p, 'f', 3);
            QTest::newRow(("rising " + tag).constData()) << p << 1.0 << rising[band];
            QTest::newRow(("falling " + tag).constData()) << p << -1.0 << falling[band];
            QTest::newRow(("steady " + tag).constData()) << p << 0.0 << steady[band];
        }
    }
}

void TestZambretti::bandBounds()
{
    QFETCH(double, pressure);
    QFETCH(double, trend);
    QFETCH(int, index);

    // January: no seasonal shift, so the band is the given pressure's band.
    const ZambrettiResult r = ZambrettiForecast(1, pressure, trend);
    QCOMPARE(r.index, index);
    QVERIFY(!r.text.startsWith(QStringLiteral("Exceptional")));
}

// Each of the 26 forecasts once, in the middle of a winter band where the table gives it.
void TestZambretti::everyText_data()
{
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("trend");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow(" 0") << 1025.0 << 1.0 << 0 << QStringLiteral("Settled fine");
    QTest::newRow(" 1") << 1015.9 << 1.0 << 1 << QStringLiteral("hezké počasí");
    QTest::newRow(" 2") << 1011.4 << 1.0 << 2 << QStringLiteral("Becoming fine");
    QTest::newRow(" 3") << 1020.4 << -1.0 << 3 << QStringLiteral("Fine, becoming less settled");
    QTest::newRow(" 4") << 1011.4 << 0.0 << 4 << QStringLiteral("Fine, possible showers");
    QTest::newRow(" 5") << 1006.8 << 1.0 << 5 << QStringLiteral("Fairly fine, improving");
    QTest::newRow(" 6") << 1002.3 << 1.0 << 6 << QStringLiteral("Fairly fine, possible showers early");
    QTest::newRow(" 7") << 1015.9 << -1.0 << 7 << QStringLiteral("docela pěkně,později přeháňky");
    QTest::newRow(" 8") << 997.7 << 1.0 << 8 << QStringLiteral("Showery early, improving");
    QTest::newRow(" 9") << 993.2 << 1.0 << 9 << QStringLiteral("Changeable, mending");
    QTest::newRow("10") << 1006.8 << 0.0 << 10 << QStringLiteral("Fairly fine, showers likely");
    QTest::newRow("11") << 988.6 << 1.0 << 11 << QStringLiteral("Rather unsettled clearing later");
    QTest::newRow("12") << 984.1 << 1.0 << 12 << QStringLiteral("Unsettled, probably improving");
    QTest::newRow("13") << 1002.3 << 0.0 << 13 << QStringLiteral("Showery, bright intervals");
    QTest::newRow("14") << 1011.4 << -1.0 << 14 << QStringLiteral("Showery, becoming less settled");
    QTest::newRow("15") << 997.7 << 0.0 << 15 << QStringLiteral("Changeable, some rain");
    QTest::newRow("16") << 979.5 << 1.0 << 16 << QStringLiteral("Unsettled, short fine intervals");
    QTest::newRow("17") << 1006.8 << -1.0 << 17 << QStringLiteral("Unsettled, rain later");
    QTest::newRow("18") << 993.2 << 0.0 << 18 << QStringLiteral("Unsettled, some rain");
    QTest::newRow("19") << 975.0 << 1.0 << 19 << QStringLiteral("Mostly very unsettled");
    QTest::newRow("20") << 1002.3 << -1.0 << 20 << QStringLiteral("Occasional rain, worsening");
    QTest::newRow("21") << 997.7 << -1.0 << 21 << QStringLiteral("Rain at times, very unsettled");
    QTest::newRow("22") << 988.6 << 0.0 << 22 << QStringLiteral("Rain at frequent intervals");
    QTest::newRow("23") << 988.6 << -1.0 << 23 << QStringLiteral("Rain, very unsettled");
    QTest::newRow("24") << 965.9 << 1.0 << 24 << QStringLiteral("Stormy, may improve");
    QTest::newRow("25") << 952.3 << 1.0 << 25 << QStringLiteral("Stormy, much rain");
}

void TestZambretti::everyText()
{
    QFETCH(double, pressure);
    QFETCH(double, trend);
    QFETCH(int, index);
    QFETCH(QString, text);
    const ZambrettiResult r = ZambrettiForecast(1, pressure, trend);
    QCOMPARE(r.index, index);
    QCOMPARE(r.text, text);
}

VETRNIK_TEST_GUILESS_MAIN(TestZambretti)
#include "test_zambretti.moc"
