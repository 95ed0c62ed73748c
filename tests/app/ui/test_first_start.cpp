// The first start that reads no data is never a dead end: one plain line where the readings would
// be names the data server that does not answer, with "Vlastní stanice…" and "Ukázka"; the line goes
// with the first good reading.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/mainwindow.h"
#include "app/ui/ownstationswindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "refusingport.h"
#include "standinrig.h"
#include "warnings/ui/warningsmodule.h"
#include "widgets/controls.h"
#include "widgets/resources.h"
#include "testmain.h"

class TestFirstStart : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { InitVetrnikResources(); }
    void cleanup() { Clock::reset(); }
    void deadServerLineAndItsLinks();
};

void TestFirstStart::deadServerLineAndItsLinks()
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    RefusingPort dead;
    QVERIFY(dead.isBound());
    StandinRig rig([&](Settings& s) { s.setServerHost(Server::Data, dead.httpUrl()); });
    rig.requireStarted();
    VetrnikApp app(rig.closeSettings());
    int demos = 0;
    app.shell()->setDemoStarter([&] { ++demos; });
    MainWindow* main = app.mainWindow();
    QVERIFY(!main->isFirstStartNoticeShown());
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    QTRY_VERIFY(main->isFirstStartNoticeShown());
    QCOMPARE(main->firstStartNoticeText(),
             QStringLiteral("Data stanic se nepodařilo načíst: server %1 neodpovídá. Zadejte vlastní "
                            "stanici, nebo si prohlédněte ukázku.")
                 .arg(dead.httpUrl()));
    // The communication-error picture shows as well.
    QVERIFY(!main->controls().commErrorPicture->isHidden());

    auto* demoLink = main->findChild<Label*>(QStringLiteral("firstStartDemoLink"));
    auto* ownLink = main->findChild<Label*>(QStringLiteral("firstStartOwnLink"));
    QVERIFY(demoLink && ownLink);
    QCOMPARE(demoLink->text(), QStringLiteral("Ukázka"));
    QCOMPARE(ownLink->text(), QStringLiteral("Vlastní stanice…"));
    QTest::mouseClick(demoLink, Qt::LeftButton);
    QCOMPARE(demos, 1);
    QTest::mouseClick(ownLink, Qt::LeftButton);
    QVERIFY(app.shell()->ownStationsWindow() && app.shell()->ownStationsWindow()->isVisible());
    app.shell()->ownStationsWindow()->hide();

    // The server answers again: the first good reading takes the line away.
    Settings(rig.ini).setServerHost(Server::Data, rig.server.httpUrl().toString());
    QSignalSpy refreshed(app.shell(), &AppShell::minuteRefreshDone);
    app.shell()->refreshNow();
    QVERIFY(refreshed.wait(30000) || refreshed.count() == 1);
    QVERIFY(!main->isFirstStartNoticeShown());
    // A later failure does not bring it back: data have been read in this run.
    Settings(rig.ini).setServerHost(Server::Data, dead.httpUrl());
    app.shell()->refreshNow();
    QVERIFY(refreshed.wait(30000) || refreshed.count() == 2);
    QVERIFY(!main->isFirstStartNoticeShown());
    QTRY_VERIFY(!app.warnings()->isBusy());
}

VETRNIK_TEST_MAIN(TestFirstStart)
#include "test_first_start.moc"
