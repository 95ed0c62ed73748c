// Nothing the user chose is lost when the session ends: the choices are on disk when they are made,
// and SIGTERM, SIGINT and SIGHUP (logout, shutdown, kill, Ctrl+C) run the exit steps. The tray's
// context menu and F5 reach the same commands as the windows.
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "app/ui/appshell.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/inifile.h"
#include "core/processend.h"
#include "core/settings.h"
#include "standinrig.h"
#include "testsupport.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/resources.h"

namespace {
const char* const ChildVariable = "VETRNIK_SESSION_END_CHILD";

// The child: the widget on a settings file whose servers do not answer, a station switched through
// the settings window and the main window moved, then "ready" on stdout; it waits for a signal.
int runChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    InitVetrnikResources();
    VetrnikApp widget(QString::fromLocal8Bit(qgetenv(ChildVariable)));
    widget.exitApplicationWhenFinished();
    widget.endWithTheSession();
    widget.mainWindow()->show();
    emit widget.settingsWindow()->stationChosen(2);
    widget.mainWindow()->move(123, 145);
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}

// A value as the file holds it now. QSettings keeps a parsed copy of a file per process and reads
// it again only when its size or modification time changed; two writes of the same size within
// one tick of the file system's clock ("mesto=3" then "mesto=1") would go unseen.
QString StoredNow(const QString& ini, const QString& section, const QString& key)
{
    QFile f(ini);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return IniDocument::parse(f.readAll()).value(section, key).value_or(QStringLiteral("<missing>"));
}

// Runs the widget's start-up to its end and waits until the warnings' first download is done.
bool startAndSettle(VetrnikApp& widget)
{
    QSignalSpy started(widget.shell(), &AppShell::started);
    widget.start();
    if (!started.wait(30000) && started.count() != 1)
        return false;
    return QTest::qWaitFor([&] { return !widget.warnings()->isBusy(); }, 30000);
}

QAction* menuAction(AppShell* shell, const char* name)
{
    return shell->trayMenu() ? shell->trayMenu()->findChild<QAction*>(QLatin1String(name)) : nullptr;
}
} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { InitVetrnikResources(); }
    void signalRunsTheExitSteps_data();
    void signalRunsTheExitSteps();
    void choicesAreOnDiskAtOnce();
    void trayMenu();
    void f5Refreshes();
};

void TestSessionEnd::signalRunsTheExitSteps_data()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX signals: Windows sends no SIGTERM or SIGHUP to another process (kill() does not "
          "exist there), and the widget's signal handling (app/termination.cpp) is Unix-only");
#else
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
#endif
}

void TestSessionEnd::signalRunsTheExitSteps()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX signals only (see signalRunsTheExitSteps_data)");
#else
    QFETCH(int, signalNumber);
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    {
        Settings settings(ini);
        for (Server s : AllServers)
            settings.setServerHost(s, QStringLiteral("http://127.0.0.1:1"));
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(ChildVariable), ini);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 60000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));

    ::kill(pid_t(child.processId()), signalNumber);
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 30000);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit); // ended through its event loop, not killed
    QCOMPARE(child.exitCode(), 0);

    QSettings written(ini, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("nastaveni/mesto")).toString(), QStringLiteral("2"));
    // Written only by the exit steps.
    QCOMPARE(written.value(QStringLiteral("pozice/x")).toString(), QStringLiteral("123"));
    QCOMPARE(written.value(QStringLiteral("pozice/y")).toString(), QStringLiteral("145"));
#endif
}

// The station and "Vždy navrchu" are in the file as soon as they are chosen, before any exit.
void TestSessionEnd::choicesAreOnDiskAtOnce()
{
    StandinRig rig;
    rig.requireStarted();
    VetrnikApp widget(rig.closeSettings());
    auto* list = widget.settingsWindow();
    emit list->stationChosen(3);
    QCOMPARE(StoredNow(rig.ini, QStringLiteral("nastaveni"), QStringLiteral("mesto")),
             QStringLiteral("3"));
    emit list->alwaysOnTopToggled(true);
    QCOMPARE(StoredNow(rig.ini, QStringLiteral("nastaveni"), QStringLiteral("ontop")),
             QStringLiteral("1"));
    emit list->alwaysOnTopToggled(false);
    QCOMPARE(StoredNow(rig.ini, QStringLiteral("nastaveni"), QStringLiteral("ontop")),
             QStringLiteral("0"));
    // The main window's row does the same as the list.
    emit widget.mainWindow()->stationRowClicked(1);
    QCOMPARE(StoredNow(rig.ini, QStringLiteral("nastaveni"), QStringLiteral("mesto")),
             QStringLiteral("1"));
    QTRY_VERIFY(!widget.shell()->isMinuteRefreshRunning());
}

void TestSessionEnd::trayMenu()
{
    StandinRig rig;
    rig.requireStarted();
    VetrnikApp widget(rig.closeSettings());
    QVERIFY(startAndSettle(widget));
    AppShell* shell = widget.shell();
    QMenu* menu = shell->trayMenu();
    QVERIFY(menu);
    QCOMPARE(shell->trayIcon()->contextMenu(), menu);

    // The entries in order, the first naming what it does now.
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    QCOMPARE(texts, (QStringList{"Zobrazit", "Obnovit", "Výstrahy", "Nastavení", "Ukončit"}));
    MainWindow* main = widget.mainWindow();
    main->show();
    emit menu->aboutToShow();
    QCOMPARE(menuAction(shell, "trayShowHide")->text(), QStringLiteral("Skrýt"));
    menuAction(shell, "trayShowHide")->trigger();
    QVERIFY(!main->isVisible());
    emit menu->aboutToShow();
    QCOMPARE(menuAction(shell, "trayShowHide")->text(), QStringLiteral("Zobrazit"));
    menuAction(shell, "trayShowHide")->trigger();
    QVERIFY(main->isVisible());

    // "Obnovit": one minute refresh at once, the four offered stations' feeds.
    QTRY_VERIFY(!shell->isMinuteRefreshRunning());
    const qsizetype before = rig.server.requestLog().size();
    QSignalSpy refreshed(shell, &AppShell::minuteRefreshDone);
    menuAction(shell, "trayRefresh")->trigger();
    QVERIFY(refreshed.wait(30000) || refreshed.count() == 1);
    QVERIFY(rig.server.requestLog().mid(before).contains(QStringLiteral("/realtime.txt")));

    menuAction(shell, "traySettings")->trigger();
    QVERIFY(widget.settingsWindow()->isVisible());

    QWidget* warningsWindow = widget.warnings()->window();
    QVERIFY(warningsWindow && !warningsWindow->isVisible());
    menuAction(shell, "trayWarnings")->trigger();
    QTRY_VERIFY(warningsWindow->isVisible());
    QTRY_VERIFY(!widget.warnings()->isBusy());

    // "Ukončit" ends the widget as closing the main window does: the exit steps run.
    main->move(51, 52);
    QSignalSpy finished(&widget, &VetrnikApp::finished);
    menuAction(shell, "trayQuit")->trigger();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(QSettings(rig.ini, QSettings::IniFormat).value(QStringLiteral("pozice/x")).toString(),
             QStringLiteral("51"));
    QVERIFY(!shell->trayIcon()->isVisible());
}

void TestSessionEnd::f5Refreshes()
{
    StandinRig rig;
    rig.requireStarted();
    VetrnikApp widget(rig.closeSettings());
    QVERIFY(startAndSettle(widget));
    QTRY_VERIFY(!widget.shell()->isMinuteRefreshRunning());
    QSignalSpy refreshed(widget.shell(), &AppShell::minuteRefreshDone);
    QTest::keyClick(widget.mainWindow(), Qt::Key_F5);
    QVERIFY(refreshed.wait(30000) || refreshed.count() == 1);
    // Another key does not (a refresh is marked running as soon as it starts).
    QTest::keyClick(widget.mainWindow(), Qt::Key_F6);
    QVERIFY(!widget.shell()->isMinuteRefreshRunning());
    QCOMPARE(refreshed.count(), 1);
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty(ChildVariable))
        return runChild(argc, argv);
    QApplication application(argc, argv);
    TestSessionEnd test;
    return FinishProcess(QTest::qExec(&test, argc, argv));
}

#include "test_session_end.moc"
