#include "core/settings.h"
#include "views/addresses.h"

#include <QTest>
#include <limits>
#include "testmain.h"

namespace {
const QString kAladin = QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/");
QString aladin(const char* folder, int id)
{
    return kAladin + QLatin1String(folder) + QLatin1Char('/') + QString::number(id) + QStringLiteral(".png");
}
} // namespace

class TestAddresses : public QObject
{
    Q_OBJECT
  private slots:
    void mapSlot_data();
    void mapSlot();
    void runLabel_data();
    void runLabel();
    void meteogramPath_data();
    void meteogramPath();
    void searchPaths_data();
    void searchPaths();
    void forecastPaths_data();
    void forecastPaths();
    void ownStationPlaces_data();
    void ownStationPlaces();
    void graphPath_data();
    void graphPath();
    void graphCaption_data();
    void graphCaption();
    void fixedAddresses_data();
    void fixedAddresses();
};

void TestAddresses::mapSlot_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");

    const QString dir = QStringLiteral("/data/teplotni_mapy_cz_actual/");
    QTest::newRow("9:36 full hour") << QTime(9, 36, 59) << dir + "t0900.png"
                                    << "9:00";
    QTest::newRow("9:37 half hour") << QTime(9, 37) << dir + "t0930.png"
                                    << "9:30";
    QTest::newRow("9:00") << QTime(9, 0) << dir + "t0900.png"
                          << "9:00";
    QTest::newRow("0:05") << QTime(0, 5) << dir + "t0000.png"
                          << "0:00";
    QTest::newRow("0:10") << QTime(0, 10) << dir + "t0000.png"
                          << "0:00";
    QTest::newRow("23:59") << QTime(23, 59, 59) << dir + "t2330.png"
                           << "23:30";
    QTest::newRow("10:37 two-digit hour") << QTime(10, 37) << dir + "t1030.png"
                                          << "10:30";
    QTest::newRow("invalid time") << QTime() << QString() << QString();
}

void TestAddresses::mapSlot()
{
    QFETCH(QTime, time);
    QFETCH(QString, path);
    QFETCH(QString, label);

    const MapSlot slot = TemperatureMapSlot(time);
    QCOMPARE(TemperatureMapPath(slot), path);
    QCOMPARE(slot.label, label);
}

void TestAddresses::runLabel_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("label"); // empty: no run

    QTest::newRow("0, offset 0") << 0 << 0 << "";
    QTest::newRow("1, offset 0") << 1 << 0 << "00";
    QTest::newRow("6, offset 0") << 6 << 0 << "00";
    QTest::newRow("7, offset 0") << 7 << 0 << "06";
    QTest::newRow("12, offset 0") << 12 << 0 << "06";
    QTest::newRow("13, offset 0") << 13 << 0 << "12";
    QTest::newRow("18, offset 0") << 18 << 0 << "12";
    QTest::newRow("19, offset 0") << 19 << 0 << "18";
    QTest::newRow("23, offset 0") << 23 << 0 << "18";
    QTest::newRow("1, offset 1") << 1 << 1 << "";
    QTest::newRow("2, offset 1") << 2 << 1 << "00";
    QTest::newRow("7, offset 1") << 7 << 1 << "00";
    QTest::newRow("8, offset 1") << 8 << 1 << "06";
    QTest::newRow("14, offset 1") << 14 << 1 << "12";
    QTest::newRow("13, offset 1") << 13 << 1 << "06";
    QTest::newRow("23, offset 1") << 23 << 1 << "18";
    // Offsets are used as they come.
    QTest::newRow("23, offset -1") << 23 << -1 << "18";
    QTest::newRow("0, offset -1") << 0 << -1 << "00";
    QTest::newRow("23, offset -2") << 23 << -2 << "";
    QTest::newRow("negative hour") << -1 << 0 << "";
    // Whatever int the table held: no overflow (run under -fsanitize=undefined), no run.
    QTest::newRow("23, lowest int offset") << 23 << std::numeric_limits<int>::min() << "";
    QTest::newRow("0, lowest int offset") << 0 << std::numeric_limits<int>::min() << "";
    QTest::newRow("-2, highest int offset") << -2 << std::numeric_limits<int>::max() << "";
    QTest::newRow("23, highest int offset") << 23 << std::numeric_limits<int>::max() << "";
}

void TestAddresses::runLabel()
{
    QFETCH(int, hour);
    QFETCH(int, offset);
    QFETCH(QString, label);

    const std::optional<QString> run = AladinRunLabel(hour, offset);
    QCOMPARE(run.has_value(), !label.isEmpty());
    if (run)
        QCOMPARE(*run, label);
}

void TestAddresses::meteogramPath_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("path");

    QTest::newRow("5 March 2020, run 06, station 0")
        << QDate(2020, 3, 5) << "06" << 483 << aladin("2020030506", 483);
    QTest::newRow("two-digit month and day") << QDate(2021, 11, 23) << "18" << 22 << aladin("2021112318", 22);
    QTest::newRow("invalid date") << QDate() << "00" << 483 << QString();
}

void TestAddresses::meteogramPath()
{
    QFETCH(QDate, date);
    QFETCH(QString, run);
    QFETCH(int, id);
    QFETCH(QString, path);
    QCOMPARE(AladinMeteogramPath(date, run, id), path);
}

void TestAddresses::searchPaths_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("paths");

    // 14:20 summer time: run 12 first, then 06 (H = 13), then 00, then yesterday's runs.
    QTest::newRow("14:20 offset 1") << QDateTime(QDate(2024, 7, 9), QTime(14, 20)) << 1 << 483
                                    << QStringList{aladin("2024070912", 483), aladin("2024070906", 483),
                                                   aladin("2024070900", 483), aladin("2024070818", 483),
                                                   aladin("2024070812", 483), aladin("2024070806", 483),
                                                   aladin("2024070800", 483)};
    // 20:05 standard time: run 18 stands for H = 20 and H = 19 but is asked for once.
    QTest::newRow("20:05 offset 0") << QDateTime(QDate(2024, 1, 15), QTime(20, 5)) << 0 << 515
                                    << QStringList{aladin("2024011518", 515), aladin("2024011512", 515),
                                                   aladin("2024011506", 515), aladin("2024011500", 515),
                                                   aladin("2024011418", 515), aladin("2024011412", 515),
                                                   aladin("2024011406", 515), aladin("2024011400", 515)};
    // No run of the current date: straight to yesterday, across a month and a year.
    QTest::newRow("0:30 offset 0, New Year")
        << QDateTime(QDate(2025, 1, 1), QTime(0, 30)) << 0 << 22
        << QStringList{aladin("2024123118", 22), aladin("2024123112", 22), aladin("2024123106", 22),
                       aladin("2024123100", 22)};
    QTest::newRow("1:59 offset 1, 1 April")
        << QDateTime(QDate(2024, 4, 1), QTime(1, 59)) << 1 << 299
        << QStringList{aladin("2024033118", 299), aladin("2024033112", 299), aladin("2024033106", 299),
                       aladin("2024033100", 299)};
    QTest::newRow("2:00 offset 1") << QDateTime(QDate(2024, 4, 1), QTime(2, 0)) << 1 << 299
                                   << QStringList{aladin("2024040100", 299), aladin("2024033118", 299),
                                                  aladin("2024033112", 299), aladin("2024033106", 299),
                                                  aladin("2024033100", 299)};
    QTest::newRow("invalid moment") << QDateTime() << 0 << 483 << QStringList();
}

void TestAddresses::searchPaths()
{
    QFETCH(QDateTime, now);
    QFETCH(int, offset);
    QFETCH(int, id);
    QFETCH(QStringList, paths);
    QCOMPARE(AladinSearchPaths(now, offset, id), paths);
}

void TestAddresses::forecastPaths_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("meteogram"); // path and the address as sent
    QTest::addColumn<QByteArray>("meteogramSent");
    QTest::addColumn<QByteArray>("pageSent");

    const QString dir = QStringLiteral("/place/Czech_Republic/South_Bohemia/");
    const QByteArray host = "https://www.example.org/place/Czech_Republic/South_Bohemia/";
    QTest::newRow("station 0") << 0 << dir + QStringLiteral("Zdarná_Hora/meteogram.png")
                               << host + "Zdarn%C3%A1_Hora/meteogram.png"
                               << host + "Zdarn%C3%A1_Hora/hour_by_hour.html";
    QTest::newRow("station 1") << 1 << dir + QStringLiteral("Olšová_Ves/meteogram.png")
                               << host + "Ol%C5%A1ov%C3%A1_Ves/meteogram.png"
                               << host + "Ol%C5%A1ov%C3%A1_Ves/hour_by_hour.html";
    QTest::newRow("station 2") << 2 << dir + QStringLiteral("Dubina~2640981/meteogram.png")
                               << host + "Dubina~2640981/meteogram.png"
                               << host + "Dubina~2640981/hour_by_hour.html";
    QTest::newRow("station 3") << 3 << dir + QStringLiteral("Radoměř/meteogram.png")
                               << host + "Radom%C4%9B%C5%99/meteogram.png"
                               << host + "Radom%C4%9B%C5%99/hour_by_hour.html";
    QTest::newRow("station 4") << 4 << dir + QStringLiteral("Jelenov/meteogram.png")
                               << host + "Jelenov/meteogram.png" << host + "Jelenov/hour_by_hour.html";
}

void TestAddresses::forecastPaths()
{
    QFETCH(int, station);
    QFETCH(QString, meteogram);
    QFETCH(QByteArray, meteogramSent);
    QFETCH(QByteArray, pageSent);

    QCOMPARE(ForecastMeteogramPath(station), meteogram);
    // Both reach the service in the same percent-encoded form, never encoded twice.
    const QString host = QStringLiteral("www.example.org");
    QCOMPARE(BuildServerUrl(host, Scheme::Https, ForecastMeteogramPath(station)).toEncoded(), meteogramSent);
    QCOMPARE(BuildServerUrl(host, Scheme::Https, ForecastPagePath(station)).toEncoded(), pageSent);
}

void TestAddresses::graphPath_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("path");

    QTest::newRow("week temperature, station 0") << 0 << 1 << 1 << "/tZHteplota.png";
    QTest::newRow("day humidity, station 2") << 2 << 3 << 0 << "/Dvlhkost.png";
    QTest::newRow("year precipitation, station 3") << 3 << 4 << 3 << "/rRsrazky.png";
    QTest::newRow("month pressure, station 1") << 1 << 2 << 2 << "/mOVtlak.png";
    QTest::newRow("day temperature, station 0") << 0 << 1 << 0 << "/ZHteplota.png";
    QTest::newRow("station 4 has no code") << 4 << 1 << 1 << "/tteplota.png";
    QTest::newRow("quantity 0") << 0 << 0 << 0 << "";
    QTest::newRow("quantity 5") << 0 << 5 << 0 << "";
    QTest::newRow("period 4") << 0 << 1 << 4 << "";
    QTest::newRow("period -1") << 0 << 1 << -1 << "";
    QTest::newRow("station 5") << 5 << 1 << 0 << "";
}

void TestAddresses::graphPath()
{
    QFETCH(int, station);
    QFETCH(int, quantity);
    QFETCH(int, period);
    QFETCH(QString, path);
    QCOMPARE(GraphPath(station, quantity, period), path);
}

void TestAddresses::graphCaption_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("caption"); // empty: none

    QTest::newRow("0") << 0 << "graf * Zdarná Hora";
    QTest::newRow("1") << 1 << "graf * Olšová Ves";
    QTest::newRow("2") << 2 << "graf * Dubina";
    QTest::newRow("3") << 3 << "graf * Radoměř";
    QTest::newRow("4") << 4 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestAddresses::graphCaption()
{
    QFETCH(int, station);
    QFETCH(QString, caption);
    const std::optional<QString> c = GraphCaption(station);
    QCOMPARE(c.has_value(), !caption.isEmpty());
    if (c)
        QCOMPARE(*c, caption);
}

// The fixed paths as they reach the servers, through the same address building the windows use.
void TestAddresses::fixedAddresses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("url");

    const int http = int(Scheme::Http);
    const int https = int(Scheme::Https);
    QTest::newRow("radar picture") << RadarPicturePath << http
                                   << "http://h/files/portal/docs/meteo/rad/mobile/ra6_30min.gif";
    QTest::newRow("satellite picture")
        << SatellitePicturePath << http << "http://h/files/portal/docs/meteo/sat/mobile/msg2a6.gif";
    QTest::newRow("radar page") << RadarPagePath << http
                                << "http://h/files/portal/docs/meteo/rad/data_jsradview.html";
    QTest::newRow("ALADIN page, fragment kept")
        << AladinPagePath << http
        << "http://h/files/portal/docs/meteo/ov/aladin/results/"
           "ala.html#T2m,prec,v10mmslp,nebul,nebuldet,RH2m,veind,Tmxmn,prec24?";
    QTest::newRow("bulletin") << BulletinPath << http
                              << "http://h/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml";
    QTest::newRow("warnings page") << WarningsPagePath << http
                                   << "http://h/files/portal/docs/meteo/om/vystrahy/index.html";
    QTest::newRow("map page, query kept")
        << MapPagePath << https << "https://h/aktualni-pocasi/?tab=teplota&map=teplotni-mapa";
    QTest::newRow("explanations page") << ExplanationsPagePath << https << "https://h/vysvetlivky.htm";
    QTest::newRow("version file") << VersionFilePath << http << "http://h/verze/Vetrnik.txt";
    QTest::newRow("download page") << DownloadPagePath << https << "https://h/apky.htm";
    QTest::newRow("records") << RecordsPath << https << "https://h/meteo/ZH/rekordy.txt";
    QTest::newRow("summer-time table") << SummerTimeTablePath << https << "https://h/download/Letnicas.txt";
    QTest::newRow("station 0 web page") << StationWebPagePath(0) << http << "http://h/szh.htm";
    QTest::newRow("station 1 web page") << StationWebPagePath(1) << http << "http://h/sOV.htm";
    QTest::newRow("station 4 web page") << StationWebPagePath(4) << http << "http://h/sJ.htm";
}

void TestAddresses::fixedAddresses()
{
    QFETCH(QString, path);
    QFETCH(int, scheme);
    QFETCH(QString, url);

    const QUrl built = BuildServerUrl(QStringLiteral("h"), Scheme(scheme), path);
    QVERIFY(built.isValid());
    QCOMPARE(built.toString(QUrl::FullyEncoded), url);
}

VETRNIK_TEST_GUILESS_MAIN(TestAddresses)
void TestAddresses::ownStationPlaces_data()
{
    QTest::addColumn<std::optional<int>>("aladinId");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("expectedId");
    QTest::addColumn<QByteArray>("meteogramSent"); // empty: no meteogram
    QTest::addColumn<QByteArray>("pageSent");
    const QByteArray host = "https://www.example.org/place/Czech_Republic/South_Bohemia/";
    QTest::newRow("a place of the service") << std::optional<int>(22) << QStringLiteral("Dubina~2640981") << 22
                                            << host + "Dubina~2640981/meteogram.png"
                                            << host + "Dubina~2640981/hour_by_hour.html";
    QTest::newRow("letters with accents, blanks around")
        << std::optional<int>() << QStringLiteral("  Radoměř ") << 0 << host + "Radom%C4%9B%C5%99/meteogram.png"
        << host + "Radom%C4%9B%C5%99/hour_by_hour.html";
    QTest::newRow("a slash stays inside the place")
        << std::optional<int>(5) << QStringLiteral("a/b") << 5 << host + "a%2Fb/meteogram.png"
        << host + "a%2Fb/hour_by_hour.html";
    QTest::newRow("dots only are no place, never a step up")
        << std::optional<int>() << QStringLiteral("..") << 0 << QByteArray() << QByteArray();
    QTest::newRow("dots in a name") << std::optional<int>() << QStringLiteral("St. Mary..") << 0
                                    << host + "St.%20Mary../meteogram.png" << host + "St.%20Mary../hour_by_hour.html";
    QTest::newRow("a query or fragment is part of the name")
        << std::optional<int>() << QStringLiteral("x?y#z") << 0 << host + "x%3Fy%23z/meteogram.png"
        << host + "x%3Fy%23z/hour_by_hour.html";
    QTest::newRow("no place, no id") << std::optional<int>() << QString() << 0 << QByteArray() << QByteArray();
    QTest::newRow("an id of 0 is none") << std::optional<int>(0) << QStringLiteral("   ") << 0 << QByteArray()
                                        << QByteArray();
}

void TestAddresses::ownStationPlaces()
{
    QFETCH(std::optional<int>, aladinId);
    QFETCH(QString, place);
    QFETCH(int, expectedId);
    QFETCH(QByteArray, meteogramSent);
    QFETCH(QByteArray, pageSent);

    const MeteogramPlaces places = OwnMeteogramPlaces(aladinId, place);
    QCOMPARE(places.aladinId, expectedId);
    const QString meteogram = ForecastMeteogramPathOf(places.forecastPlace);
    const QString page = ForecastPagePathOf(places.forecastPagePlace);
    if (meteogramSent.isEmpty()) {
        QVERIFY(meteogram.isEmpty());
        QVERIFY(page.isEmpty());
        return;
    }
    const QString host = QStringLiteral("www.example.org");
    QCOMPARE(BuildServerUrl(host, Scheme::Https, meteogram).toEncoded(), meteogramSent);
    QCOMPARE(BuildServerUrl(host, Scheme::Https, page).toEncoded(), pageSent);
}

#include "test_addresses.moc"
