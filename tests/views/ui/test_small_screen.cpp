// The picture windows on a small laptop screen (1366 x 768, see small-screen.json): the ALADIN
// meteogram (designed 829 x 1018) fits the screen and every chart is reached by scrolling.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "core/clock.h"
#include "net/webaccess.h"
#include "standinrig.h"
#include "views/ui/viewsmodule.h"
#include "views/ui/viewwindows.h"
#include "widgets/imageview.h"
#include "widgets/resources.h"
#include "testmain.h"

class TestSmallScreen : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup() { Clock::reset(); }
    void aladinFitsAndScrolls_data();
    void aladinFitsAndScrolls();
};

void TestSmallScreen::initTestCase()
{
    InitVetrnikResources();
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
}

void TestSmallScreen::aladinFitsAndScrolls_data()
{
    // Where the stored position puts the window: at the top, low on the screen (its bottom would
    // be far below the screen's), and off the screen (kept there: the W key brings it back).
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("onScreen");
    QTest::newRow("top left") << QPoint(0, 0) << true;
    QTest::newRow("low on the screen") << QPoint(300, 400) << true;
    QTest::newRow("off the screen") << QPoint(3000, 100) << false;
}

void TestSmallScreen::aladinFitsAndScrolls()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, onScreen);
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    StandinRig rig([&](Settings& s) {
        s.setGeometry(GeometrySections::Aladin, {stored.x(), stored.y(), 0, 0});
    });
    rig.requireStarted();
    WebAccess web;
    ViewsModule::Hooks hooks;
    hooks.selectedStation = [] { return 0; };
    hooks.summerTimeOffset = [] { return 0; };
    ViewsModule module(web, *rig.settings, hooks);
    auto* window = qobject_cast<AladinWindow*>(module.window("TfrmAladin"));
    QVERIFY(window);

    module.toggle("TfrmAladin");
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && window->image()->hasPicture(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!module.isBusy(), 30000);
    const QRect area = window->screen()->availableGeometry();
    const QRect outer = window->frameGeometry();
    QVERIFY2(outer.width() <= area.width() && outer.height() <= area.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(outer.width()).arg(outer.height())));
    if (onScreen)
        QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("at %1, %2").arg(outer.x()).arg(outer.y())));
    else
        QCOMPARE(outer.topLeft(), stored);

    // Every chart is reached: the picture is taller than the window, and scrolled to the end its
    // last row is in view.
    ImageView* image = window->image();
    QScrollArea* scroll = window->scrollArea();
    const int pictureHeight = image->pictureSize().height();
    QVERIFY(pictureHeight > scroll->viewport()->height());
    QScrollBar* bar = scroll->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const QPoint lastRow = image->mapTo(scroll->viewport(), QPoint(0, pictureHeight - 1));
    QVERIFY2(scroll->viewport()->rect().contains(lastRow),
             qPrintable(QStringLiteral("last row at %1 of %2").arg(lastRow.y()).arg(scroll->viewport()->height())));
}

VETRNIK_TEST_MAIN(TestSmallScreen)
#include "test_small_screen.moc"
