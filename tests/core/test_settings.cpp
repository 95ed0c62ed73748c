#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "core/inifile.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/stations.h"
#include "testsupport.h"
#include "testmain.h"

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

    void damagedFileIsReadAndWritten_data();
    void damagedFileIsReadAndWritten();
    void writeKeepsTheRestOfTheFile_data();
    void writeKeepsTheRestOfTheFile();
    void handEditWhileRunningIsKept();
    void serverTextStaysOnOneLine();
    void unwritableFileIsReportedOnce_data();
    void unwritableFileIsReportedOnce();
    void oversizedFileIsReadButNotOverwritten();
    void batchSavesOnce();
    void presetFileStandsInForMissingKeys();
    void chooseSettingsFiles_data();
    void chooseSettingsFiles();
    void programFolderIsUsers_data();
    void programFolderIsUsers();
    void staleTemporaries_data();
    void staleTemporaries();
    void boundedGeometry_data();
    void boundedGeometry();
    void unmarkedUtf16RoundTrip_data();
    void unmarkedUtf16RoundTrip();
    void readsParseOnlyAChangedFile();
};

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray utf16le(const QString& text)
{
    QStringEncoder encode(QStringEncoder::Utf16LE);
    return encode(text);
}

QByteArray fromUtf16le(const QByteArray& bytes)
{
    QStringDecoder decode(QStringDecoder::Utf16LE);
    return QString(decode(bytes)).toUtf8();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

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
    // Whatever follows the host ends it, each on its own.
    QTest::newRow("query in setting is dropped") << "h.cz?x=1/y" << false << "/a.png" << "http://h.cz/a.png";
    QTest::newRow("fragment in setting is dropped") << "h.cz:81#f" << false << "/a.png" << "http://h.cz:81/a.png";
    QTest::newRow("backslash in setting is dropped") << "h.cz\\evil.cz" << true << "/a.png"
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

void TestSettings::damagedFileIsReadAndWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[nastaveni]\nmesto=2\n[pozice]\nx=5\ny=6\n");
    QTest::newRow("hash comment") << QByteArray(
        "# by hand\n[nastaveni]\n# station\nmesto=2\n[pozice]\nx=5\ny=6\n");
    QTest::newRow("semicolon comment") << QByteArray("[nastaveni]\n; station\nmesto=2\n");
    QTest::newRow("line without equals") << QByteArray("[nastaveni]\nsome words\nmesto=2\n[pozice]\ny\n");
    QTest::newRow("windows line ends") << QByteArray("[nastaveni]\r\nmesto=2\r\n[pozice]\r\nx=5\r\n");
    QTest::newRow("no final line end") << QByteArray("[nastaveni]\nmesto=2");
    QTest::newRow("blanks and case") << QByteArray("  [NASTAVENI] \n  Mesto = 2 \n");
    QTest::newRow("quoted value") << QByteArray("[nastaveni]\nmesto=\"2\"\n");
    QTest::newRow("unclosed section, later good one")
        << QByteArray("[broken\nmesto=7\n[nastaveni]\nmesto=2\n");
    QTest::newRow("utf-16, as windows editors save it")
        << QByteArray("\xFF\xFE") + utf16le(QStringLiteral("[nastaveni]\r\nmesto=2\r\n"));
    QTest::newRow("binary junk around") << QByteArray("\x01\xff\xfe=\n[nastaveni]\nmesto=2\n\x00\x00\n");
}

void TestSettings::damagedFileIsReadAndWritten()
{
    QFETCH(QByteArray, content);
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("d.ini"));
    QVERIFY(writeFile(path, content));
    Settings s(path);
    QSignalSpy failed(&s, &Settings::saveFailed);
    QCOMPARE(s.selectedStation(), 2);
    // A position is written whole: both keys, whatever the file held before.
    QVERIFY(s.setPosition(GeometrySections::Main, 300, 400));
    QVERIFY(s.setAlwaysOnTop(true));
    QCOMPARE(failed.count(), 0);
    Settings again(path);
    QCOMPARE(again.geometry(GeometrySections::Main).left, 300);
    QCOMPARE(again.geometry(GeometrySections::Main).top, 400);
    QCOMPARE(again.selectedStation(), 2);
    QCOMPARE(again.alwaysOnTop(), true);
    // What the widget did not write is still there.
    QByteArray after = readAll(path);
    if (content.startsWith("\xFF\xFE")) {
        QVERIFY(after.startsWith("\xFF\xFE"));
        after = fromUtf16le(after.mid(2));
        content = fromUtf16le(content.mid(2));
    }
    for (const QByteArray& line : content.split('\n')) {
        const QByteArray kept = line.trimmed();
        if (!kept.isEmpty() && !kept.toLower().startsWith("x") && !kept.toLower().startsWith("y"))
            QVERIFY2(after.contains(kept), kept.constData());
    }
}

void TestSettings::writeKeepsTheRestOfTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("changed values in place, comments and order kept")
        << QByteArray("; my widget\n[servery]\ndata=www.example.cz\n\n[poziceG]\n# left\nx=1\ny=2\nw=3\n"
                      "h=4\n\n[nastaveni]\nmesto=1\n")
        << QByteArray("; my widget\n[servery]\ndata=www.example.cz\n\n[poziceG]\n# left\nx=10\ny=20\n"
                      "w=700\nh=480\n\n[nastaveni]\nmesto=1\n");
    QTest::newRow("missing keys go after the section's last key")
        << QByteArray("[poziceG]\nx=1\n\n; next\n[nastaveni]\nmesto=1\n")
        << QByteArray("[poziceG]\nx=10\ny=20\nw=700\nh=480\n\n; next\n[nastaveni]\nmesto=1\n");
    QTest::newRow("missing section at the end, windows line ends kept")
        << QByteArray("\xEF\xBB\xBF[nastaveni]\r\nmesto=1\r\n")
        << QByteArray("\xEF\xBB\xBF[nastaveni]\r\nmesto=1\r\n\r\n[poziceG]\r\nx=10\r\ny=20\r\nw=700\r\n"
                      "h=480\r\n");
    QTest::newRow("first of two equal keys")
        << QByteArray("[POZICEG]\nX=1\nx=99\n") << QByteArray("[POZICEG]\nx=10\nx=99\ny=20\nw=700\nh=480\n");
}

void TestSettings::writeKeepsTheRestOfTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("k.ini"));
    QVERIFY(writeFile(path, before));
    Settings s(path);
    QVERIFY(s.setGeometry(GeometrySections::Graphs, {10, 20, 700, 480}));
    QCOMPARE(readAll(path), after);
}

void TestSettings::handEditWhileRunningIsKept()
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("h.ini"));
    Settings s(path);
    QVERIFY(s.setSelectedStation(1));
    // The user edits the file while the widget runs ...
    QByteArray text = readAll(path);
    text += "\n; pointed at our server\n[servery]\ndata=meteo.example.cz\n";
    QVERIFY(writeFile(path, text));
    // ... the widget sees the edit and its next writes keep it.
    QCOMPARE(s.serverHost(Server::Data), QStringLiteral("meteo.example.cz"));
    QVERIFY(s.setAlwaysOnTop(true));
    QVERIFY(s.setGeometry(GeometrySections::Radar, {1, 2, 300, 200}));
    const QByteArray after = readAll(path);
    QVERIFY2(after.contains("; pointed at our server\n[servery]\ndata=meteo.example.cz"), after.constData());
    QCOMPARE(Settings(path).selectedStation(), 1);
}

void TestSettings::serverTextStaysOnOneLine()
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("t.ini"));
    Settings s(path);
    // The issue time comes from a server: its line breaks must not make new lines of the file.
    QVERIFY(s.setAcknowledgedIssued(QStringLiteral("x\n[nastaveni]\r\nmesto=3")));
    QCOMPARE(s.selectedStation(), 0);
    QCOMPARE(s.acknowledgedIssued(), QStringLiteral("x [nastaveni]  mesto=3"));
    // Values that would lose blanks or quotes on reading come back as written.
    for (const QString& v : {QStringLiteral("  padded  "), QStringLiteral("\"quoted\""), QString()}) {
        QVERIFY(s.setAcknowledgedIssued(v));
        QCOMPARE(Settings(path).acknowledgedIssued(), v);
    }
}

void TestSettings::unwritableFileIsReportedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("missing folder") << "missing";
#ifdef Q_OS_UNIX
    // Reading it would wait forever for a writer.
    QTest::newRow("a named pipe in the file's place") << "fifo";
#endif
}

void TestSettings::unwritableFileIsReportedOnce()
{
    QFETCH(QString, kind);
    ScratchFolder scratch;
    const QString path = kind == QLatin1String("missing") ? scratch.file(QStringLiteral("gone/v.ini"))
                                                          : scratch.file(QStringLiteral("v.ini"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    Settings s(path);
    QSignalSpy failed(&s, &Settings::saveFailed);
    QCOMPARE(s.selectedStation(), 0);
    QVERIFY(!s.setSelectedStation(2));
    QVERIFY(!s.setPosition(GeometrySections::Main, 1, 2));
    QVERIFY(!s.setAlwaysOnTop(true));
    QVERIFY(s.hasSaveFailed());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), path);
    QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
}

void TestSettings::oversizedFileIsReadButNotOverwritten()
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("big.ini"));
    QByteArray content("[nastaveni]\nmesto=3\n");
    content += QByteArray(int(IniDocument::MaxBytes) + 10, ';');
    QVERIFY(writeFile(path, content));
    Settings s(path);
    QSignalSpy failed(&s, &Settings::saveFailed);
    QCOMPARE(s.selectedStation(), 3);
    QVERIFY(!s.setSelectedStation(1));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(QFileInfo(path).size(), content.size());
}

void TestSettings::batchSavesOnce()
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("b.ini"));
    QVERIFY(writeFile(path, "[nastaveni]\nmesto=1\n"));
    Settings s(path);
    {
        Settings::Batch batch(s);
        QVERIFY(s.setSelectedStation(2));
        QVERIFY(s.setGeometry(GeometrySections::Graphs, {1, 2, 700, 480}));
        QVERIFY(s.setPosition(GeometrySections::Main, 5, 6));
        // Nothing on disk yet, but reads see the writes.
        QCOMPARE(readAll(path), QByteArray("[nastaveni]\nmesto=1\n"));
        QCOMPARE(s.selectedStation(), 2);
        QCOMPARE(s.geometry(GeometrySections::Graphs).width, 700);
        {
            Settings::Batch inner(s);
            QVERIFY(s.setAlwaysOnTop(true));
        }
        QCOMPARE(readAll(path), QByteArray("[nastaveni]\nmesto=1\n"));
        // A hand edit made meanwhile is kept by the batch's save.
        QVERIFY(writeFile(path, "; edited\n[nastaveni]\nmesto=1\n"));
    }
    QCOMPARE(readAll(path), QByteArray("; edited\n[nastaveni]\nmesto=2\nontop=1\n\n[poziceG]\nx=1\ny=2\n"
                                       "w=700\nh=480\n\n[pozice]\nx=5\ny=6\n"));
    // After the batch every write is on disk at once again.
    QVERIFY(s.setSelectedStation(3));
    QCOMPARE(Settings(path).selectedStation(), 3);
}

void TestSettings::presetFileStandsInForMissingKeys()
{
    ScratchFolder scratch;
    const QString preset = scratch.file(QStringLiteral("preset.ini"));
    const QString user = scratch.file(QStringLiteral("user.ini"));
    const QByteArray presetText(
        "[servery]\ndata=meteo.example.cz\nchmi=portal.example.cz\n[nastaveni]\nmesto=2\n");
    QVERIFY(writeFile(preset, presetText));
    Settings s(user, preset);
    QCOMPARE(s.serverHost(Server::Data), QStringLiteral("meteo.example.cz"));
    QCOMPARE(s.selectedStation(), 2);
    QVERIFY(s.setSelectedStation(1));
    QVERIFY(s.setServerHost(Server::Chmu, QStringLiteral("mine.example.cz")));
    QCOMPARE(s.selectedStation(), 1);
    QCOMPARE(s.serverHost(Server::Chmu), QStringLiteral("mine.example.cz"));
    QCOMPARE(s.serverHost(Server::Data), QStringLiteral("meteo.example.cz"));
    QCOMPARE(readAll(preset), presetText);
    QVERIFY(!readAll(user).contains("meteo.example.cz"));
}

void TestSettings::chooseSettingsFiles_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("presetExists");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("preset");
    QTest::newRow("writable folder") << true << true << "exe/vetrnik.ini"
                                     << "";
    QTest::newRow("read-only folder with a file") << false << true << "user/vetrnik.ini"
                                                  << "exe/vetrnik.ini";
    QTest::newRow("read-only folder without a file") << false << false << "user/vetrnik.ini"
                                                     << "";
}

void TestSettings::chooseSettingsFiles()
{
    QFETCH(bool, writable);
    QFETCH(bool, presetExists);
    QFETCH(QString, file);
    QFETCH(QString, preset);
    ScratchFolder scratch;
    QDir root(scratch.dir.path());
    QVERIFY(root.mkpath(QStringLiteral("exe")) && root.mkpath(QStringLiteral("user")));
    if (presetExists)
        QVERIFY(writeFile(root.filePath(QStringLiteral("exe/vetrnik.ini")), "[servery]\ndata=x\n"));
    const AppPaths::SettingsFiles chosen =
        AppPaths::chooseSettingsFiles(root.filePath(QStringLiteral("exe")), writable,
                                      root.filePath(QStringLiteral("user")), QStringLiteral("vetrnik"));
    QCOMPARE(chosen.file, root.filePath(file));
    QCOMPARE(chosen.preset, preset.isEmpty() ? QString() : root.filePath(preset));
}

// The executable's folder takes the settings and downloads only when it is the user's own.
void TestSettings::programFolderIsUsers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("user");
    QTest::addColumn<bool>("used");
    const uint unknown = AppPaths::ProgramFolder::UnknownId;
    QTest::newRow("own build folder") << "/home/eva/vetrnik/build/bin" << true << 1000u << 1000u << true;
    QTest::newRow("own but read-only") << "/home/eva/vetrnik/build/bin" << false << 1000u << 1000u << false;
    QTest::newRow("another user's, writable to all") << "/srv/shared/vetrnik" << true << 1001u << 1000u << false;
    QTest::newRow("root's folder, a user may write") << "/srv/shared/vetrnik" << true << 0u << 1000u << false;
    QTest::newRow("installed, run by root") << "/usr/bin" << true << 0u << 0u << false;
    QTest::newRow("installed under /usr/local, run by root") << "/usr/local/bin" << true << 0u << 0u << false;
    QTest::newRow("under /opt, run by root") << "/opt/vetrnik" << true << 0u << 0u << false;
    QTest::newRow("unclean path into /usr, run by root") << "/home/../usr/bin" << true << 0u << 0u << false;
    QTest::newRow("a folder named like /usr, run by root") << "/usrdata/vetrnik" << true << 0u << 0u << true;
    QTest::newRow("root's own build folder") << "/root/vetrnik/build/bin" << true << 0u << 0u << true;
    QTest::newRow("owner not known (Windows), writable") << "C:/Vetrnik" << true << unknown << unknown << true;
    QTest::newRow("owner not known (Windows), read-only") << "C:/Program Files/Vetrnik" << false << unknown
                                                          << unknown << false;
}

void TestSettings::programFolderIsUsers()
{
    QFETCH(QString, path);
    QFETCH(bool, writable);
    QFETCH(uint, owner);
    QFETCH(uint, user);
    QFETCH(bool, used);
    AppPaths::ProgramFolder folder;
    folder.path = path;
    folder.writable = writable;
    folder.ownerId = owner;
    folder.userId = user;
    QCOMPARE(AppPaths::isProgramFolderUsers(folder), used);
}

void TestSettings::staleTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageHours");
    QTest::addColumn<bool>("removed");
    QTest::newRow("old temporary") << "vetrnik.ini.AbC123" << 48 << true;
    QTest::newRow("recent temporary (a save may be running)") << "vetrnik.ini.AbC123" << 1 << false;
    QTest::newRow("five letters") << "vetrnik.ini.AbC12" << 48 << false;
    QTest::newRow("seven letters") << "vetrnik.ini.AbC1234" << 48 << false;
    QTest::newRow("other punctuation") << "vetrnik.ini.AbC-12" << 48 << false;
    QTest::newRow("other file's temporary") << "other.ini.AbC123" << 48 << false;
    QTest::newRow("random-looking, letters only") << "vetrnik.ini.qWeRtY" << 48 << true;
    // A user's own copies have readable names, never the mixed case of a random one.
    QTest::newRow("the user's backup") << "vetrnik.ini.backup" << 48 << false;
    QTest::newRow("the user's numbered copy") << "vetrnik.ini.old123" << 48 << false;
}

void TestSettings::staleTemporaries()
{
    QFETCH(QString, name);
    QFETCH(int, ageHours);
    QFETCH(bool, removed);
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    QVERIFY(writeFile(ini, "[nastaveni]\nmesto=1\n"));
    const QString candidate = scratch.file(name);
    QVERIFY(writeFile(candidate, "x"));
    QFile f(candidate);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * ageHours),
                          QFileDevice::FileModificationTime));
    f.close();
    Settings s(ini); // opening the settings cleans up
    QCOMPARE(!QFile::exists(candidate), removed);
    QVERIFY(QFile::exists(ini));
    QCOMPARE(s.selectedStation(), 1);
}

void TestSettings::boundedGeometry_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("expected");
    const QRect hd(0, 0, 1920, 1040);
    QTest::newRow("sensible size kept")
        << "poziceR" << QRect(10, 20, 300, 200) << hd << QRect(10, 20, 300, 200);
    QTest::newRow("absurd size to the screen")
        << "poziceR" << QRect(0, 0, 32767, 32767) << hd << QRect(0, 0, 1920, 1040);
    QTest::newRow("designed size beyond a small screen kept")
        << "poziceM" << QRect(0, 0, 955, 600) << QRect(0, 0, 800, 600) << QRect(0, 0, 955, 600);
    QTest::newRow("too big for a small screen: the designed size")
        << "poziceM" << QRect(0, 0, 5000, 5000) << QRect(0, 0, 800, 600) << QRect(0, 0, 955, 600);
    QTest::newRow("zero and negative sizes: designed size")
        << "poziceG" << QRect(5, 5, 0, -40) << hd << QRect(5, 5, 740, 501);
    QTest::newRow("off-screen position kept")
        << "poziceR" << QRect(-5000, 9000, 168, 147) << hd << QRect(-5000, 9000, 168, 147);
    QTest::newRow("extreme position within reach")
        << "poziceO" << QRect(2147483000, -2147483000, 168, 166) << hd
        << QRect(MaxStoredCoordinate, -MaxStoredCoordinate, 168, 166);
    QTest::newRow("no screen known") << "poziceR" << QRect(0, 0, 32767, 100) << QRect()
                                     << QRect(0, 0, FallbackScreenSize.width(), 100);
    QTest::newRow("position only: size untouched")
        << "pozice" << QRect(-70000, 3, 0, 0) << hd << QRect(-70000, 3, 0, 0);
}

void TestSettings::boundedGeometry()
{
    QFETCH(QString, section);
    QFETCH(QRect, stored);
    QFETCH(QRect, screen);
    QFETCH(QRect, expected);
    const GeometrySection* s = nullptr;
    for (const GeometrySection* c :
         {&GeometrySections::Main, &GeometrySections::Graphs, &GeometrySections::Radar,
          &GeometrySections::Cloudiness, &GeometrySections::Map}) {
        if (section == QLatin1String(c->section))
            s = c;
    }
    QVERIFY(s);
    // QRect's width() of the extreme row would overflow: build the stored values by hand.
    StoredGeometry in{stored.x(), stored.y(), stored.width(), stored.height()};
    if (stored.x() > 1000000)
        in = {2147483000, -2147483000, 168, 166};
    const StoredGeometry out = BoundedGeometry(in, *s, screen, QSize(50, 40), QSize(16777215, 16777215));
    QCOMPARE(QRect(out.left, out.top, out.width, out.height), expected);
}

// UTF-16 without a byte-order mark: read as what it is and written back in the same encoding,
// without a mark, never with UTF-8 lines appended.
void TestSettings::unmarkedUtf16RoundTrip_data()
{
    QTest::addColumn<bool>("little");
    QTest::newRow("little-endian") << true;
    QTest::newRow("big-endian") << false;
}

void TestSettings::unmarkedUtf16RoundTrip()
{
    QFETCH(bool, little);
    const QString text = QStringLiteral("; Počasí\r\n[servery]\r\ndata=meteo.example.cz\r\n[nastaveni]\r\nmesto=2\r\n");
    QStringEncoder encode(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    const QByteArray content = encode(text);
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("u.ini"));
    QVERIFY(writeFile(path, content));
    Settings s(path);
    QCOMPARE(s.serverHost(Server::Data), QStringLiteral("meteo.example.cz"));
    QCOMPARE(s.selectedStation(), 2);
    QVERIFY(s.setSelectedStation(3));
    QVERIFY(s.setAlwaysOnTop(true));
    const QByteArray after = readAll(path);
    QVERIFY(!after.startsWith("\xFF\xFE") && !after.startsWith("\xFE\xFF"));
    QCOMPARE(after.size() % 2, 0);
    QStringDecoder decode(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString decoded = decode(after);
    QVERIFY(!decode.hasError());
    QCOMPARE(decoded, QStringLiteral("; Počasí\r\n[servery]\r\ndata=meteo.example.cz\r\n[nastaveni]\r\nmesto=3\r\n"
                                     "ontop=1\r\n"));
    QCOMPARE(Settings(path).selectedStation(), 3);
}

// Reads do not parse the file again while it is unchanged; a change (by hand, or a save) is seen.
void TestSettings::readsParseOnlyAChangedFile()
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("c.ini"));
    QVERIFY(writeFile(path, "[nastaveni]\nmesto=2\n"));
    Settings s(path);
    QCOMPARE(s.selectedStation(), 2);
    const int before = IniDocument::parses();
    for (int i = 0; i < 200; ++i)
        QCOMPARE(s.selectedStation(), 2);
    QCOMPARE(IniDocument::parses(), before);
    // A hand edit of the same length, with another modification time.
    QVERIFY(writeFile(path, "[nastaveni]\nmesto=3\n"));
    QFile touched(path);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(s.selectedStation(), 3);
    // The widget's own save.
    QVERIFY(s.setSelectedStation(1));
    QCOMPARE(s.selectedStation(), 1);
    QCOMPARE(Settings(path).selectedStation(), 1);
}

VETRNIK_TEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
