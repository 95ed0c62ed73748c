// The new-warnings announcement of the warnings module against the stand-in's bulletin variants:
// once per new issue time, none without listed warnings, none while the window is open, none for
// an acknowledged bulletin; and the notification's click opens the window.
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/clock.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningswindow.h"
#include "warningsrig.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {
// A summer morning; the stand-in's bulletin is issued at the full hour before.
const QDateTime kMoment(QDate(2026, 7, 10), QTime(9, 30, 0));
const QString kIssued = QStringLiteral("10.07.2026  09:00:00");

struct Rig : WarningsRig
{
    std::unique_ptr<QSignalSpy> notices;

    explicit Rig(const QString& variant = QString()) : WarningsRig(kMoment, variant)
    {
        notices = std::make_unique<QSignalSpy>(module.get(), &WarningsModule::newWarnings);
    }
    void start(const QString& acknowledged = QString())
    {
        module->start(acknowledged);
        QTRY_VERIFY(!module->isBusy());
    }
    void tick()
    {
        module->timerTick();
        QTRY_VERIFY(!module->isBusy());
    }
};
} // namespace

class TestWarningNotification : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { InitVetrnikResources(); }
    void atStartup_data();
    void atStartup();
    void oncePerIssueTime();
    void noneWhileTheWindowIsOpen();
    void noneAfterAcknowledgement();
    void clickOpensTheWindow();
};

void TestWarningNotification::atStartup_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("text"); // empty: no notification
    QTest::newRow("realistic: the extreme rain")
        << QString() << "Trvalý déšť – extrémní stupeň, od 15:00 do 11.7. 15:00";
    QTest::newRow("no warning") << "none" << QString();
    QTest::newRow("english only") << "english-only" << QString();
    QTest::newRow("minor") << "minor" << QString();
    QTest::newRow("expired") << "expired" << QString();
    QTest::newRow("future") << "future"
                            << " – vysoký stupeň, od 11.7. 9:00 do 11.7. 21:00";
    QTest::newRow("unknown") << "unknown"
                             << " – neznámý stupeň, do ";
    QTest::newRow("no expiry") << "no-expires"
                               << " – nízký stupeň, do odvolání";
}

void TestWarningNotification::atStartup()
{
    QFETCH(QString, variant);
    QFETCH(QString, text);
    Rig rig(variant);
    rig.start();
    if (text.isEmpty()) {
        QCOMPARE(rig.notices->count(), 0);
        return;
    }
    QCOMPARE(rig.notices->count(), 1);
    const QString notice = rig.notices->at(0).at(0).toString();
    QVERIFY2(notice.contains(text), qPrintable(notice));
}

void TestWarningNotification::oncePerIssueTime()
{
    Rig rig;
    rig.start();
    QCOMPARE(rig.notices->count(), 1);
    // The same bulletin at the next ticks: nothing more, though the label stays red.
    rig.tick();
    rig.tick();
    QCOMPARE(rig.notices->count(), 1);
    // A new issue time: once more.
    Clock::setFixed(kMoment.addSecs(2 * 3600));
    rig.tick();
    QCOMPARE(rig.notices->count(), 2);
    rig.tick();
    QCOMPARE(rig.notices->count(), 2);
}

void TestWarningNotification::noneWhileTheWindowIsOpen()
{
    Rig rig;
    rig.settings->setAcknowledgedIssued(kIssued);
    rig.start(kIssued);
    rig.module->labelClicked();
    QTRY_VERIFY(rig.module->window()->isVisible());
    QTRY_VERIFY(!rig.module->isBusy());
    // A new bulletin arrives while the user looks at the window.
    Clock::setFixed(kMoment.addSecs(2 * 3600));
    rig.tick();
    QCOMPARE(rig.notices->count(), 0);
}

void TestWarningNotification::noneAfterAcknowledgement()
{
    Rig rig;
    rig.settings->setAcknowledgedIssued(kIssued);
    rig.start(kIssued);
    rig.tick();
    QCOMPARE(rig.notices->count(), 0);

    // A newer bulletin, seen and closed before the next tick: acknowledged, nothing announced.
    Clock::setFixed(kMoment.addSecs(2 * 3600));
    rig.module->labelClicked();
    QTRY_VERIFY(rig.module->window()->isVisible());
    QTRY_VERIFY(!rig.module->isBusy());
    rig.module->labelClicked();
    QCOMPARE(rig.settings->acknowledgedIssued(), QStringLiteral("10.07.2026  11:00:00"));
    rig.tick();
    QCOMPARE(rig.notices->count(), 0);
}

void TestWarningNotification::clickOpensTheWindow()
{
    Rig rig;
    rig.start();
    QCOMPARE(rig.notices->count(), 1);
    QVERIFY(!rig.module->window()->isVisible());
    rig.module->openWindow();
    QTRY_VERIFY(rig.module->window()->isVisible());
    QTRY_VERIFY(!rig.module->isBusy());
    // A second click while it is open leaves it open.
    rig.module->openWindow();
    QVERIFY(rig.module->window()->isVisible());
    QVERIFY(!rig.module->isBusy());
}

VETRNIK_TEST_MAIN(TestWarningNotification)
#include "test_warning_notification.moc"
