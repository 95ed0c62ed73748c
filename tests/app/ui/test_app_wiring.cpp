// The whole widget (VetrnikApp): the start-up hands over to the warnings window, the exit writes
// every section, the main window's links and keys reach the other windows, and the timers' ticks
// reach their modules.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "app/ui/appshell.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "core/settings.h"
#include "standinrig.h"
#include "views/addresses.h"
#include "views/ui/viewsmodule.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/controls.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));

struct WidgetRig : StandinRig
{
    std::unique_ptr<VetrnikApp> app;

    WidgetRig()
    {
        requireStarted();
        InitVetrnikResources();
        app = std::make_unique<VetrnikApp>(closeSettings());
    }
    bool start()
    {
        QSignalSpy started(app->shell(), &AppShell::started);
        app->start();
        return started.wait(30000) || started.count() == 1;
    }
    MainWindow* main() const { return app->mainWindow(); }
};
} // namespace

class TestAppWiring : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void startupEndsWithTheBulletin();
    void closingTheMainWindowWritesEverySection();
    void hidingTheMainWindowDoesNotEnd();
    void switchClosesTheForecastWindow();
    void timersBeforeAndAfterStartUp_data();
    void timersBeforeAndAfterStartUp();
    void warningsTimerReadsTheBulletin();
    void wKeyMovesTheOpenWindows();
    void forecastDownloadFailureShowsTheErrorImage();
    void showingAgainRefreshesOnce();
    void applicationSetUpLeavesCaptionsAlone();
    void endingLeavesTheOpenWindowsAlone();
    void acknowledgedBulletinReadAtStartup_data();
    void acknowledgedBulletinReadAtStartup();
    void bulletinFailureShowsTheErrorImage();
    void summerTimeOffsetReachesTheAladinRun();
};

void TestAppWiring::startupEndsWithTheBulletin()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    // The warnings window's creation reads the bulletin after the main window's start-up.
    QTRY_VERIFY(rig.server.requestLog().contains(BulletinPath));
    const QStringList log = rig.server.requestLog();
    QVERIFY(log.indexOf(BulletinPath) > log.lastIndexOf(QStringLiteral("/realtime.txt")));
    QVERIFY(log.contains(VersionFilePath));
    QVERIFY(rig.main()->isVisible());
    QVERIFY(!rig.app->warnings()->window()->isVisible());
    QVERIFY(rig.app->loadingWindow() == nullptr || !rig.app->loadingWindow()->isVisible());
}

void TestAppWiring::closingTheMainWindowWritesEverySection()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    rig.main()->move(33, 44);
    QSignalSpy finished(rig.app.get(), &VetrnikApp::finished);
    QVERIFY(rig.main()->close());
    QCOMPARE(finished.count(), 1);

    // A first run that opened no other window still writes every window's section.
    QSettings ini(rig.ini, QSettings::IniFormat);
    const QStringList keys = {"nastaveni/mesto", "nastaveni/ontop", "pozice/x",      "pozice/y",
                              "poziceG/x",       "poziceG/y",       "poziceG/w",     "poziceG/h",
                              "poziceF/x",       "poziceF/y",       "poziceV/x",     "poziceV/y",
                              "poziceR/Left",    "poziceR/Top",     "poziceR/width", "poziceR/height",
                              "poziceO/Left",    "poziceO/Top",     "poziceO/width", "poziceO/height",
                              "poziceM/Left",    "poziceM/Top",     "poziceM/width", "poziceM/height"};
    for (const QString& key : keys)
        QVERIFY2(ini.contains(key), qPrintable(key));
    QCOMPARE(ini.value("nastaveni/mesto").toString(), QStringLiteral("0"));
    QCOMPARE(ini.value("nastaveni/ontop").toString(), QStringLiteral("0"));
    QCOMPARE(ini.value("pozice/x").toInt(), 33);
    QCOMPARE(ini.value("pozice/y").toInt(), 44);
    QVERIFY(!rig.app->shell()->trayIcon()->isVisible());

    // The exit steps run once, however often they are asked for.
    Settings(rig.ini).setSelectedStation(3);
    rig.app->shutdown();
    QCOMPARE(Settings(rig.ini).selectedStation(), 3);
}

void TestAppWiring::hidingTheMainWindowDoesNotEnd()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QSignalSpy finished(rig.app.get(), &VetrnikApp::finished);
    rig.main()->hide();
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QSettings(rig.ini, QSettings::IniFormat).contains(QStringLiteral("nastaveni/mesto")));
}

void TestAppWiring::switchClosesTheForecastWindow()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QWidget* forecast = rig.app->views()->window("TForm6");
    QVERIFY(forecast);
    QTest::mouseClick(rig.main()->controls().forecastLink, Qt::LeftButton);
    QTRY_VERIFY(forecast->isVisible());
    rig.server.clearLog();
    QSignalSpy switched(rig.app->shell(), &AppShell::stationSwitched);
    rig.app->shell()->SwitchStation(2);
    QVERIFY(switched.wait(30000) || switched.count() == 1);
    QTRY_VERIFY(!forecast->isVisible());
    // The new station's feed came first; the graphs window fetched the new station's temperature
    // graph, and nothing else was asked for.
    QTRY_COMPARE(rig.server.requestLog(),
                 (QStringList{QStringLiteral("/realtd.txt"), QStringLiteral("/Dteplota.png")}));
}

void TestAppWiring::timersBeforeAndAfterStartUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner"); // the object that does the timer's work
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("runningBefore"); // after the widget's creation, before its start-up
    QTest::addColumn<bool>("runningAfter");  // after the start-up, no window opened
    QTest::newRow("Timer1") << "Timer1" << "shell" << 60000 << false << true;
    QTest::newRow("Timer2") << "Timer2" << "views" << 900000 << false << false;
    QTest::newRow("Timer3") << "Timer3" << "views" << 600000 << true << true;
    QTest::newRow("Timer4") << "Timer4" << "warnings" << 1800000 << true << true;
    QTest::newRow("Timer5") << "Timer5" << "views" << 360000 << false << false;
}

// Each timer belongs to the object that does its work, and exactly one of each name exists.
void TestAppWiring::timersBeforeAndAfterStartUp()
{
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(int, interval);
    QFETCH(bool, runningBefore);
    QFETCH(bool, runningAfter);
    WidgetRig rig;
    const QList<QObject*> owners = {rig.app->shell(), rig.app->views(), rig.app->warnings(), rig.main()};
    const QStringList ownerNames = {QStringLiteral("shell"), QStringLiteral("views"), QStringLiteral("warnings"),
                                    QStringLiteral("main window")};
    QTimer* timer = nullptr;
    for (int i = 0; i < owners.size(); ++i) {
        const QList<QTimer*> found = owners.at(i)->findChildren<QTimer*>(name);
        QCOMPARE(found.size(), ownerNames.at(i) == owner ? 1 : 0);
        if (!found.isEmpty())
            timer = found.first();
    }
    QVERIFY(timer);
    QCOMPARE(timer->interval(), interval);
    QCOMPARE(timer->isActive(), runningBefore);
    QVERIFY(rig.start());
    QCOMPARE(timer->isActive(), runningAfter);
}

void TestAppWiring::warningsTimerReadsTheBulletin()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    rig.server.clearLog();
    QVERIFY(QMetaObject::invokeMethod(rig.app->warnings()->timer(), "timeout"));
    QTRY_VERIFY(rig.server.requestLog().contains(BulletinPath));
    // Timer1's tick is the minute refresh: the four offered feeds.
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    rig.server.clearLog();
    QSignalSpy minute(rig.app->shell(), &AppShell::minuteRefreshDone);
    QVERIFY(QMetaObject::invokeMethod(rig.app->shell()->minuteRefreshTimer(), "timeout"));
    QVERIFY(minute.wait(30000) || minute.count() == 1);
    QCOMPARE(rig.server.requestLog().size(), 4);
}

void TestAppWiring::wKeyMovesTheOpenWindows()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QWidget* warnings = rig.app->warnings()->window();
    QTest::mouseClick(rig.main()->controls().warningsLink, Qt::LeftButton);
    QTRY_VERIFY(warnings->isVisible());
    warnings->move(400, 300);
    rig.main()->move(300, 300);
    // The ALADIN, radar and forecast windows have places of their own.
    struct Placed
    {
        const char* name;
        QPoint place;
    };
    const Placed views[] = {{"TfrmAladin", {130, 130}}, {"TForm9", {160, 160}}, {"TForm6", {190, 190}}};
    for (const Placed& v : views) {
        QWidget* w = rig.app->views()->window(v.name);
        QVERIFY2(w, v.name);
        w->move(-2000, 3000);
    }
    QTest::keyRelease(rig.main(), Qt::Key_W);
    QCOMPARE(rig.main()->pos(), QPoint(100, 100));
    QCOMPARE(warnings->pos(), QPoint(220, 220));
    for (const Placed& v : views)
        QCOMPARE(rig.app->views()->window(v.name)->pos(), v.place);
}

void TestAppWiring::forecastDownloadFailureShowsTheErrorImage()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    QVERIFY(rig.main()->controls().commErrorPicture->isHidden());
    StandinFault fault;
    fault.kind = StandinFault::Kind::Status;
    fault.status = 404;
    rig.server.setFault(ForecastMeteogramPath(0), fault);
    QTest::mouseClick(rig.main()->controls().forecastLink, Qt::LeftButton);
    QTRY_VERIFY(!rig.main()->controls().commErrorPicture->isHidden());
    QVERIFY(!rig.app->views()->window("TForm6")->isVisible());
}

void TestAppWiring::showingAgainRefreshesOnce()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    rig.main()->hide();
    rig.server.clearLog();
    rig.app->showMainWindow(); // what a second start or a tray click does
    QVERIFY(rig.main()->isVisible());
    QTRY_VERIFY(!rig.app->shell()->feedQueue().isBusy());
    QTRY_COMPARE(rig.server.requestLog(), QStringList{QStringLiteral("/realtime.txt")});
    // A repaint alone downloads nothing.
    rig.server.clearLog();
    rig.main()->repaint();
    rig.main()->update();
    QVERIFY(rig.probe()); // the update's events have run
    QVERIFY(!rig.app->shell()->feedQueue().isBusy());
    QCOMPARE(rig.server.requestLog(), QStringList{StandinRig::ProbePath});
}

void TestAppWiring::applicationSetUpLeavesCaptionsAlone()
{
    const QString testName = QCoreApplication::applicationName();
    VetrnikApp::setUpApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Vetrnik"));
    // The desktop entry's file name, without ".desktop".
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Vetrnik"));
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    QVERIFY(!QApplication::windowIcon().isNull());
    // No display name of its own: the platform would append it to every window caption. Without
    // one, the display name follows the application name.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(testName);
}

void TestAppWiring::endingLeavesTheOpenWindowsAlone()
{
    WidgetRig rig;
    QVERIFY(rig.start());
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    // The warnings window is open when the user closes the main window.
    QWidget* warnings = rig.app->warnings()->window();
    QTest::mouseClick(rig.main()->controls().warningsLink, Qt::LeftButton);
    QTRY_VERIFY(warnings->isVisible());
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    QVERIFY(Settings(rig.ini).acknowledgedIssued().isEmpty());

    // Ended the way the program ends it, from a running application event loop.
    rig.app->exitApplicationWhenFinished();
    QTimer::singleShot(0, rig.main(), [&rig] { rig.main()->close(); });
    QTimer guard; // only against a loop that never ends
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    const int rc = QCoreApplication::exec();
    guard.stop();
    QCOMPARE(rc, 0);

    // The exit steps ran; the warnings window was not closed, so its bulletin stays unacknowledged.
    QSettings ini(rig.ini, QSettings::IniFormat);
    QVERIFY(ini.contains(QStringLiteral("nastaveni/mesto")));
    QVERIFY(ini.contains(QStringLiteral("poziceV/x")));
    QVERIFY(warnings->isVisible());
    QVERIFY(Settings(rig.ini).acknowledgedIssued().isEmpty());
}

// The stored issue time of the last bulletin read reaches the warnings' alert test: the same
// bulletin again leaves "Výstrahy" gray, another one turns it red.
void TestAppWiring::acknowledgedBulletinReadAtStartup_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("color");
    QTest::newRow("nothing stored") << QString() << QColor(255, 0, 0);
    QTest::newRow("an older bulletin") << QStringLiteral("05.03.2026  09:00:00") << QColor(255, 0, 0);
    QTest::newRow("this bulletin") << QStringLiteral("05.03.2026  12:00:00") << QColor(128, 128, 128);
}

void TestAppWiring::acknowledgedBulletinReadAtStartup()
{
    QFETCH(QString, stored);
    QFETCH(QColor, color);
    WidgetRig rig;
    if (!stored.isEmpty())
        QVERIFY(Settings(rig.ini).setAcknowledgedIssued(stored));
    QVERIFY(rig.start());
    QTRY_VERIFY(rig.server.requestLog().contains(BulletinPath));
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    QCOMPARE(rig.main()->controls().warningsLink->textColor(), color);
    QVERIFY(rig.main()->controls().commErrorPicture->isHidden());
}

void TestAppWiring::bulletinFailureShowsTheErrorImage()
{
    WidgetRig rig;
    StandinFault fault;
    fault.kind = StandinFault::Kind::Status;
    fault.status = 500;
    rig.server.setFault(BulletinPath, fault);
    QVERIFY(rig.start());
    QVERIFY(rig.main()->controls().commErrorPicture->isHidden()); // the station downloads went well
    QTRY_VERIFY(rig.server.requestLog().contains(BulletinPath));
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    QVERIFY(!rig.main()->controls().commErrorPicture->isHidden());
}

// The summer-time offset read at start-up chooses the ALADIN run: at 13:20 of a summer day the
// standard-time hour is 12, so the newest run is 06 (with offset 0 the search would start at 12).
void TestAppWiring::summerTimeOffsetReachesTheAladinRun()
{
    Clock::setFixed(QDateTime(QDate(2026, 7, 15), QTime(13, 20, 0)));
    WidgetRig rig;
    QVERIFY(rig.start());
    QCOMPARE(rig.app->shell()->SummerTimeOffset(), 1);
    QTRY_VERIFY(!rig.app->warnings()->isBusy());
    rig.server.clearLog();
    emit rig.main()->aladinClicked();
    QTRY_VERIFY(rig.app->views()->window("TfrmAladin")->isVisible());
    const QString data = QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/");
    QCOMPARE(rig.server.requestLog(),
             (QStringList{data + "2026071506/483.png", data + "2026071506/483.png"}));
}

VETRNIK_TEST_MAIN(TestAppWiring)
#include "test_app_wiring.moc"
