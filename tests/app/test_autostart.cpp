// Start at login on Linux: the XDG autostart entry in a scratch XDG_CONFIG_HOME, its Exec line,
// and that the state is read from the system.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/autostart.h"
#include "testmain.h"

#ifdef Q_OS_WIN
#include <QSettings>
#include <QFileInfo>

namespace {
// The reason given to QSKIP. It is defined for Windows only, where the skips are compiled in.
const char* const XdgOnly = "XDG autostart entries are Linux's; Windows keeps the Run key (runKey)";
// Lets runKey read the registry directly through QSettings, without relying on what Autostart
// reports.
const char* const RunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
} // namespace
#endif

// Checks Autostart from outside: the text it builds, the files or registry values it leaves, and
// the state it reports. Qt Test finds the private slots by name, feeds each test from the function
// with the same name plus _data, and runs init and cleanup around every data row, so no row sees
// an entry left by another.
class TestAutostart : public QObject
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void execLine_data();
    void execLine();
    void writeAndRemove();
    void stateComesFromTheSystem_data();
    void stateComesFromTheSystem();
    void refusedWrite();
    void profileEntryNames_data();
    void profileEntryNames();
    void profilesIndependent_data();
    void profilesIndependent();
    void runKey();

  private:
    // The scratch configuration folder of the running test. Destroying the object deletes the
    // folder with all entries in it.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestAutostart::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    // Set before a test makes its Autostart, so that entries go to the empty scratch folder and
    // not to the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void TestAutostart::cleanup()
{
    // The variable goes first, so it never names a folder that has been deleted.
    qunsetenv("XDG_CONFIG_HOME");
    m_config.reset();
}

void TestAutostart::execLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Text without special characters stays unquoted.
    QTest::newRow("plain") << "/usr/bin/vetrnik" << QStringList{} << "/usr/bin/vetrnik";
    QTest::newRow("space") << "/opt/my apps/vetrnik" << QStringList{} << "\"/opt/my apps/vetrnik\"";
    // Quoting is decided for each argument: only the path with the space gets quotes.
    QTest::newRow("profile") << "/usr/bin/vetrnik" << QStringList{"--settings", "/home/a/w x.ini"}
                             << "/usr/bin/vetrnik --settings \"/home/a/w x.ini\"";
    // A single % would begin a field code in an Exec line, so a literal one is doubled.
    QTest::newRow("percent doubled") << "/usr/bin/vetrnik" << QStringList{"--settings", "/a/100%.ini"}
                                     << "/usr/bin/vetrnik --settings /a/100%%.ini";
    // Two layers of escaping meet here. Inside quotes $ and " each get a backslash, and the string
    // value of the entry then doubles that backslash, so the file holds two before each.
    QTest::newRow("dollar and quote escaped") << "/x/$HOME\"q" << QStringList{} << "\"/x/\\\\$HOME\\\\\"q\"";
    // The same two layers turn one backslash into two and then into four.
    QTest::newRow("backslash four times") << "/x/a\\b" << QStringList{} << "\"/x/a\\\\\\\\b\"";
}

void TestAutostart::execLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // A static function that only builds text, so this test needs no entry and runs on Windows
    // too.
    QCOMPARE(Autostart::execLine(program, arguments), expected);
}

void TestAutostart::writeAndRemove()
{
#ifdef Q_OS_WIN
    QSKIP(XdgOnly);
#endif
    const QString entry = m_config->filePath(QStringLiteral("autostart/org.example.Vetrnik.desktop"));
    Autostart autostart(QStringLiteral("/usr/bin/vetrnik"));
    QCOMPARE(autostart.entryPath(), entry);
    // The scratch folder is new, so an entry reported here would have come from somewhere else.
    QVERIFY(!autostart.isEnabled());
    QVERIFY(autostart.setEnabled(true)); // the autostart folder does not exist yet
    QVERIFY(QFile::exists(entry));
    QVERIFY(autostart.isEnabled());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    // The line breaks on both sides make this match the whole line, so extra arguments or quotes
    // would fail.
    QVERIFY(text.contains("\nExec=/usr/bin/vetrnik\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    // Closed before the entry is validated, rewritten and removed below.
    file.close();

    // The validator is optional: where it is not installed, this part is passed over and the test
    // goes on.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(30000));
        // Exit code 0 is not enough; anything printed to standard output fails the test as well.
        QVERIFY2(validate.exitCode() == 0 && validate.readAllStandardOutput().trimmed().isEmpty(),
                 "desktop-file-validate complains");
    }

    QVERIFY(autostart.setEnabled(true)); // again: still one entry
    // One removal has to be enough after two writes.
    QVERIFY(autostart.setEnabled(false));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!autostart.isEnabled());
    QVERIFY(autostart.setEnabled(false)); // nothing to remove is no failure
}

void TestAutostart::stateComesFromTheSystem_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no entry at all
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << QByteArray() << false;
    // The program named in Exec does not matter: an entry under the expected name counts as
    // enabled.
    QTest::newRow("another program's entry")
        << QByteArray("[Desktop Entry]\nType=Application\nExec=x\n") << true;
    // This entry and the next exist as files yet count as off, so looking for the file alone would
    // give the wrong state.
    QTest::newRow("hidden by the desktop")
        << QByteArray("[Desktop Entry]\nType=Application\nExec=vetrnik\nHidden=true\n") << false;
    QTest::newRow("switched off in GNOME")
        << QByteArray("[Desktop Entry]\nExec=vetrnik\nX-GNOME-Autostart-enabled=false\n") << false;
}

void TestAutostart::stateComesFromTheSystem()
{
#ifdef Q_OS_WIN
    QSKIP(XdgOnly);
#endif
    QFETCH(QByteArray, content);
    QFETCH(bool, enabled);
    // Without content not even the autostart folder is made, so the first row also covers a
    // missing folder.
    if (!content.isEmpty()) {
        QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("autostart"))));
        // The path is asked from Autostart, so the content lands exactly where it will look. The
        // file closes at the end of this block, which writes out the buffer before the state is
        // read.
        QFile file(Autostart(QStringLiteral("/usr/bin/vetrnik")).entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(Autostart(QStringLiteral("/usr/bin/vetrnik")).isEnabled(), enabled);
}

void TestAutostart::refusedWrite()
{
#ifdef Q_OS_WIN
    QSKIP(XdgOnly);
#endif
    // The autostart folder's place is taken by a file: the entry cannot be written.
    QFile blocker(m_config->filePath(QStringLiteral("autostart")));
    // Opening for writing creates the empty file. It blocks the folder even when the tests run as
    // root, whom folder permissions would not stop.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Autostart autostart(QStringLiteral("/usr/bin/vetrnik"));
    QVERIFY(!autostart.setEnabled(true));
    // After the failed write the state must still be off, since it is read from the system and not
    // remembered from the request.
    QVERIFY(!autostart.isEnabled());
}

// Each settings file has its own entry: the default one the plain name, any other a name keyed by
// the file's absolute path (SHA-1, 8 hex digits: computed here with Python's hashlib).
void TestAutostart::profileEntryNames_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("exec");
    QTest::newRow("default") << QString() << "org.example.Vetrnik" << "/usr/bin/vetrnik";
    // The names are fixed here and not recomputed: if the key were derived differently, entries
    // already written would no longer be found under their names.
    QTest::newRow("a") << "/home/a/w.ini" << "org.example.Vetrnik-4532fb24"
                       << "/usr/bin/vetrnik --settings /home/a/w.ini";
    QTest::newRow("b") << "/home/b/w.ini" << "org.example.Vetrnik-7ad2d22d"
                       << "/usr/bin/vetrnik --settings /home/b/w.ini";
}

void TestAutostart::profileEntryNames()
{
#ifdef Q_OS_WIN
    QSKIP(XdgOnly);
#endif
    QFETCH(QString, profile);
    QFETCH(QString, name);
    QFETCH(QString, exec);
    // Nothing is written in this test; name, path and text can be asked without enabling the
    // entry.
    const Autostart autostart(QStringLiteral("/usr/bin/vetrnik"), profile);
    QCOMPARE(autostart.entryName(), name);
    QCOMPARE(autostart.entryPath(), m_config->filePath(QStringLiteral("autostart/") + name + QStringLiteral(".desktop")));
    QVERIFY(autostart.entryText().contains(QStringLiteral("\nExec=") + exec + QStringLiteral("\n")));
}

// Ticking or unticking one profile never changes what another profile sees.
void TestAutostart::profilesIndependent_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Both orders are tried, because the default name is the beginning of the profile names and a
    // loose match could go wrong in one direction only.
    QTest::newRow("default and a profile") << QString() << "/home/a/w.ini";
    QTest::newRow("a profile and the default") << "/home/a/w.ini" << QString();
    QTest::newRow("two profiles") << "/home/a/w.ini" << "/home/b/w.ini";
    // The key must come from the whole path; the file name alone would give both profiles one
    // entry.
    QTest::newRow("same name, other folders") << "/home/a/w.ini" << "/home/a/x/w.ini";
}

void TestAutostart::profilesIndependent()
{
#ifdef Q_OS_WIN
    QSKIP(XdgOnly);
#endif
    QFETCH(QString, first);
    QFETCH(QString, second);
    Autostart one(QStringLiteral("/usr/bin/vetrnik"), first);
    Autostart two(QStringLiteral("/usr/bin/vetrnik"), second);
    QVERIFY(one.entryPath() != two.entryPath());
    // With the first profile on, the second must stay off; switching the second on and off again
    // must then leave the first in place.
    QVERIFY(one.setEnabled(true));
    QVERIFY(one.isEnabled());
    QVERIFY(!two.isEnabled());
    QVERIFY(two.setEnabled(true));
    QVERIFY(two.setEnabled(false));
    QVERIFY(one.isEnabled());
    QVERIFY(!two.isEnabled());
    // Looks at the file itself as well as the reported state.
    QVERIFY(QFile::exists(one.entryPath()));
}

// Windows: one Run value per profile, the program in double quotes and "--settings FILE", removed
// again; a profile never sees another one's value. The profiles are files of a fresh folder, so the
// values are new names that no other program or run uses, and they are gone at the end.
void TestAutostart::runKey()
{
#ifndef Q_OS_WIN
    QSKIP("the Run key is Windows'; Linux's entries are checked above");
#else
    // The folder gets a new random name, and the value names are keyed by paths inside it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = QStringLiteral("C:/Program Files/Vetrnik/vetrnik.exe");
    const QString fileA = folder.filePath(QStringLiteral("a.ini"));
    const QString fileB = folder.filePath(QStringLiteral("b.ini"));
    Autostart a(program, fileA);
    Autostart b(program, fileB);
    QVERIFY(a.entryName().startsWith(QStringLiteral("Vetrnik-")));
    // "Vetrnik-" has 8 characters and the key 8 hex digits.
    QCOMPARE(a.entryName().size(), 16);
    QVERIFY(a.entryName() != b.entryName());
    QVERIFY(!a.isEnabled());
    QVERIFY(!b.isEnabled());

    QVERIFY(a.setEnabled(true));
    QVERIFY(a.isEnabled());
    QVERIFY(!b.isEnabled());
    {
        QSettings run(QLatin1String(RunKey), QSettings::NativeFormat);
        // The program's slashes become backslashes, while the settings path keeps its forward
        // ones. Every part is quoted, even "--settings", which has no spaces.
        QCOMPARE(run.value(a.entryName()).toString(),
                 QStringLiteral("\"C:\\Program Files\\Vetrnik\\vetrnik.exe\" \"--settings\" \"") +
                     QFileInfo(fileA).absoluteFilePath() + QLatin1Char('"'));
        QVERIFY(!run.contains(b.entryName()));
    }
    // Switching b on and off must not touch the value of a.
    QVERIFY(b.setEnabled(true));
    QVERIFY(b.setEnabled(false));
    QVERIFY(a.isEnabled());
    QVERIFY(!b.isEnabled());
    QVERIFY(a.setEnabled(false));
    QVERIFY(!a.isEnabled());
    QVERIFY(a.setEnabled(false)); // nothing to remove is no failure
    // Opened after the removals, to confirm in the registry itself that neither value is left.
    QSettings run(QLatin1String(RunKey), QSettings::NativeFormat);
    QVERIFY(!run.contains(a.entryName()));
    QVERIFY(!run.contains(b.entryName()));
#endif
}

VETRNIK_TEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
