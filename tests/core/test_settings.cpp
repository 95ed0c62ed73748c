#include <QFile>
#include <QTest>

#include "core/settings.h"
#include "core/stations.h"
#include "testsupport.h"

class TestSettings : public QObject
{
    Q_OBJECT
  private slots:
    void defaultsWithoutFile();
    void integerReading_data();
    void integerReading();
    void booleanReading_data();
    void booleanReading();
    void writesAreOnDiskAsDecimal();
    void geometrySections_data();
    void geometrySections();
    void serverUrl_data();
    void serverUrl();
    void stationTable();
};

void TestSettings::defaultsWithoutFile()
{
    ScratchFolder scratch;
    Settings s(scratch.file(QStringLiteral("none.ini")));
    QCOMPARE(s.selectedStation(), 0);
    QCOMPARE(s.alwaysOnTop(), false);
    QCOMPARE(s.acknowledgedIssued(), QString());
    const StoredGeometry g = s.geometry(GeometrySections::Graphs);
    QCOMPARE(g.left, 0);
    QCOMPARE(g.top, 0);
    QCOMPARE(g.width, 740);
    QCOMPARE(g.height, 501);
    QCOMPARE(s.geometry(GeometrySections::Radar).width, 168);
    QCOMPARE(s.geometry(GeometrySections::Radar).height, 147);
    QCOMPARE(s.geometry(GeometrySections::Cloudiness).height, 166);
    QCOMPARE(s.geometry(GeometrySections::Map).width, 955);
    QCOMPARE(s.geometry(GeometrySections::Map).height, 600);
    // Reading creates nothing.
    QVERIFY(!QFile::exists(scratch.file(QStringLiteral("none.ini"))));
}

void TestSettings::integerReading_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole") << QByteArray("3") << 3;
    QTest::newRow("negative") << QByteArray("-2") << -2;
    QTest::newRow("not a number") << QByteArray("abc") << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
}

void TestSettings::integerReading()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    ScratchFolder scratch;
    QFile f(scratch.file(QStringLiteral("v.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[nastaveni]\nmesto=" + value + "\n");
    f.close();
    Settings s(f.fileName());
    QCOMPARE(s.selectedStation(), expected);
}

void TestSettings::booleanReading_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one") << QByteArray("1") << true;
    QTest::newRow("two") << QByteArray("2") << true;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("garbage") << QByteArray("yes") << false;
}

void TestSettings::booleanReading()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);
    ScratchFolder scratch;
    QFile f(scratch.file(QStringLiteral("b.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[nastaveni]\nontop=" + value + "\n");
    f.close();
    Settings s(f.fileName());
    QCOMPARE(s.alwaysOnTop(), expected);
}

void TestSettings::writesAreOnDiskAsDecimal()
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("w.ini"));
    Settings s(path);
    QVERIFY(s.setSelectedStation(3));
    QVERIFY(s.setAlwaysOnTop(true));
    QVERIFY(s.setGeometry(GeometrySections::Radar, {10, 20, 300, 200}));
    QVERIFY(s.setAcknowledgedIssued(QStringLiteral("25.06.2011  14:00:00")));
    // On disk at once, without destroying the object.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY2(text.contains("mesto=3"), text.constData());
    QVERIFY2(text.contains("ontop=1"), text.constData());
    QVERIFY2(text.contains("[poziceR]"), text.constData());
    QVERIFY2(text.contains("Left=10"), text.constData());
    QVERIFY2(text.contains("height=200"), text.constData());
    Settings again(path);
    QCOMPARE(again.acknowledgedIssued(), QStringLiteral("25.06.2011  14:00:00"));
    QCOMPARE(again.geometry(GeometrySections::Radar).width, 300);
}

void TestSettings::geometrySections_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("graphs") << QStringLiteral("poziceG") << QStringList{"x", "y", "w", "h"};
    QTest::newRow("map") << QStringLiteral("poziceM") << QStringList{"Left", "Top", "width", "height"};
    QTest::newRow("forecast") << QStringLiteral("poziceF") << QStringList{"x", "y"};
}

void TestSettings::geometrySections()
{
    QFETCH(QString, section);
    QFETCH(QStringList, keys);
    const GeometrySection* s = section == QLatin1String("poziceG")   ? &GeometrySections::Graphs
                               : section == QLatin1String("poziceM") ? &GeometrySections::Map
                                                                     : &GeometrySections::Forecast;
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("g.ini"));
    {
        Settings st(path);
        QVERIFY(st.setGeometry(*s, {1, 2, 3, 4}));
    }
    QSettings raw(path, QSettings::IniFormat);
    raw.beginGroup(section);
    QStringList written = raw.childKeys();
    std::sort(written.begin(), written.end());
    QStringList expected = keys;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(written, expected);
}

void TestSettings::serverUrl_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("https");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain host, https") << "www.example.cz" << true << "/realtime.txt"
                                       << "https://www.example.cz/realtime.txt";
    QTest::newRow("host with port, http") << "example.cz:8080" << false << "/sD.htm"
                                          << "http://example.cz:8080/sD.htm";
    QTest::newRow("scheme overrides") << "http://127.0.0.1:18080" << true << "/realtime.txt"
                                      << "http://127.0.0.1:18080/realtime.txt";
    QTest::newRow("path in setting is dropped") << "https://h.cz/evil/../x?y" << false << "/a.png"
                                                << "https://h.cz/a.png";
    QTest::newRow("czech letters encoded as utf-8")
        << "yr.example" << true << "/place/Czech_Republic/South_Bohemia/Radoměř/meteogram.png"
        << "https://yr.example/place/Czech_Republic/South_Bohemia/Radom%C4%9B%C5%99/meteogram.png";
    QTest::newRow("fragment kept") << "h.cz" << false << "/ala.html#T2m,prec?"
                                   << "http://h.cz/ala.html#T2m,prec?";
}

void TestSettings::serverUrl()
{
    QFETCH(QString, host);
    QFETCH(bool, https);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(BuildServerUrl(host, https ? Scheme::Https : Scheme::Http, path).toString(QUrl::FullyEncoded),
             expected);
}

void TestSettings::stationTable()
{
    // Row prefixes pad the names to line up the temperatures.
    const int pads[StationCount] = {2, 4, 7, 10, 4};
    for (int i = 0; i < StationCount; ++i) {
        const StationInfo& s = Station(i);
        QCOMPARE(s.index, i);
        QCOMPARE(s.rowPrefix, s.name + QString(pads[i], QLatin1Char(' ')));
        QCOMPARE(s.stalePrefix, s.name + QStringLiteral(": neaktuální data - "));
        QCOMPARE(s.fullFieldSet, i == 0);
        QCOMPARE(s.extraSpaceBeforeTemperature, i == 2);
        QVERIFY(s.title.startsWith(QStringLiteral("Vetrnik-")));
        QVERIFY(s.title.endsWith(QString::number(s.altitude) + QStringLiteral(" m n.m.")));
        QCOMPARE(IsOfferedStation(i), i < 4);
        QCOMPARE(s.listEntry.isEmpty(), i == 4);
        QCOMPARE(QString::fromLatin1(QUrl::toPercentEncoding(QString(s.forecastPlace))), s.forecastPagePlace);
    }
    QVERIFY(!IsValidStation(5));
    QVERIFY(!IsValidStation(-1));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
