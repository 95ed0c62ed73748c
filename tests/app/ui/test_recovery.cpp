// Catching up after sleep or a network drop: a jump of the wall clock runs one minute refresh and
// one refetch of the open picture windows; a burst of reachability reports runs one catch-up.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/feedqueue.h"
#include "app/ui/recovery.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/stations.h"
#include "standinrig.h"
#include "views/addresses.h"
#include "views/ui/viewsmodule.h"
#include "viewtoggle.h"
#include "warnings/ui/warningsmodule.h"
#include "widgets/imageview.h"
#include "widgets/resources.h"
#include "testmain.h"

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <ctime>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));
const QString kFeed = QStringLiteral("/realtime.txt");
// The moment of the catch-up in refetchesOpenWindows: the PC slept an hour.
const QDateTime kWoken = kNoon.addSecs(3600);

// The feeds the catch-up's minute refresh downloads.
bool isFeedPath(const QString& path)
{
    for (int i = 0; IsValidStation(i); ++i) {
        if (path == QLatin1Char('/') + Station(i).feedFile)
            return true;
    }
    return false;
}
} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }
    void clockJump_data();
    void clockJump();
    void refetchesOpenWindows_data();
    void refetchesOpenWindows();
    void reachabilityBurst();
    void clockNotice();
#ifdef Q_OS_LINUX
    void kernelNotice();
#endif
#ifdef Q_OS_WIN
    void windowsMessages_data();
    void windowsMessages();
#endif
};

void TestRecovery::clockJump_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("on (the default)") << true;
    QTest::newRow("off") << false;
}

void TestRecovery::clockJump()
{
    QFETCH(bool, option);
    InitVetrnikResources();
    StandinRig rig;
    QVERIFY(rig.started);
    QVERIFY(rig.settings->catchUpAfterSleep()); // the default
    if (!option)
        rig.settings->setCatchUpAfterSleep(false);
    VetrnikApp app(rig.closeSettings());
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    QCOMPARE(app.recovery()->isStarted(), option);
    if (!option)
        return;
    app.views()->toggle("TForm9");
    QTRY_VERIFY(!app.views()->isBusy() && !app.warnings()->isBusy() && !app.shell()->feedQueue().isBusy());
    const QString radar = RadarPicturePath;
    const qsizetype radarBefore = rig.server.requestLog().count(radar);
    const qsizetype feedBefore = rig.server.requestLog().count(kFeed);
    QVERIFY(radarBefore >= 1);

    QSignalSpy refreshed(app.shell(), &AppShell::minuteRefreshDone);
    // Clocks in step: nothing.
    app.recovery()->checkClocks();
    QCOMPARE(refreshed.count(), 0);
    // The PC slept an hour: the wall clock jumped, the monotonic clock did not.
    Clock::setFixed(kNoon.addSecs(3600));
    app.recovery()->checkClocks();
    QVERIFY(refreshed.wait(30000) || refreshed.count() == 1);
    QTRY_VERIFY(!app.views()->isBusy());
    QCOMPARE(rig.server.requestLog().count(radar), radarBefore + 1);
    QCOMPARE(rig.server.requestLog().count(kFeed), feedBefore + 1);
    // A second jump within 10 s: no second catch-up. The catch-up is decided, and told, within
    // checkClocks(): nothing is told, nothing is refreshed.
    QSignalSpy catchUps(app.recovery(), &Recovery::catchUp);
    Clock::setFixed(kNoon.addSecs(7200));
    app.recovery()->checkClocks();
    QCOMPARE(catchUps.count(), 0);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(rig.server.requestLog().count(radar), radarBefore + 1);
}

void TestRecovery::refetchesOpenWindows_data()
{
    QTest::addColumn<QString>("window");       // objectName of the window opened by its toggle
    QTest::addColumn<bool>("open");            // left open for the catch-up, or closed again before it
    QTest::addColumn<QStringList>("requests"); // all it requests besides the feeds
    QTest::addColumn<bool>("still");           // a still picture, replaced by the refetch

    const QDate day = kWoken.date();
    const struct
    {
        const char* name;
        const char* window;
        QStringList requests;
        bool still;
    } windows[] = {
        {"radar", "TForm9", {RadarPicturePath}, false},
        {"cloudiness", "TForm11", {SatellitePicturePath}, false},
        {"map", "TForm10", {TemperatureMapPath(TemperatureMapSlot(kWoken.time()))}, true},
        {"graphs", "TForm3", {GraphPath(0, 1, 0)}, true},
        {"forecast", "TForm6", {ForecastMeteogramPath(0)}, true},
        // 13:00 in winter: run 12 is not out yet (404), run 06 answers and is downloaded.
        {"ALADIN",
         "TfrmAladin",
         {AladinMeteogramPath(day, QStringLiteral("12"), 483),
          AladinMeteogramPath(day, QStringLiteral("06"), 483),
          AladinMeteogramPath(day, QStringLiteral("06"), 483)},
         true},
    };
    for (const auto& w : windows) {
        QTest::addRow("%s open", w.name) << QString::fromLatin1(w.window) << true << w.requests << w.still;
        QTest::addRow("%s closed", w.name)
            << QString::fromLatin1(w.window) << false << QStringList() << w.still;
    }
}

void TestRecovery::refetchesOpenWindows()
{
    QFETCH(QString, window);
    QFETCH(bool, open);
    QFETCH(QStringList, requests);
    QFETCH(bool, still);
    InitVetrnikResources();
    StandinRig rig;
    QVERIFY(rig.started);
    VetrnikApp app(rig.closeSettings());
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    QVERIFY(app.recovery()->isStarted());
    ViewsModule* views = app.views();
    auto idle = [&] {
        return !views->isBusy() && !app.warnings()->isBusy() && !app.shell()->feedQueue().isBusy();
    };
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
    // The radar window fetches from start-up (Timer3) until it is first hidden; the picture windows
    // start closed.
    const QStringList all = {QStringLiteral("TForm9"),  QStringLiteral("TForm11"),
                             QStringLiteral("TForm10"), QStringLiteral("TForm3"),
                             QStringLiteral("TForm6"),  QStringLiteral("TfrmAladin")};
    for (const QString& name : all)
        QVERIFY2(!views->window(name.toLatin1().constData())->isVisible(), qPrintable(name));

    QWidget* w = views->window(window.toLatin1().constData());
    QVERIFY(w);
    ToggleWindow(*views, window.toLatin1());
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
    // Only this window stays open (the radar toggle opened its partner too); a closed one is
    // closed through its close box after it has shown its picture.
    for (const QString& name : all) {
        QWidget* other = views->window(name.toLatin1().constData());
        if (other->isVisible() && (other != w || !open))
            QVERIFY(other->close());
    }
    QCOMPARE(w->isVisible(), open);
    auto* image = w->findChild<ImageView*>(QStringLiteral("Image1"));
    QVERIFY(image);
    QVERIFY(image->hasPicture());
    // Moved and resized by the user: the catch-up keeps both.
    if (open) {
        w->move(w->pos() + QPoint(37, 23));
        w->resize(w->size() + QSize(11, 7));
    }
    const QPoint pos = w->pos();
    const QSize size = w->size();
    const qint64 pictureBefore = image->currentImage().cacheKey();
    const QWidget* active = QApplication::activeWindow();
    const qsizetype logBefore = rig.server.requestLog().size();

    QSignalSpy refreshed(app.shell(), &AppShell::minuteRefreshDone);
    Clock::setFixed(kWoken);
    app.recovery()->checkClocks();
    QVERIFY(refreshed.wait(30000) || refreshed.count() == 1);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
    // Let whatever else the catch-up queued run too, so that a late request would be seen.
    QVERIFY(rig.probe());
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);

    QStringList made;
    for (const QString& path : rig.server.requestLog().mid(logBefore)) {
        if (!isFeedPath(path) && path != StandinRig::ProbePath)
            made << path;
    }
    QCOMPARE(made, requests);
    for (const QString& name : all) {
        QWidget* other = views->window(name.toLatin1().constData());
        QCOMPARE(other->isVisible(), open && other == w);
    }
    QCOMPARE(w->pos(), pos);
    QCOMPARE(w->size(), size);
    QCOMPARE(QApplication::activeWindow(), active);
    if (open && still)
        QVERIFY(image->currentImage().cacheKey() != pictureBefore);
    else if (still)
        QCOMPARE(image->currentImage().cacheKey(), pictureBefore);
}

void TestRecovery::reachabilityBurst()
{
    Recovery r;
    QSignalSpy catchUps(&r, &Recovery::catchUp);
    r.reachabilityChanged(true); // still reachable: no change
    QCOMPARE(catchUps.count(), 0);
    for (int i = 0; i < 4; ++i) {
        r.reachabilityChanged(false);
        r.reachabilityChanged(true);
    }
    QCOMPARE(catchUps.count(), 1);
}

// A notice of the platform that the clock jumped reads both clocks at once, without waiting for the
// check; with such notices the check runs once a minute only.
void TestRecovery::clockNotice()
{
    Recovery r;
    QSignalSpy catchUps(&r, &Recovery::catchUp);
    r.start();
#if defined(Q_OS_LINUX) || defined(Q_OS_WIN)
    QVERIFY(r.hearsClockNotices());
    QCOMPARE(r.checkIntervalMs(), 60000);
#else
    QVERIFY(!r.hearsClockNotices());
    QCOMPARE(r.checkIntervalMs(), 15000);
#endif
    emit r.clockNotice()->clockChanged(); // clocks in step: no catch-up
    QCOMPARE(catchUps.count(), 0);
    Clock::setFixed(kNoon.addSecs(3600)); // the PC slept an hour
    emit r.clockNotice()->clockChanged();
    QCOMPARE(catchUps.count(), 1);
}

#ifdef Q_OS_LINUX
// The kernel's notice, twice (the timer is armed again after each): the real-time clock is set to
// the time it shows, which moves it back by the microseconds between reading and setting. Needs
// the right to set the clock (root, as in CI); skipped without it.
void TestRecovery::kernelNotice()
{
    ClockNotice notice;
    QVERIFY(notice.start());
    QSignalSpy notices(&notice, &ClockNotice::clockChanged);
    for (int round = 1; round <= 2; ++round) {
        timespec now{};
        QCOMPARE(clock_gettime(CLOCK_REALTIME, &now), 0);
        if (clock_settime(CLOCK_REALTIME, &now) != 0) {
            if (errno == EPERM)
                QSKIP("setting the clock needs CAP_SYS_TIME");
            QFAIL("clock_settime failed");
        }
        QTRY_COMPARE(notices.count(), round);
    }
}
#endif

#ifdef Q_OS_WIN
void TestRecovery::windowsMessages_data()
{
    QTest::addColumn<uint>("message");
    QTest::addColumn<qulonglong>("wParam");
    QTest::addColumn<bool>("notice");
    QTest::newRow("clock set") << uint(WM_TIMECHANGE) << qulonglong(0) << true;
    QTest::newRow("resumed") << uint(WM_POWERBROADCAST) << qulonglong(PBT_APMRESUMEAUTOMATIC) << true;
    QTest::newRow("resumed by the user") << uint(WM_POWERBROADCAST) << qulonglong(PBT_APMRESUMESUSPEND) << true;
    QTest::newRow("going to sleep") << uint(WM_POWERBROADCAST) << qulonglong(PBT_APMSUSPEND) << false;
    QTest::newRow("power source") << uint(WM_POWERBROADCAST) << qulonglong(PBT_APMPOWERSTATUSCHANGE) << false;
}

// The messages Windows sends to the top-level windows reach the notice: handed to the native event
// filters as Qt's window procedure hands them, and, with the Windows platform plugin, sent to a real
// top-level window (the tests run offscreen, where windows have no handle of their own).
void TestRecovery::windowsMessages()
{
    QFETCH(uint, message);
    QFETCH(qulonglong, wParam);
    QFETCH(bool, notice);
    Recovery r;
    r.start();
    QVERIFY(r.hearsClockNotices());
    QSignalSpy notices(r.clockNotice(), &ClockNotice::clockChanged);

    MSG msg{};
    msg.message = message;
    msg.wParam = WPARAM(wParam);
    qintptr result = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QVERIFY(dispatcher);
    QVERIFY(!dispatcher->filterNativeEvent("windows_generic_MSG", &msg, &result)); // never swallowed
    // The notice is queued from the window procedure: delivered by the posted events.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(notices.count(), notice ? 1 : 0);
    // The same message from the message queue is not one a window was sent: no notice.
    QVERIFY(!dispatcher->filterNativeEvent("windows_dispatcher_MSG", &msg, &result));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(notices.count(), notice ? 1 : 0);

    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SendMessageW(reinterpret_cast<HWND>(window.winId()), message, WPARAM(wParam), 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(notices.count(), notice ? 2 : 0);
}
#endif

VETRNIK_TEST_MAIN(TestRecovery)
#include "test_recovery.moc"
