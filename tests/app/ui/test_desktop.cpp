// The widget on a real desktop: the designed colours under a dark system palette.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/autostart.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/settings.h"
#include "drawingmatch.h"
#include "testsupport.h"
#include "views/picturewindows.h"
#include "views/ui/viewwindows.h"
#include "warnings/ui/warningspictures.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;
using PictureAt = std::function<QPixmap(qreal)>;

template <typename W> WindowMaker make()
{
    return [] { return std::unique_ptr<QWidget>(new W); };
}

// The relative luminance and contrast ratio of the Web Content Accessibility Guidelines.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A typical dark scheme (Fusion's dark colours): light text on dark grey.
QPalette darkPalette()
{
    QPalette p;
    const QColor dark(53, 53, 53), darker(35, 35, 35), light(230, 230, 230);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, dark);
        p.setColor(g, QPalette::WindowText, light);
        p.setColor(g, QPalette::Base, darker);
        p.setColor(g, QPalette::AlternateBase, dark);
        p.setColor(g, QPalette::Text, light);
        p.setColor(g, QPalette::Button, dark);
        p.setColor(g, QPalette::ButtonText, light);
        p.setColor(g, QPalette::Light, QColor(80, 80, 80));
        p.setColor(g, QPalette::Midlight, QColor(70, 70, 70));
        p.setColor(g, QPalette::Mid, QColor(45, 45, 45));
        p.setColor(g, QPalette::Dark, QColor(25, 25, 25));
        p.setColor(g, QPalette::Shadow, Qt::black);
        p.setColor(g, QPalette::ToolTipBase, darker);
        p.setColor(g, QPalette::ToolTipText, light);
    }
    return p;
}

// The colour the widget's text is drawn in: labels and the check box, radio button and group box
// captions in the window text colour, push buttons in the button text colour.
QColor textColour(const QWidget* w)
{
    if (qobject_cast<const QPushButton*>(w))
        return w->palette().color(QPalette::ButtonText);
    if (qobject_cast<const QLabel*>(w))
        return w->palette().color(w->foregroundRole());
    return w->palette().color(QPalette::WindowText);
}

QString shownText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return QString();
}

// The colour behind a widget's text as drawn: the commonest colour of its place in the window.
QColor backgroundColour(const QImage& window, const QRect& place)
{
    QHash<QRgb, int> counts;
    const QRect r = place.intersected(window.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[window.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}
} // namespace

Q_DECLARE_METATYPE(WindowMaker)
Q_DECLARE_METATYPE(PictureAt)

class TestDesktop : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void appIconLoadsNoImagePlugin();
    void darkPaletteKeepsDesignedText_data();
    void darkPaletteKeepsDesignedText();
    void picturesAtDoubleRatio_data();
    void picturesAtDoubleRatio();
    void iconFileSizes();
    void drawingComparison_data();
    void drawingComparison();
    void startAtLoginBox();
    void startAtLoginRowPlace();
};

void TestDesktop::initTestCase()
{
    InitVetrnikResources();
    ApplyHintSettings();
}

#ifdef Q_OS_LINUX
namespace {
// The image plugins (imageformats/*) this process has mapped, from /proc/self/maps.
QStringList MappedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no /proc/self/maps>")};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0 && !plugins.contains(QString::fromUtf8(line.mid(at))))
            plugins << QString::fromUtf8(line.mid(at));
    }
    return plugins;
}
} // namespace
#endif

// The application's icon takes its large picture from the resources as PNG (decoded by Qt itself)
// without asking every installed image plugin what the file might be: each one asked is loaded,
// with its libraries, for the life of the process. First of the functions, before any other
// picture is decoded.
void TestDesktop::appIconLoadsNoImagePlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mapped files from /proc/self/maps");
#else
    const QString tiff = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqtiff.so");
    if (!QFile::exists(tiff))
        QSKIP("needs Qt's TIFF image plugin installed (qt6-image-formats-plugins): a plugin that could be loaded");
    QCOMPARE(MappedImagePlugins(), QStringList());
    const QIcon icon = Pictures::AppIcon();
    QVERIFY(icon.availableSizes().contains(QSize(256, 256))); // the resource's picture was read
    QCOMPARE(MappedImagePlugins(), QStringList());
#endif
}

void TestDesktop::darkPaletteKeepsDesignedText_data()
{
    QTest::addColumn<WindowMaker>("maker");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("texts"); // how many texts the window shows at least
    QTest::newRow("main") << make<MainWindow>() << false << 20;
    QTest::newRow("main expanded") << make<MainWindow>() << true << 24;
    QTest::newRow("settings") << make<SettingsWindow>() << false << 10;
    QTest::newRow("loading") << make<LoadingWindow>() << false << 1;
    QTest::newRow("help") << make<HelpWindow>() << false << 5;
    QTest::newRow("graphs") << make<GraphsWindow>() << false << 7;
    QTest::newRow("warnings") << make<WarningsWindow>() << false << 3;
    // Picture windows: no texts, but their designed background all the same.
    for (const PictureWindowRow& row : PictureWindowRows()) {
        if (row.objectName == "TForm3")
            continue; // the graphs window, above, has texts
        QTest::newRow(row.name.constData())
            << WindowMaker([row]() -> std::unique_ptr<QWidget> { return MakePictureWindow(row); }) << false << 0;
    }
}

void TestDesktop::darkPaletteKeepsDesignedText()
{
    QFETCH(WindowMaker, maker);
    QFETCH(bool, expanded);
    QFETCH(int, texts);
    const QPalette system = QApplication::palette();
    QApplication::setPalette(darkPalette());
    const std::unique_ptr<QWidget> window = maker();
    if (expanded)
        static_cast<MainWindow*>(window.get())->togglePanel();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Designed colour pairs that are below 4.5 by design (grey, red and green texts on the cream
    // and the panel yellow): they must be kept exactly as designed.
    const QList<QPair<QColor, QColor>> designedBelow = {
        {DesignColors::Grey, DesignColors::Cream},      {DesignColors::Red, DesignColors::Cream},
        {DesignColors::Green, DesignColors::Cream},     {DesignColors::Grey, DesignColors::PanelYellow},
        {DesignColors::Red, DesignColors::PanelYellow},
    };
    int checked = 0;
    QStringList failures;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString text = shownText(w);
        if (text.trimmed().isEmpty() || !w->isVisibleTo(window.get()))
            continue;
        const QColor fg = textColour(w);
        const QColor bg = backgroundColour(drawn, QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
        const double ratio = contrast(fg, bg);
        ++checked;
        const bool designed = designedBelow.contains(qMakePair(fg.toRgb(), bg.toRgb()));
        if (ratio < 4.5 && !designed)
            failures << QStringLiteral("%1 \"%2\": %3 on %4, contrast %5")
                            .arg(w->objectName(), text.left(30), fg.name(), bg.name())
                            .arg(ratio, 0, 'f', 2);
    }
    // Nowhere does the system's dark window colour show through.
    const QColor ground = backgroundColour(drawn, drawn.rect());
    QApplication::setPalette(system);
    QVERIFY2(ground != darkPalette().color(QPalette::Window), qPrintable(ground.name()));
    QVERIFY2(checked >= texts, qPrintable(QString::number(checked)));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestDesktop::picturesAtDoubleRatio_data()
{
    QTest::addColumn<PictureAt>("picture");
    QTest::addColumn<QSize>("logical");
    using namespace Pictures;
    for (int i = 0; i < ForecastCount - 1; ++i) // the last forecast picture is blank
        QTest::addRow("forecast %d", i)
            << PictureAt([i](qreal r) { return Forecast(i, r); }) << QSize(ForecastSize, ForecastSize);
    for (int i = 0; i < TrendCount; ++i) {
        QTest::addRow("temperature trend %d", i)
            << PictureAt([i](qreal r) { return TemperatureTrend(i, r); }) << QSize(TrendSize, TrendSize);
        QTest::addRow("pressure trend %d", i)
            << PictureAt([i](qreal r) { return PressureTrend(i, r); }) << QSize(TrendSize, TrendSize);
    }
    QTest::newRow("help button") << PictureAt([](qreal r) { return HelpButton(r); }) << QSize(20, 20);
    QTest::newRow("graphs button") << PictureAt([](qreal r) { return GraphsButton(r); }) << QSize(20, 20);
    QTest::newRow("settings button") << PictureAt([](qreal r) { return SettingsButton(r); }) << QSize(20, 20);
    QTest::newRow("web button") << PictureAt([](qreal r) { return WebButton(r); }) << QSize(13, 38);
    QTest::newRow("rain gauge") << PictureAt([](qreal r) { return Rain(r); }) << QSize(32, 32);
    QTest::newRow("windsock") << PictureAt([](qreal r) { return Wind(r); }) << QSize(32, 32);
    QTest::newRow("sun") << PictureAt([](qreal r) { return Sun(r); }) << QSize(22, 22);
    QTest::newRow("communication error")
        << PictureAt([](qreal r) { return CommunicationError(r); }) << QSize(35, 35);
    QTest::newRow("new version") << PictureAt([](qreal r) { return NewVersion(r); }) << QSize(40, 40);
    for (int c = 0; c < 4; ++c)
        for (int level = 0; level < 3; ++level)
            QTest::addRow("warning class %d level %d", c, level)
                << PictureAt([c, level](qreal r) { return WarningsPictures::ClassImage(c, level, r); })
                << QSize(32, 32);
    QTest::newRow("warnings emblem") << PictureAt([](qreal r) { return WarningsPictures::Emblem(r); })
                                     << QSize(41, 34);
    QTest::newRow("outlook symbol") << PictureAt([](qreal r) { return WarningsPictures::OutlookSymbol(r); })
                                    << QSize(30, 30);
}

// At a device pixel ratio of 2 every drawn picture has twice the pixels of its logical size, and is
// drawn at that size: not the 1x picture scaled up.
void TestDesktop::picturesAtDoubleRatio()
{
    QFETCH(PictureAt, picture);
    QFETCH(QSize, logical);
    const QPixmap one = picture(1.0);
    const QPixmap two = picture(2.0);
    QCOMPARE(one.size(), logical);
    QCOMPARE(two.size(), logical * 2);
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(two.deviceIndependentSize().toSize(), logical);
    const QImage upscaled = one.toImage().scaled(logical * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY2(two.toImage().convertToFormat(upscaled.format()) != upscaled, "the 1x picture scaled up");
    // The same picture: scaled back down, it matches the 1x drawing closely.
    const QImage down = two.toImage()
                            .scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    const QImage base = one.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 difference = 0;
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            const QRgb a = base.pixel(x, y), b = down.pixel(x, y);
            difference += qAbs(qAlpha(a) - qAlpha(b));
        }
    QVERIFY2(difference / (base.width() * base.height()) < 40, qPrintable(QString::number(difference)));
}

// The Windows icon file carries the icon at 16, 24, 32, 48, 64 and 256 px, each one readable and
// drawn for its size.
void TestDesktop::iconFileSizes()
{
    const QString path = QFINDTESTDATA("../src/resources/vetrnik.ico");
    QVERIFY(!path.isEmpty());
    QImageReader reader(path, "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(),
                 qPrintable(QStringLiteral("image %1: %2").arg(i).arg(reader.errorString())));
        QCOMPARE(image.width(), image.height());
        sizes << image.width();
        // Drawn for its size, not another size scaled. The file was drawn on another machine, whose
        // antialiasing may round edges differently: the same drawing within rounding.
        const DrawingMatch match = CompareDrawing(image, Pictures::AppIconPixmap(image.width()).toImage());
        QVERIFY2(match.matches(), qPrintable(QStringLiteral("%1 px: %2").arg(image.width()).arg(match.describe())));
    }
    QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 256}));
}

namespace {
// The icon as another CPU may draw it: every antialiased edge pixel (partly covered, or unlike a
// neighbour) rounded `levels` up or down, alternately, in every channel.
QImage roundedElsewhere(const QImage& drawn, int levels)
{
    QImage out = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage in = out;
    int flip = 0;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb p = in.pixel(x, y);
            const bool edge = (qAlpha(p) > 0 && qAlpha(p) < 255) ||
                              (x + 1 < in.width() && in.pixel(x + 1, y) != p) ||
                              (y + 1 < in.height() && in.pixel(x, y + 1) != p);
            if (!edge || qAlpha(p) == 0)
                continue;
            const int d = (flip++ % 2) ? levels : -levels;
            const int a = qBound(1, qAlpha(p) + d, 255);
            auto ch = [&](int v) { return qBound(0, v + d, a); };
            out.setPixel(x, y, qRgba(ch(qRed(p)), ch(qGreen(p)), ch(qBlue(p)), a));
        }
    return out;
}
} // namespace

// The comparison of a stored drawing with a fresh one lets a different rounding pass and catches a
// different drawing.
void TestDesktop::drawingComparison_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matches");
    for (int size : {16, 32, 256}) {
        const QByteArray s = QByteArray::number(size);
        QTest::newRow((s + " same").constData()) << size << QStringLiteral("none") << true;
        QTest::newRow((s + " edges rounded 1 level apart").constData()) << size << QStringLiteral("round1") << true;
        QTest::newRow((s + " edges rounded 4 levels apart").constData()) << size << QStringLiteral("round4") << true;
        QTest::newRow((s + " moved one pixel").constData()) << size << QStringLiteral("moved") << false;
        // Small sizes are drawn for their pixels; at 256 px a drawing at twice the size scaled down
        // is the same drawing.
        if (size < 256)
            QTest::newRow((s + " scaled from twice the size").constData()) << size << QStringLiteral("scaled") << false;
        QTest::newRow((s + " a spot added").constData()) << size << QStringLiteral("spot") << false;
        QTest::newRow((s + " colours shifted").constData()) << size << QStringLiteral("tint") << false;
    }
}

void TestDesktop::drawingComparison()
{
    QFETCH(int, size);
    QFETCH(QString, change);
    QFETCH(bool, matches);
    const QImage drawn = Pictures::AppIconPixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage other = drawn;
    if (change == QLatin1String("round1") || change == QLatin1String("round4")) {
        other = roundedElsewhere(drawn, change == QLatin1String("round1") ? 1 : 4);
        QVERIFY(other != drawn);
    } else if (change == QLatin1String("moved")) {
        other.fill(Qt::transparent);
        QPainter p(&other);
        p.drawImage(1, 0, drawn);
    } else if (change == QLatin1String("scaled")) {
        other = Pictures::AppIconPixmap(size * 2).toImage().scaled(size, size, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
    } else if (change == QLatin1String("spot")) {
        QPainter p(&other);
        const int side = qMax(2, size / 8);
        p.fillRect(QRect(size / 2 - side / 2, size / 2 - side / 2, side, side), QColor(0, 160, 0));
    } else if (change == QLatin1String("tint")) {
        for (int y = 0; y < other.height(); ++y)
            for (int x = 0; x < other.width(); ++x) {
                const QRgb p = other.pixel(x, y);
                other.setPixel(x, y, qRgba(qRed(p), qGreen(p), qMin(qAlpha(p), qBlue(p) + 40), qAlpha(p)));
            }
    }
    const DrawingMatch match = CompareDrawing(other, drawn);
    QVERIFY2(match.matches() == matches, qPrintable(match.describe()));
}

// The settings window's box writes and removes the autostart entry, and shows what the system does.
void TestDesktop::startAtLoginBox()
{
#ifdef Q_OS_WIN
    QSKIP("the box's entry is an XDG autostart file here; Windows keeps the Run key (test_autostart runKey)");
#endif
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    Settings(ini).setServerHost(Server::Data, QStringLiteral("http://127.0.0.1:1"));
    {
        VetrnikApp app(ini); // not started: only its windows and their wiring
        SettingsWindow* window = app.settingsWindow();
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("StartAtLogin"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Spouštět po přihlášení"));
        window->show();
        QVERIFY(!box->isChecked());
        // The profile's own entry, not the default profile's.
        const QString entry = Autostart(QCoreApplication::applicationFilePath(), ini).entryPath();
        QVERIFY(entry.startsWith(config.filePath(QStringLiteral("autostart/org.example.Vetrnik-"))));

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(QFile::exists(entry));
        QVERIFY(box->isChecked());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The running program, with its own profile's settings file.
        QVERIFY(file.readAll().contains(
            Autostart::execLine(QCoreApplication::applicationFilePath(), {QStringLiteral("--settings"), ini})
                .toUtf8()));
        file.close();

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!box->isChecked());

        // Changed outside the widget: the next show reads the system again.
        window->hide();
        QVERIFY(Autostart(QStringLiteral("/usr/bin/vetrnik"), ini).setEnabled(true));
        window->show();
        QVERIFY(box->isChecked());
        window->hide();
        QVERIFY(QFile::remove(entry));
        window->show();
        QVERIFY(!box->isChecked());
        window->hide();
        // Another profile's entry (here the default one's) is not this profile's.
        QVERIFY(Autostart(QStringLiteral("/usr/bin/vetrnik")).setEnabled(true));
        window->show();
        QVERIFY(!box->isChecked());
        window->hide();

        // A refused change: the box stays unticked and its hint says why.
        QVERIFY(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        window->show();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(!box->isChecked());
        QCOMPARE(box->toolTip(), QStringLiteral("Automatické spouštění nelze změnit: složku automatického spouštění nelze zapsat."));
        window->hide();
    }
    qunsetenv("XDG_CONFIG_HOME");
}

// The row sits right under "Vždy navrchu", overlaps nothing and adds nothing to the window's height
// (which grows only by the options rows below the about lines).
void TestDesktop::startAtLoginRowPlace()
{
    SettingsWindow window;
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("StartAtLogin"));
    auto* onTop = window.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    auto* rule = window.findChild<QWidget*>(QStringLiteral("Bevel1"));
    QVERIFY(box && onTop && rule);
    QCOMPARE(box->x(), onTop->x());
    QVERIFY(box->y() > onTop->geometry().bottom());
    QVERIFY2(
        box->geometry().bottom() < rule->y(),
        qPrintable(QStringLiteral("box bottom %1, rule %2").arg(box->geometry().bottom()).arg(rule->y())));
    QVERIFY(box->sizeHint().width() <= box->width());
    QVERIFY(box->geometry().right() < window.width());
    // 313 px as designed, two option rows of 22 px with an 8 px margin, the 30 px button row.
    QCOMPARE(window.size(), QSize(215, 395));
}

VETRNIK_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
