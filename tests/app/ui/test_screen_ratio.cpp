// Drawn pictures on a desktop with two screens of different device pixel ratios: a window moved to
// the other screen has every drawn picture drawn again at that screen's ratio. Runs on the offscreen
// platform with two simulated screens (tests/two-screens.json, set by CTest): "ratio1" at 1 and
// "ratio2" at 2, side by side.
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/ui/mainwindow.h"
#include "views/ui/viewwindows.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"
#include "widgets/resources.h"
#include "widgets/screenratio.h"
#include "testmain.h"

namespace {
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

template <typename W> WindowMaker make()
{
    return [] { return std::unique_ptr<QWidget>(new W); };
}

QScreen* screenWithRatio(qreal ratio)
{
    for (QScreen* s : QGuiApplication::screens())
        if (qFuzzyCompare(s->devicePixelRatio(), ratio))
            return s;
    return nullptr;
}

// One drawn picture of a window as it is shown now, with the name of the control that shows it.
struct Drawn
{
    QString name;
    QPixmap picture;
};

// Every drawn picture a window holds: the picture controls' pixmaps, the picture buttons' pictures,
// and what the paint boxes and warning icon boxes paint now. Hidden controls count as well: they
// show their picture when they appear.
QList<Drawn> drawnPictures(QWidget* window)
{
    QList<Drawn> all;
    for (Picture* p : window->findChildren<Picture*>()) {
        // The control shows the picture it holds.
        if (p->pixmap().cacheKey() != p->picture().cacheKey())
            all << Drawn{p->objectName() + QStringLiteral(" (shown pixmap differs)"), QPixmap()};
        all << Drawn{p->objectName(), p->pixmap()};
    }
    for (HyperButton* b : window->findChildren<HyperButton*>()) {
        if (b->iconSize() != b->picture().deviceIndependentSize().toSize())
            all << Drawn{b->objectName() + QStringLiteral(" (icon size)"), QPixmap()};
        all << Drawn{b->objectName(), b->picture()};
    }
    for (PaintBox* b : window->findChildren<PaintBox*>())
        all << Drawn{b->objectName(), b->shownPicture()};
    for (WarningIconBox* b : window->findChildren<WarningIconBox*>())
        all << Drawn{b->objectName(), b->shownPicture()};
    return all;
}

// Moves a shown window onto screen and waits until the platform puts it there.
bool moveOnto(QWidget* window, QScreen* screen)
{
    window->move(screen->geometry().topLeft() + QPoint(40, 40));
    return QTest::qWaitFor([&] { return window->windowHandle()->screen() == screen; });
}
} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class TestScreenRatio : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void picturesFollowTheScreen_data();
    void picturesFollowTheScreen();
    void pictureFollowsItsNewWindow();
    void watchReportsEachNewRatio();
};

void TestScreenRatio::initTestCase()
{
    InitVetrnikResources();
    QVERIFY2(
        screenWithRatio(1.0) && screenWithRatio(2.0),
        "needs two screens with ratios 1 and 2: QT_QPA_PLATFORM=offscreen:configfile=tests/two-screens.json");
}

void TestScreenRatio::picturesFollowTheScreen_data()
{
    QTest::addColumn<WindowMaker>("maker");
    QTest::addColumn<int>("pictures"); // how many drawn pictures the window holds
    // Forecast, radar, cloudiness, map, ALADIN and graphs windows show downloaded pictures only, the
    // loading and settings windows none.
    QTest::newRow("main") << make<MainWindow>() << 12;
    QTest::newRow("help") << make<HelpWindow>() << 1;
    QTest::newRow("warnings") << make<WarningsWindow>() << 6;
}

void TestScreenRatio::picturesFollowTheScreen()
{
    QFETCH(WindowMaker, maker);
    QFETCH(int, pictures);
    QScreen* one = screenWithRatio(1.0);
    QScreen* two = screenWithRatio(2.0);
    const std::unique_ptr<QWidget> window = maker();
    // Something to paint in every paint box and icon box.
    for (PaintBox* b : window->findChildren<PaintBox*>())
        b->showPicture(1);
    for (WarningIconBox* b : window->findChildren<WarningIconBox*>())
        b->setLevel(2);
    window->move(one->geometry().topLeft() + QPoint(40, 40));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowHandle()->screen(), one);

    // On the ratio-1 screen each picture has its logical size in pixels.
    QHash<QString, QSize> logical;
    const QList<Drawn> atOne = drawnPictures(window.get());
    QCOMPARE(atOne.size(), pictures);
    for (const Drawn& d : atOne) {
        QVERIFY2(!d.picture.isNull(), qPrintable(d.name));
        QVERIFY2(qFuzzyCompare(d.picture.devicePixelRatio(), 1.0),
                 qPrintable(QStringLiteral("%1 at %2").arg(d.name).arg(d.picture.devicePixelRatio())));
        logical.insert(d.name, d.picture.size());
    }

    // Moved onto the ratio-2 screen: twice the pixels, ratio 2, and drawn at that size rather than
    // the ratio-1 picture scaled up.
    QVERIFY(moveOnto(window.get(), two));
    QCOMPARE(window->devicePixelRatioF(), 2.0);
    const QList<Drawn> atTwo = drawnPictures(window.get());
    QCOMPARE(atTwo.size(), pictures);
    for (const Drawn& d : atTwo) {
        QVERIFY2(!d.picture.isNull(), qPrintable(d.name));
        QVERIFY2(qFuzzyCompare(d.picture.devicePixelRatio(), 2.0),
                 qPrintable(QStringLiteral("%1 at %2").arg(d.name).arg(d.picture.devicePixelRatio())));
        QCOMPARE(d.picture.size(), logical.value(d.name) * 2);
        QCOMPARE(d.picture.deviceIndependentSize().toSize(), logical.value(d.name));
        const auto before =
            std::find_if(atOne.begin(), atOne.end(), [&](const Drawn& o) { return o.name == d.name; });
        QVERIFY(before != atOne.end());
        const QImage upscaled =
            before->picture.toImage().scaled(d.picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY2(d.picture.toImage().convertToFormat(upscaled.format()) != upscaled,
                 qPrintable(d.name + QStringLiteral(": the ratio-1 picture scaled up")));
    }

    // And back: the logical size in pixels again, at ratio 1.
    QVERIFY(moveOnto(window.get(), one));
    QCOMPARE(window->devicePixelRatioF(), 1.0);
    const QList<Drawn> back = drawnPictures(window.get());
    QCOMPARE(back.size(), pictures);
    for (const Drawn& d : back) {
        QVERIFY2(qFuzzyCompare(d.picture.devicePixelRatio(), 1.0),
                 qPrintable(QStringLiteral("%1 at %2").arg(d.name).arg(d.picture.devicePixelRatio())));
        QCOMPARE(d.picture.size(), logical.value(d.name));
    }
}

// A picture control moved into a window on the other screen is drawn at that screen's ratio.
void TestScreenRatio::pictureFollowsItsNewWindow()
{
    QWidget first, second;
    first.resize(100, 100);
    second.resize(100, 100);
    first.move(screenWithRatio(1.0)->geometry().topLeft() + QPoint(40, 40));
    second.move(screenWithRatio(2.0)->geometry().topLeft() + QPoint(40, 40));
    auto* picture = new Picture(&first, "Image1", QRect(0, 0, 22, 22), Pictures::Sun);
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.windowHandle()->screen(), screenWithRatio(2.0));
    QCOMPARE(picture->pixmap().devicePixelRatio(), 1.0);

    picture->setParent(&second);
    picture->show();
    QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(picture->pixmap().size(), QSize(44, 44));
}

// A window's watch reports each new ratio once, with the ratio, as the window moves between the
// screens; a move within a screen reports nothing.
void TestScreenRatio::watchReportsEachNewRatio()
{
    QScreen* one = screenWithRatio(1.0);
    QScreen* two = screenWithRatio(2.0);
    QWidget window;
    window.resize(100, 100);
    window.move(one->geometry().topLeft() + QPoint(40, 40));
    ScreenRatioWatch* watch = ScreenRatioWatch::of(&window);
    QCOMPARE(ScreenRatioWatch::of(&window), watch); // one per window
    QSignalSpy reported(watch, &ScreenRatioWatch::ratioChanged);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(watch->ratio(), 1.0);
    QCOMPARE(reported.size(), 0);

    QVERIFY(moveOnto(&window, two));
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).toReal(), 2.0);
    QCOMPARE(watch->ratio(), 2.0);

    window.move(two->geometry().topLeft() + QPoint(200, 200));
    QTRY_COMPARE(window.pos(), two->geometry().topLeft() + QPoint(200, 200));
    QCOMPARE(reported.size(), 1);

    QVERIFY(moveOnto(&window, one));
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.at(1).at(0).toReal(), 1.0);
    QCOMPARE(watch->ratio(), 1.0);
}

VETRNIK_TEST_MAIN(TestScreenRatio)
#include "test_screen_ratio.moc"
