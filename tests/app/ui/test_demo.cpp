// `vetrnik --demo`: the real executable starts its stand-in servers as a child, shows readings
// from them, and leaves the user's settings untouched; the stand-in ends with the widget.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "testsupport.h"
#include "testmain.h"

namespace {
QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("absent");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Process ids of running vetrnik-standin programs started from the build folder.
QStringList standinProcesses(const QString& program)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == program)
            found << pid;
    }
    return found;
}
} // namespace

class TestDemo : public QObject
{
    Q_OBJECT
  private slots:
    void demoShowsReadingsAndTouchesNothing();
};

void TestDemo::demoShowsReadingsAndTouchesNothing()
{
#ifndef Q_OS_LINUX
    QSKIP("the child process checks read /proc");
#else
    const QString exe = QStringLiteral(VETRNIK_EXECUTABLE);
    const QString standin = QFileInfo(QFileInfo(exe).dir().filePath(QStringLiteral("vetrnik-standin")))
                                .canonicalFilePath();
    QVERIFY2(QFileInfo(exe).isExecutable(), qPrintable(exe));
    QVERIFY2(!standin.isEmpty(), "vetrnik-standin beside the widget");
    const QStringList standinsBefore = standinProcesses(standin);

    // The user's own files: a settings file in the per-user folder and the one beside the program.
    ScratchFolder home;
    QVERIFY(QDir().mkpath(home.file(QStringLiteral("config/Vetrnik"))));
    const QString userIni = home.file(QStringLiteral("config/Vetrnik/vetrnik.ini"));
    QFile user(userIni);
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("[nastaveni]\nmesto=3\n[servery]\ndata=meteo.example.cz\n");
    user.close();
    const QString besideProgram = QFileInfo(exe).dir().filePath(QStringLiteral("vetrnik.ini"));
    const QByteArray userBefore = fileDigest(userIni);
    const QByteArray besideBefore = fileDigest(besideProgram);

    QProcess widget;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vetrnik.feed.debug=true"));
    widget.setProcessEnvironment(env);
    widget.setProcessChannelMode(QProcess::MergedChannels);
    widget.start(exe, {QStringLiteral("--demo")});
    QVERIFY(widget.waitForStarted(30000));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += widget.readAll()).contains("station 0: shown") ||
                                 widget.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(output.contains("station 0: shown"), output.constData());
    // Its stand-in runs while the demo runs...
    QTRY_VERIFY(standinProcesses(standin).size() > standinsBefore.size());

    ::kill(pid_t(widget.processId()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(widget.state() == QProcess::NotRunning, 30000);
    QCOMPARE(widget.exitStatus(), QProcess::NormalExit);
    QCOMPARE(widget.exitCode(), 0);
    // ...and ends with it.
    QTRY_COMPARE_WITH_TIMEOUT(standinProcesses(standin).size(), standinsBefore.size(), 10000);

    QCOMPARE(fileDigest(userIni), userBefore);
    QCOMPARE(fileDigest(besideProgram), besideBefore);
    QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("data/Vetrnik/realtime.txt"))));
#endif
}

VETRNIK_TEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
