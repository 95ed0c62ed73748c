// Every picture window filled from the stand-in, grabbed as the user would see it. Each grab must
// show the downloaded picture where the image control draws it. With VETRNIK_SCREENSHOTS set to a
// folder, the grabs are also written there as PNG files to look at.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/clock.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "standinrig.h"
#include "views/ui/viewsmodule.h"
#include "views/ui/viewwindows.h"
#include "viewtoggle.h"
#include "widgets/imageview.h"
#include "widgets/pictures.h"
#include "testmain.h"

namespace {
constexpr int WaitMs = 20000;

// Share of the pixels of image inside rect that differ from colour.
double shareNotOf(const QImage& image, const QRect& rect, QRgb colour)
{
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return 0.0;
    qint64 differing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            differing += (image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF);
    }
    return double(differing) / double(r.width() * r.height());
}
} // namespace

class TestViewsScreens : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void windowShowsDownloadedPicture_data();
    void windowShowsDownloadedPicture();
    void helpWindow();
    void radarPlaceholderAnimates();

  private:
    void save(const QImage& grab, const QString& name);

    std::unique_ptr<StandinRig> rig;
    std::unique_ptr<WebAccess> web;
    int station = 0;
    std::unique_ptr<ViewsModule> module;
};

void TestViewsScreens::init()
{
    Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(14, 40)));
    rig = std::make_unique<StandinRig>();
    QVERIFY(rig->started);
    web = std::make_unique<WebAccess>();
    ViewsModule::Hooks hooks;
    hooks.selectedStation = [this] { return station; };
    hooks.summerTimeOffset = [] { return 0; };
    module = std::make_unique<ViewsModule>(*web, *rig->settings, hooks);
}

void TestViewsScreens::cleanup()
{
    module.reset();
    web.reset();
    rig.reset();
    Clock::reset();
}

void TestViewsScreens::save(const QImage& grab, const QString& name)
{
    const QString folder = qEnvironmentVariable("VETRNIK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(grab.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TestViewsScreens::windowShowsDownloadedPicture_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("file");
    QTest::newRow("radar") << QByteArray("TForm9") << 0 << "radar";
    QTest::newRow("cloudiness") << QByteArray("TForm11") << 0 << "cloudiness";
    QTest::newRow("map") << QByteArray("TForm10") << 0 << "map";
    QTest::newRow("ALADIN") << QByteArray("TfrmAladin") << 0 << "aladin";
    QTest::newRow("forecast") << QByteArray("TForm6") << 3 << "forecast";
    QTest::newRow("graphs") << QByteArray("TForm3") << 0 << "graphs";
}

void TestViewsScreens::windowShowsDownloadedPicture()
{
    QFETCH(QByteArray, window);
    QFETCH(int, station);
    QFETCH(QString, file);
    this->station = station;
    QWidget* w = module->window(window.constData());
    auto* image = w->findChild<ImageView*>(QStringLiteral("Image1"));
    QVERIFY(image);
    ToggleWindow(*module, window);
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!module->isBusy(), WaitMs);
    QVERIFY(image->hasPicture());
    if (window == "TForm9")
        QVERIFY(rig->server.requestLog().contains(
            QStringLiteral("/files/portal/docs/meteo/rad/mobile/ra6_30min.gif")));

    const QImage grab = w->grab().toImage();
    QCOMPARE(grab.size(), w->size());
    // The picture is drawn from the control's top-left corner and covers a real part of the window.
    const QRect drawn(image->mapTo(w, image->pictureRect().topLeft()), image->pictureRect().size());
    QVERIFY(!drawn.isEmpty());
    QVERIFY(drawn.width() * drawn.height() * 4 >= qMin(grab.width() * grab.height(), 4 * 120 * 90));
    const QRgb background = w->palette().color(QPalette::Window).rgb();
    QVERIFY2(shareNotOf(grab, drawn, background) > 0.5, "the picture area shows the background");
    if (window == "TForm10") {
        auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), QStringLiteral("14:30"));
        QVERIFY(label->isVisible());
    }
    save(grab, file);
}

void TestViewsScreens::helpWindow()
{
    QWidget* help = module->window("TForm4");
    module->toggleHelp();
    QVERIFY(help->isVisible());
    QCOMPARE(help->size(), QSize(527, 340));
    const QImage grab = help->grab().toImage();
    // The tray picture sits at 8, 8 as drawn.
    const QImage tray = HelpWindow::TrayHintPicture();
    QCOMPARE(tray.size(), QSize(376, 76));
    QCOMPARE(grab.copy(QRect(QPoint(8, 8), tray.size())).convertToFormat(QImage::Format_RGB32),
             tray.convertToFormat(QImage::Format_RGB32));
    // The icon in the picture is the widget's own tray icon, not a look-alike: every opaque pixel
    // of the icon is in the picture.
    const QImage icon = Pictures::AppIconPixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb want = icon.pixel(x, y);
            if (qAlpha(want) != 255)
                continue;
            ++opaque;
            QCOMPARE(QColor(tray.pixel(274 + x, 53 + y)), QColor(want));
        }
    }
    QVERIFY(opaque > 100);
    // Every text lies inside the window.
    for (QLabel* label : help->findChildren<QLabel*>())
        QVERIFY2(help->rect().contains(label->geometry()), qPrintable(label->text()));
    save(grab, QStringLiteral("help"));
}

void TestViewsScreens::radarPlaceholderAnimates()
{
    // Before any download the radar window plays its built-in animation, but only while the
    // window is shown: hidden, it holds a frame and sets no timer.
    QWidget* radar = module->window("TForm9");
    auto* image = radar->findChild<ImageView*>(QStringLiteral("Image1"));
    QMovie* movie = image->movie();
    QVERIFY(movie);
    QVERIFY(!radar->isVisible());
    QVERIFY(movie->state() != QMovie::Running);
    QVERIFY(image->hasPicture());
    radar->show();
    QCOMPARE(movie->state(), QMovie::Running);
    radar->hide();
    QCOMPARE(movie->state(), QMovie::Paused);
    radar->show();
    QCOMPARE(movie->state(), QMovie::Running);
    radar->hide();
    QCOMPARE(movie->frameCount(), 24);
    QVERIFY(movie->jumpToFrame(0));
    const QImage first = movie->currentImage();
    QVERIFY(movie->jumpToFrame(12));
    const QImage middle = movie->currentImage();
    QCOMPARE(first.size(), QSize(160, 120));
    QVERIFY(first != middle);
    radar->show();
    save(radar->grab().toImage(), QStringLiteral("radar-placeholder"));
    radar->hide();
}

VETRNIK_TEST_MAIN(TestViewsScreens)
#include "test_views_screens.moc"
