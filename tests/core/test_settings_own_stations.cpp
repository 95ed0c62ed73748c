// Own stations in the settings file: what sections give which stations (hand edits and hostile
// values included), what the form's checks refuse, and what a save and a removal leave in the file.
#include <QFile>
#include <QTest>

#include "core/ownstation.h"
#include "core/settings.h"
#include "testsupport.h"

#include <cmath>
#include <limits>
#include "testmain.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString optionalText(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'g', 10) : QStringLiteral("-");
}

QString optionalText(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

// "index|name|address|latitude|longitude|altitude|aladin|place", "-" for an unset number.
QString describe(int index, const OwnStation& s)
{
    return QStringList{QString::number(index),    s.name,
                       s.address,                 optionalText(s.latitude),
                       optionalText(s.longitude), optionalText(s.altitude),
                       optionalText(s.aladinId),  s.forecastPlace}
        .join(QLatin1Char('|'));
}

QString describe(const OwnStation& s)
{
    return describe(0, s).mid(2);
}

const QByteArray kFull = "[vlastni1]\nnazev=Zahrada\nadresa=http://meteo.example.cz/realtime.txt\n"
                         "sirka=49.1234\ndelka=16,5\nvyska=310\naladin=483\npredpoved=Brno\n";

} // namespace

class TestSettingsOwnStations : public QObject
{
    Q_OBJECT
  private slots:
    void stationsFromFile_data();
    void stationsFromFile();
    void addressCheck_data();
    void addressCheck();
    void typedStation_data();
    void typedStation();
    void nameCleaning_data();
    void nameCleaning();
    void title_data();
    void title();
    void saveWritesTheSection();
    void saveRefusesWhatTheChecksRefuse();
    void removeDeletesTheSection();
    void removeHidesAPresetStation();
    void batchSeesRemovalAndSave();
};

void TestSettingsOwnStations::stationsFromFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    const QString full = QStringLiteral("0|Zahrada|http://meteo.example.cz/realtime.txt|49.1234|16.5|310|483|Brno");
    QTest::newRow("no file content") << QByteArray() << QStringList();
    QTest::newRow("every key") << kFull << QStringList{full};
    QTest::newRow("only an address")
        << QByteArray("[vlastni3]\nadresa=https://wx.example.org:8443/data/realtime.txt\n")
        << QStringList{QStringLiteral("2|wx.example.org|https://wx.example.org:8443/data/realtime.txt|-|-|-|-|")};
    QTest::newRow("no address key") << QByteArray("[vlastni1]\nnazev=Zahrada\nsirka=49\ndelka=16\n")
                                    << QStringList();
    QTest::newRow("empty address") << QByteArray("[vlastni1]\nnazev=Zahrada\nadresa=\n") << QStringList();
    QTest::newRow("gaps keep their index")
        << QByteArray("[vlastni2]\nnazev=B\nadresa=http://b.example/r.txt\n"
                      "[vlastni4]\nnazev=D\nadresa=http://d.example/r.txt\n")
        << QStringList{QStringLiteral("1|B|http://b.example/r.txt|-|-|-|-|"),
                       QStringLiteral("3|D|http://d.example/r.txt|-|-|-|-|")};
    QTest::newRow("a fifth section is no station")
        << QByteArray("[vlastni5]\nnazev=E\nadresa=http://e.example/r.txt\n[vlastni0]\nadresa=http://z.example/\n")
        << QStringList();
    QTest::newRow("section names in any case")
        << QByteArray("[VLASTNI1]\nNAZEV=A\nAdresa=http://a.example/r.txt\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("latitude beyond 90: coordinates unset, station kept")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nsirka=95\ndelka=16\nvyska=200\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|200|-|")};
    QTest::newRow("longitude beyond 180")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nsirka=49\ndelka=-180.5\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("NaN coordinates")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nsirka=NaN\ndelka=nan\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("exponent and infinity")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nsirka=4.9e1\ndelka=inf\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("only one coordinate")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nsirka=49\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("limits of the coordinates")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nsirka=-90\ndelka=+180,0\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-90|180|-|-|")};
    QTest::newRow("altitude out of range and not a number")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nvyska=9001\naladin=12ab\n"
                      "[vlastni2]\nnazev=B\nadresa=http://b.example/r.txt\nvyska=-501\naladin=0\n"
                      "[vlastni3]\nnazev=C\nadresa=http://c.example/r.txt\nvyska=468.5\naladin=1000000\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-|-|"),
                       QStringLiteral("1|B|http://b.example/r.txt|-|-|-|-|"),
                       QStringLiteral("2|C|http://c.example/r.txt|-|-|-|-|")};
    QTest::newRow("altitude limits")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/r.txt\nvyska=-500\n"
                      "[vlastni2]\nnazev=B\nadresa=http://b.example/r.txt\nvyska=9000\n")
        << QStringList{QStringLiteral("0|A|http://a.example/r.txt|-|-|-500|-|"),
                       QStringLiteral("1|B|http://b.example/r.txt|-|-|9000|-|")};
    QTest::newRow("markup in the name stays text")
        << QByteArray("[vlastni1]\nnazev=<b>Doma</b><img src=x>\nadresa=http://a.example/r.txt\n")
        << QStringList{QStringLiteral("0|<b>Doma</b><img src=x>|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("control characters in the name")
        << QByteArray("[vlastni1]\nnazev=Za\x01hra\x7f" "da\t \tu\xe2\x80\xae lesa\nadresa=http://a.example/r.txt\n")
        << QStringList{QStringLiteral("0|Zahrada u lesa|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("10 KB name")
        << QByteArray("[vlastni1]\nnazev=" + QByteArray(10 * 1024, 'N') + "\nadresa=http://a.example/r.txt\n")
        << QStringList{QStringLiteral("0|") + QString(40, QLatin1Char('N')) +
                       QStringLiteral("|http://a.example/r.txt|-|-|-|-|")};
    QTest::newRow("hostile addresses are no stations")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=javascript:alert(1)\n"
                      "[vlastni2]\nnazev=B\nadresa=ftp://b.example/realtime.txt\n"
                      "[vlastni3]\nnazev=C\nadresa=http://c.example:0/r.txt\n"
                      "[vlastni4]\nnazev=D\nadresa=http://d.example:70000/r.txt\n")
        << QStringList();
    QTest::newRow("credentials and file addresses are no stations")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://user:pw@a.example/r.txt\n"
                      "[vlastni2]\nnazev=B\nadresa=file:///etc/passwd\n"
                      "[vlastni3]\nnazev=C\nadresa=http:///r.txt\n"
                      "[vlastni4]\nnazev=D\nadresa=http://d.example:8080/r.txt\n")
        << QStringList{QStringLiteral("3|D|http://d.example:8080/r.txt|-|-|-|-|")};
    QTest::newRow("address longer than 2048")
        << QByteArray("[vlastni1]\nnazev=A\nadresa=http://a.example/" + QByteArray(2048, 'x') + "\n")
        << QStringList();
}

void TestSettingsOwnStations::stationsFromFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("v.ini"));
    QVERIFY(writeFile(ini, file));
    Settings settings(ini);
    QStringList got;
    for (const auto& [index, station] : settings.ownStations())
        got << describe(index, station);
    QCOMPARE(got, expected);
    // The single-station read agrees with the list.
    for (int i = 0; i < OwnStationCount; ++i) {
        const std::optional<OwnStation> one = settings.ownStation(i);
        const auto listed = std::find_if(expected.cbegin(), expected.cend(), [i](const QString& e) {
            return e.startsWith(QString::number(i) + QLatin1Char('|'));
        });
        QCOMPARE(one.has_value(), listed != expected.cend());
        if (one)
            QCOMPARE(describe(i, *one), *listed);
    }
    QVERIFY(!settings.ownStation(-1));
    QVERIFY(!settings.ownStation(OwnStationCount));
    QCOMPARE(readAll(ini), file); // reading writes nothing
}

void TestSettingsOwnStations::addressCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem");
    const QString scheme = QStringLiteral("Adresa musí začínat http:// nebo https://.");
    const QString port = QStringLiteral("Port v adrese musí být číslo od 1 do 65535.");
    const QString blanks = QStringLiteral("Adresa obsahuje mezery, řídicí znaky nebo zpětné lomítko.");
    const QString noHost = QStringLiteral("V adrese chybí server.");
    QTest::newRow("http") << QStringLiteral("http://meteo.example.cz/realtime.txt") << QString();
    QTest::newRow("https, port, query") << QStringLiteral("https://a.example:443/r.txt?x=1") << QString();
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://A.EXAMPLE/R.TXT") << QString();
    QTest::newRow("blanks around") << QStringLiteral("  http://a.example/r.txt ") << QString();
    QTest::newRow("loopback IPv4") << QStringLiteral("http://127.0.0.1:18080/vlastni/metric.txt") << QString();
    QTest::newRow("IPv6 with port") << QStringLiteral("http://[::1]:8080/r.txt") << QString();
    QTest::newRow("port 1") << QStringLiteral("http://a.example:1/") << QString();
    QTest::newRow("port 65535") << QStringLiteral("http://a.example:65535/") << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("Zadejte adresu dat stanice.");
    QTest::newRow("only blanks") << QStringLiteral("   ") << QStringLiteral("Zadejte adresu dat stanice.");
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << scheme;
    QTest::newRow("ftp") << QStringLiteral("ftp://a.example/realtime.txt") << scheme;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << scheme;
    QTest::newRow("no scheme") << QStringLiteral("a.example/realtime.txt") << scheme;
    QTest::newRow("one slash") << QStringLiteral("http:/a.example/r.txt") << scheme;
    QTest::newRow("port 0") << QStringLiteral("http://a.example:0/r.txt") << port;
    QTest::newRow("port 70000") << QStringLiteral("http://a.example:70000/r.txt") << port;
    QTest::newRow("empty port") << QStringLiteral("http://a.example:/r.txt") << port;
    QTest::newRow("signed port") << QStringLiteral("http://a.example:+80/r.txt") << port;
    QTest::newRow("port of letters") << QStringLiteral("http://a.example:http/r.txt") << port;
    QTest::newRow("IPv6 port 0") << QStringLiteral("http://[::1]:0/r.txt") << port;
    QTest::newRow("no host") << QStringLiteral("http:///r.txt") << noHost;
    QTest::newRow("port but no host") << QStringLiteral("http://:8080/r.txt") << noHost;
    QTest::newRow("credentials") << QStringLiteral("http://user:pw@a.example/r.txt")
                                 << QStringLiteral("Adresa nesmí obsahovat jméno ani heslo.");
    QTest::newRow("space inside") << QStringLiteral("http://a.example/real time.txt") << blanks;
    QTest::newRow("line break") << QStringLiteral("http://a.example/r.txt\nHost: evil") << blanks;
    QTest::newRow("NUL") << QStringLiteral("http://a.example/r") + QChar(0) + QStringLiteral(".txt") << blanks;
    QTest::newRow("bidi override") << QStringLiteral("http://a.example/\u202Etxt.r") << blanks;
    QTest::newRow("backslash") << QStringLiteral("http://a.example\\@b.example/") << blanks;
    QTest::newRow("2048 characters")
        << QStringLiteral("http://a.example/") + QString(2048 - 17, QLatin1Char('x')) << QString();
    QTest::newRow("2049 characters") << QStringLiteral("http://a.example/") + QString(2049 - 17, QLatin1Char('x'))
                                     << QStringLiteral("Adresa je delší než 2048 znaků.");
    QTest::newRow("1 MB") << QStringLiteral("http://a.example/") + QString(1 << 20, QLatin1Char('x'))
                          << QStringLiteral("Adresa je delší než 2048 znaků.");
}

void TestSettingsOwnStations::addressCheck()
{
    QFETCH(QString, address);
    QFETCH(QString, problem);
    QCOMPARE(OwnStationAddressProblem(address), problem);
}

void TestSettingsOwnStations::typedStation_data()
{
    QTest::addColumn<QStringList>("fields"); // name, address, latitude, longitude, altitude, aladin, place
    QTest::addColumn<QString>("expected");   // the station described, or the problem
    const QString a = QStringLiteral("http://a.example/r.txt");
    QTest::newRow("all fields") << QStringList{QStringLiteral(" Chata "), a, QStringLiteral("48,8422839"),
                                               QStringLiteral("14.6357031"), QStringLiteral("468"),
                                               QStringLiteral("483"), QStringLiteral("Zdarná_Hora")}
                                << QStringLiteral("Chata|%1|48.8422839|14.6357031|468|483|Zdarná_Hora").arg(a);
    QTest::newRow("name and address only")
        << QStringList{QStringLiteral("Chata"), a, {}, {}, {}, {}, {}}
        << QStringLiteral("Chata|%1|-|-|-|-|").arg(a);
    QTest::newRow("negative coordinates")
        << QStringList{QStringLiteral("Jih"), a, QStringLiteral("-33.9"), QStringLiteral("-70,25"),
                       QStringLiteral("-12"), {}, {}}
        << QStringLiteral("Jih|%1|-33.9|-70.25|-12|-|").arg(a);
    QTest::newRow("address refused first")
        << QStringList{QString(), QStringLiteral("ftp://a.example/r.txt"), {}, {}, {}, {}, {}}
        << QStringLiteral("Adresa musí začínat http:// nebo https://.");
    QTest::newRow("no name") << QStringList{QStringLiteral(" \t\x01 "), a, {}, {}, {}, {}, {}}
                             << QStringLiteral("Zadejte název stanice.");
    QTest::newRow("latitude 90.5")
        << QStringList{QStringLiteral("X"), a, QStringLiteral("90.5"), QStringLiteral("14"), {}, {}, {}}
        << QStringLiteral("Zeměpisná šířka musí být číslo od -90 do 90.");
    QTest::newRow("latitude NaN")
        << QStringList{QStringLiteral("X"), a, QStringLiteral("NaN"), QStringLiteral("14"), {}, {}, {}}
        << QStringLiteral("Zeměpisná šířka musí být číslo od -90 do 90.");
    QTest::newRow("longitude -181")
        << QStringList{QStringLiteral("X"), a, QStringLiteral("49"), QStringLiteral("-181"), {}, {}, {}}
        << QStringLiteral("Zeměpisná délka musí být číslo od -180 do 180.");
    QTest::newRow("longitude with degree sign")
        << QStringList{QStringLiteral("X"), a, QStringLiteral("49"), QStringLiteral("14°"), {}, {}, {}}
        << QStringLiteral("Zeměpisná délka musí být číslo od -180 do 180.");
    QTest::newRow("one coordinate")
        << QStringList{QStringLiteral("X"), a, QStringLiteral("49"), {}, {}, {}, {}}
        << QStringLiteral("Zadejte zeměpisnou šířku i délku, nebo ani jednu.");
    QTest::newRow("altitude 9001")
        << QStringList{QStringLiteral("X"), a, {}, {}, QStringLiteral("9001"), {}, {}}
        << QStringLiteral("Nadmořská výška musí být celé číslo od -500 do 9000 m.");
    QTest::newRow("altitude with decimals")
        << QStringList{QStringLiteral("X"), a, {}, {}, QStringLiteral("468,5"), {}, {}}
        << QStringLiteral("Nadmořská výška musí být celé číslo od -500 do 9000 m.");
    QTest::newRow("ALADIN id 0")
        << QStringList{QStringLiteral("X"), a, {}, {}, {}, QStringLiteral("0"), {}}
        << QStringLiteral("Číslo místa ALADIN musí být celé číslo od 1 do 999999.");
}

void TestSettingsOwnStations::typedStation()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    QCOMPARE(fields.size(), 7);
    const OwnStationText typed{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    const OwnStationCheck check = CheckOwnStation(typed);
    QCOMPARE(check.station.has_value(), check.problem.isEmpty());
    QCOMPARE(check.station ? describe(*check.station) : check.problem, expected);
    if (check.station) {
        // What is written reads back as the same station.
        QCOMPARE(OwnStationFromStored(OwnStationToText(*check.station)), check.station);
    }
}

void TestSettingsOwnStations::nameCleaning_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trimmed") << QStringLiteral("  Chata  ") << QStringLiteral("Chata");
    QTest::newRow("line breaks fold") << QStringLiteral("Chata\r\n\r\nu lesa") << QStringLiteral("Chata u lesa");
    QTest::newRow("controls removed") << QStringLiteral("A\x1b[31mB\x07") << QStringLiteral("A[31mB");
    QTest::newRow("markup kept") << QStringLiteral("<a href='x'>y</a>") << QStringLiteral("<a href='x'>y</a>");
    QTest::newRow("40 kept") << QString(40, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
    QTest::newRow("41 cut") << QString(41, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
    // 39 letters and an emoji (two UTF-16 units): the pair is not split.
    QTest::newRow("no half surrogate") << QString(39, QLatin1Char('a')) + QStringLiteral("\U0001F327") + QLatin1Char('b')
                                       << QString(39, QLatin1Char('a'));
    QTest::newRow("Czech letters") << QStringLiteral("Radoměř – zahrada") << QStringLiteral("Radoměř – zahrada");
}

void TestSettingsOwnStations::nameCleaning()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(CleanOwnStationName(name), expected);
}

void TestSettingsOwnStations::title_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("altitude"); // INT_MIN: unknown
    QTest::addColumn<QString>("expected");
    QTest::newRow("with altitude") << QStringLiteral("Chata") << 468 << QStringLiteral("Vetrnik-Chata 468 m n.m.");
    QTest::newRow("below the sea") << QStringLiteral("Záliv") << -12 << QStringLiteral("Vetrnik-Záliv -12 m n.m.");
    QTest::newRow("no altitude") << QStringLiteral("Chata") << std::numeric_limits<int>::min()
                                 << QStringLiteral("Vetrnik-Chata");
}

void TestSettingsOwnStations::title()
{
    QFETCH(QString, name);
    QFETCH(int, altitude);
    QFETCH(QString, expected);
    OwnStation s;
    s.name = name;
    s.address = QStringLiteral("http://a.example/r.txt");
    if (altitude != std::numeric_limits<int>::min())
        s.altitude = altitude;
    QCOMPARE(OwnStationTitle(s), expected);
}

void TestSettingsOwnStations::saveWritesTheSection()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("v.ini"));
    QVERIFY(writeFile(ini, "; mine\n[nastaveni]\nmesto=2\n"));
    Settings settings(ini);
    OwnStation s;
    s.name = QStringLiteral("  Chata\tu lesa ");
    s.address = QStringLiteral("https://wx.example.org/realtime.txt");
    s.latitude = 48.8422839;
    s.longitude = -14.5;
    s.altitude = 468;
    QVERIFY(settings.setOwnStation(1, s));
    QCOMPARE(readAll(ini), QByteArray("; mine\n[nastaveni]\nmesto=2\n\n[vlastni2]\nnazev=Chata u lesa\n"
                                      "adresa=https://wx.example.org/realtime.txt\nsirka=48.8422839\n"
                                      "delka=-14.5\nvyska=468\naladin=\npredpoved=\n"));
    // A second save over the same section changes its lines in place.
    s.altitude.reset();
    s.aladinId = 22;
    s.forecastPlace = QStringLiteral("Dubina~2640981");
    QVERIFY(settings.setOwnStation(1, s));
    QCOMPARE(readAll(ini), QByteArray("; mine\n[nastaveni]\nmesto=2\n\n[vlastni2]\nnazev=Chata u lesa\n"
                                      "adresa=https://wx.example.org/realtime.txt\nsirka=48.8422839\n"
                                      "delka=-14.5\nvyska=\naladin=22\npredpoved=Dubina~2640981\n"));
    const auto stations = settings.ownStations();
    QCOMPARE(stations.size(), 1);
    QCOMPARE(describe(stations[0].first, stations[0].second),
             QStringLiteral("1|Chata u lesa|https://wx.example.org/realtime.txt|48.8422839|-14.5|-|22|Dubina~2640981"));
    QCOMPARE(settings.selectedStation(), 2);
}

void TestSettingsOwnStations::saveRefusesWhatTheChecksRefuse()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("v.ini"));
    QVERIFY(writeFile(ini, kFull));
    Settings settings(ini);
    OwnStation s;
    s.name = QStringLiteral("X");
    for (const QString& bad : {QStringLiteral("javascript:alert(1)"), QStringLiteral("ftp://a.example/r"),
                               QStringLiteral("http://a.example:0/"), QString()}) {
        s.address = bad;
        QVERIFY2(!settings.setOwnStation(0, s), qPrintable(bad));
    }
    s.address = QStringLiteral("http://a.example/r.txt");
    QVERIFY(!settings.setOwnStation(-1, s));
    QVERIFY(!settings.setOwnStation(OwnStationCount, s));
    QVERIFY(!settings.removeOwnStation(OwnStationCount));
    QCOMPARE(readAll(ini), kFull);
    QCOMPARE(settings.saveCount(), 0);
}

void TestSettingsOwnStations::removeDeletesTheSection()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("v.ini"));
    QVERIFY(writeFile(ini, "[nastaveni]\nmesto=1\n\n" + kFull +
                               "; the second one\n\n[vlastni2]\nnazev=B\nadresa=http://b.example/r.txt\n"
                               "[servery]\ndata=127.0.0.1:1\n"));
    Settings settings(ini);
    QCOMPARE(settings.ownStations().size(), 2);
    QVERIFY(settings.removeOwnStation(0));
    QCOMPARE(readAll(ini), QByteArray("[nastaveni]\nmesto=1\n\n"
                                      "[vlastni2]\nnazev=B\nadresa=http://b.example/r.txt\n"
                                      "[servery]\ndata=127.0.0.1:1\n"));
    QCOMPARE(settings.ownStations().size(), 1);
    QCOMPARE(settings.ownStations().at(0).first, 1);
    // Removing what is not there changes nothing that matters.
    QVERIFY(settings.removeOwnStation(3));
    QCOMPARE(settings.ownStations().size(), 1);
    QCOMPARE(settings.serverHost(Server::Data), QStringLiteral("127.0.0.1:1"));
}

void TestSettingsOwnStations::removeHidesAPresetStation()
{
    ScratchFolder scratch;
    const QString preset = scratch.file(QStringLiteral("preset.ini"));
    const QString ini = scratch.file(QStringLiteral("v.ini"));
    QVERIFY(writeFile(preset, kFull));
    Settings settings(ini, preset);
    QCOMPARE(settings.ownStations().size(), 1);
    QVERIFY(settings.removeOwnStation(0));
    QVERIFY(settings.ownStations().isEmpty());
    QCOMPARE(readAll(ini), QByteArray("[vlastni1]\nadresa=\n"));
    QCOMPARE(readAll(preset), kFull);
}

void TestSettingsOwnStations::batchSeesRemovalAndSave()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("v.ini"));
    QVERIFY(writeFile(ini, kFull));
    Settings settings(ini);
    {
        Settings::Batch batch(settings);
        QVERIFY(settings.removeOwnStation(0));
        QVERIFY(!settings.ownStation(0));
        OwnStation s;
        s.name = QStringLiteral("Nová");
        s.address = QStringLiteral("http://n.example/r.txt");
        QVERIFY(settings.setOwnStation(0, s));
        QCOMPARE(settings.ownStation(0)->name, QStringLiteral("Nová"));
        QVERIFY(!settings.ownStation(0)->latitude); // the removed section's keys are gone
        QCOMPARE(readAll(ini), kFull);              // nothing on disk before the batch ends
    }
    QCOMPARE(readAll(ini), QByteArray("[vlastni1]\nnazev=Nová\nadresa=http://n.example/r.txt\nsirka=\ndelka=\n"
                                      "vyska=\naladin=\npredpoved=\n"));
}

VETRNIK_TEST_GUILESS_MAIN(TestSettingsOwnStations)
#include "test_settings_own_stations.moc"
