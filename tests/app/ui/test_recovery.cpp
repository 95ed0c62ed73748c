// Catching up after sleep or a network drop: a jump of the wall clock runs one minute refresh and
// one refetch of the open picture windows; a burst of reachability reports runs one catch-up.
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/feedqueue.h"
#include "app/ui/recovery.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "core/settings.h"
#include "standinserver.h"
#include "testsupport.h"
#include "views/addresses.h"
#include "views/ui/viewsmodule.h"
#include "warnings/ui/warningsmodule.h"
#include "widgets/resources.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));
const QString kFeed = QStringLiteral("/realtime.txt");
} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }
    void clockJump_data();
    void clockJump();
    void reachabilityBurst();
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
    ScratchFolder scratch;
    StandinServer server;
    QVERIFY(server.start(0, -1));
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    {
        Settings s(ini);
        QVERIFY(s.catchUpAfterSleep()); // the default
        for (Server sv : {Server::Data, Server::Chmu, Server::MapPortal, Server::ForecastService})
            s.setServerHost(sv, server.httpUrl().toString());
        if (!option)
            s.setCatchUpAfterSleep(false);
    }
    VetrnikApp app(ini);
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    QCOMPARE(app.recovery()->isStarted(), option);
    if (!option)
        return;
    app.views()->toggleRadar();
    QTRY_VERIFY(!app.views()->isBusy() && !app.warnings()->isBusy() && !app.shell()->feedQueue().isBusy());
    const QString radar = RadarPicturePath;
    const qsizetype radarBefore = server.requestLog().count(radar);
    const qsizetype feedBefore = server.requestLog().count(kFeed);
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
    QCOMPARE(server.requestLog().count(radar), radarBefore + 1);
    QCOMPARE(server.requestLog().count(kFeed), feedBefore + 1);
    // A second jump within 10 s: no second catch-up.
    Clock::setFixed(kNoon.addSecs(7200));
    app.recovery()->checkClocks();
    QTest::qWait(300);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(server.requestLog().count(radar), radarBefore + 1);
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

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
