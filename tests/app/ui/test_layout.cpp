// Every label of every window fits its text and no two visible labels' texts overlap, measured from
// the glyphs' ink (accents and carons included), not from the font's line height; every button's,
// check box's and radio button's text fits the room its style leaves it. Run twice by
// CTest: with the bundled Tahoma, and with VETRNIK_SYSTEM_FONTS_ONLY=1, where the bundled font is
// not registered and the windows fall back to whatever the system has (DejaVu Sans here).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <functional>
#include <memory>

#include "app/ui/appshell.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/settings.h"
#include "standinrig.h"
#include "views/ui/viewsmodule.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/controls.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {

struct Ink
{
    const QLabel* label;
    QRect inWindow; // the text's ink in the window's coordinates
};

// Where the label's text puts ink, in the label's coordinates and past its edges: the text drawn
// as QLabel draws plain text (QStyle::drawItemText: the label's alignment, wrapping and contents
// rectangle) onto a canvas larger than the label, with nothing clipped, and the painted pixels
// read back. Accents, carons, descenders and side bearings count where they really fall; an
// estimate from the font's glyph rectangles errs by a pixel or two either way.
QRect TextInk(const QLabel* label)
{
    const int spare = 2 * QFontMetrics(label->font()).height() + 8;
    const QRect area =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    QImage canvas(label->size() + QSize(2 * spare, 2 * spare), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        painter.drawText(area.translated(spare, spare), flags, label->text());
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.translated(-spare, -spare);
}

// The visible text labels of a window.
QList<const QLabel*> TextLabels(const QWidget* window)
{
    QList<const QLabel*> labels;
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        if (l->isVisibleTo(window) && !l->text().trimmed().isEmpty() && l->pixmap().isNull() &&
            l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()))
            labels.append(l);
    }
    return labels;
}

// The visible push buttons, check boxes and radio buttons of a window that carry a text.
QList<const QAbstractButton*> TextButtons(const QWidget* window)
{
    QList<const QAbstractButton*> buttons;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const bool kind = qobject_cast<const QPushButton*>(b) || qobject_cast<const QCheckBox*>(b) ||
                          qobject_cast<const QRadioButton*>(b);
        if (kind && b->isVisibleTo(window) && !b->text().trimmed().isEmpty())
            buttons.append(b);
    }
    return buttons;
}

// The room the button's style gives its text (beside the box or the indicator, inside the frame),
// in the button's coordinates.
QRect ButtonTextRoom(const QAbstractButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    return b->style()->subElementRect(element, &option, b);
}

// Where a widget paints anything (its own background left out), in its coordinates.
QRect PaintedRect(const QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<QWidget*>(w)->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                painted |= QRect(x, y, 1, 1);
        }
    }
    return painted;
}

// What a widget paints (its own background left out), as a picture of the window's size with the
// widget at its place: what is transparent there holds none of its ink.
QImage InkInWindow(const QWidget* w, const QWidget* window)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<QWidget*>(w)->render(&image, w->mapTo(window, QPoint(0, 0)), QRegion(),
                                    QWidget::DrawChildren);
    return image;
}

// The first pixel within `where` that both pictures paint, or an invalid point. Two texts whose
// ink rectangles overlap collide only where their glyphs do: the descent of "(%)" above a reading
// that starts further left is no collision.
QPoint FirstSharedInk(const QImage& a, const QImage& b, const QRect& where)
{
    const QRect area = where & a.rect() & b.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(a.pixel(x, y)) > 0 && qAlpha(b.pixel(x, y)) > 0)
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

// What the visible drawn pictures, buttons and lamps of a window paint, in the window's
// coordinates: a text must not run into them either (a reading and its trend arrow).
QList<std::pair<const QWidget*, QRect>> DrawnControls(const QWidget* window)
{
    QList<std::pair<const QWidget*, QRect>> pictures;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const bool picture = qobject_cast<const PaintBox*>(w) || qobject_cast<const Picture*>(w) ||
                             qobject_cast<const LedLamp*>(w) || qobject_cast<const HyperButton*>(w);
        const QRect painted = picture && w->isVisibleTo(window) ? PaintedRect(w) : QRect();
        if (!painted.isEmpty())
            pictures.append({w, painted.translated(w->mapTo(window, QPoint(0, 0)))});
    }
    return pictures;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void labelsFitTheirTexts_data();
    void labelsFitTheirTexts();
    void bundledFontsStoredUncompressed();

  private:
    std::unique_ptr<StandinRig> m_rig;
    std::unique_ptr<VetrnikApp> m_app;
    std::unique_ptr<LoadingWindow> m_loading;
};

// The bundled fonts are registered from the program's own data, which needs them stored as they
// are: a compressed one would be unpacked into a copy on the heap.
void TestLayout::bundledFontsStoredUncompressed()
{
#ifdef VETRNIK_BUNDLED_TAHOMA
    for (const char* file : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf"}) {
        const QResource resource(QString::fromLatin1(file));
        QVERIFY2(resource.isValid(), file);
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    }
#else
    QSKIP("this build bundles no Tahoma");
#endif
}

void TestLayout::initTestCase()
{
    const bool systemFontsOnly = qEnvironmentVariableIntValue("VETRNIK_SYSTEM_FONTS_ONLY") == 1;
    if (systemFontsOnly)
        SkipBundledTahoma();
    InitVetrnikResources();
    if (systemFontsOnly) {
        QVERIFY(!UsingBundledTahoma());
        if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) // the windows take a substitute
            QVERIFY(QFontInfo(DesignFont(11)).family() != QStringLiteral("Tahoma"));
    } else {
        QCOMPARE(QFontInfo(DesignFont(11)).family(), QStringLiteral("Tahoma")); // bundled or own
    }
    m_rig = std::make_unique<StandinRig>();
    QVERIFY(m_rig->scratch.dir.isValid());
    QVERIFY(m_rig->started);
    m_rig->server.setVersionText(QStringLiteral("3,01")); // the new-version picture and its label too
    m_app = std::make_unique<VetrnikApp>(m_rig->closeSettings());
    QSignalSpy started(m_app->shell(), &AppShell::started);
    m_app->start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    m_loading = std::make_unique<LoadingWindow>();
}

void TestLayout::cleanupTestCase()
{
    m_loading.reset();
    m_app.reset();
    m_rig.reset();
}

void TestLayout::labelsFitTheirTexts_data()
{
    QTest::addColumn<std::function<QWidget*(VetrnikApp&, LoadingWindow&)>>("open");
    using Open = std::function<QWidget*(VetrnikApp&, LoadingWindow&)>;
    auto view = [](const QByteArray& name, bool toggle = true) {
        return Open([name, toggle](VetrnikApp& app, LoadingWindow&) {
            if (toggle)
                app.views()->toggle(name);
            return app.views()->window(name.constData());
        });
    };
    QTest::newRow("main window, collapsed") << Open([](VetrnikApp& app, LoadingWindow&) -> QWidget* {
        app.mainWindow()->show();
        return app.mainWindow();
    });
    QTest::newRow("main window, expanded") << Open([](VetrnikApp& app, LoadingWindow&) -> QWidget* {
        app.mainWindow()->show();
        app.mainWindow()->togglePanel();
        return app.mainWindow();
    });
    QTest::newRow("loading") << Open([](VetrnikApp&, LoadingWindow& loading) -> QWidget* {
        loading.showCentred();
        return &loading;
    });
    QTest::newRow("settings") << Open([](VetrnikApp& app, LoadingWindow&) -> QWidget* {
        app.settingsWindow()->show();
        return app.settingsWindow();
    });
    QTest::newRow("help") << view("TForm4");
    // The picture windows with a text, opened through their links: the graphs' buttons and period
    // choice, the map's time stamp. The forecast, radar, cloudiness and ALADIN windows show a
    // picture and no text at all: nothing of theirs can fit or overlap.
    QTest::newRow("graphs") << view("TForm3");
    QTest::newRow("map") << view("TForm10");
    QTest::newRow("warnings") << Open([](VetrnikApp& app, LoadingWindow&) -> QWidget* {
        app.warnings()->labelClicked();
        return app.warnings()->window();
    });
}

void TestLayout::labelsFitTheirTexts()
{
    QFETCH(std::function<QWidget*(VetrnikApp&, LoadingWindow&)>, open);
    QWidget* window = open(*m_app, *m_loading);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 10000);
    // Let the window's downloads finish, so that it shows what it shows to a user.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->shell()->feedQueue().isBusy() && !m_app->views()->isBusy() &&
                                 !m_app->warnings()->isBusy(),
                             30000);
    const QList<const QLabel*> labels = TextLabels(window);
    const QList<const QAbstractButton*> buttons = TextButtons(window);
    // Every window of the table shows some text to check.
    QVERIFY(!labels.isEmpty() || !buttons.isEmpty());

    // A button's text fits the room its style leaves for it.
    for (const QAbstractButton* b : buttons) {
        const QRect room = ButtonTextRoom(b);
        const QFontMetrics metrics(b->font());
        const int needed = metrics.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        QVERIFY2(needed <= room.width() && metrics.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 \"%2\": text %3x%4 in room %5x%6")
                                .arg(b->objectName(), b->text())
                                .arg(needed)
                                .arg(metrics.height())
                                .arg(room.width())
                                .arg(room.height())));
    }

    QList<Ink> inks;
    for (const QLabel* label : labels) {
        const QRect ink = TextInk(label);
        const QString what = QStringLiteral("%1 \"%2\": text ink %3,%4 %5x%6 in a %7x%8 label")
                                 .arg(label->objectName(), label->text())
                                 .arg(ink.x())
                                 .arg(ink.y())
                                 .arg(ink.width())
                                 .arg(ink.height())
                                 .arg(label->width())
                                 .arg(label->height());
        QVERIFY2(label->rect().contains(ink), qPrintable(what));
        // Nothing that holds the label cuts the text either.
        for (const QWidget* w = label; w != window; w = w->parentWidget()) {
            const QRect inParent = QRect(label->mapTo(w->parentWidget(), ink.topLeft()), ink.size());
            QVERIFY2(w->parentWidget()->rect().contains(inParent),
                     qPrintable(what + QStringLiteral(", cut by ") + w->parentWidget()->objectName()));
        }
        inks.append({label, QRect(label->mapTo(window, ink.topLeft()), ink.size())});
    }
    const auto pictures = DrawnControls(window);
    for (const Ink& ink : inks) {
        for (const auto& [picture, place] : pictures) {
            // A text set on a picture by design (the rain gauge's reading) is no collision.
            const QPoint origin = ink.label->mapTo(window, ink.label->contentsRect().topLeft());
            if (QRect(picture->mapTo(window, QPoint(0, 0)), picture->size()).contains(origin))
                continue;
            if (!ink.inWindow.intersects(place))
                continue;
            const QPoint shared =
                FirstSharedInk(InkInWindow(ink.label, window), InkInWindow(picture, window), ink.inWindow & place);
            QVERIFY2(
                shared.x() < 0,
                qPrintable(QStringLiteral("\"%1\" (%2, ink from %3,%4 to %5,%6) runs into %7 (painted from "
                                          "%8,%9)")
                               .arg(ink.label->text(), ink.label->objectName())
                               .arg(ink.inWindow.left())
                               .arg(ink.inWindow.top())
                               .arg(ink.inWindow.right())
                               .arg(ink.inWindow.bottom())
                               .arg(picture->objectName())
                               .arg(place.left())
                               .arg(place.top())));
        }
    }
    for (int i = 0; i < inks.size(); ++i) {
        for (int j = i + 1; j < inks.size(); ++j) {
            const QRect both = inks[i].inWindow & inks[j].inWindow;
            if (both.isEmpty())
                continue;
            const QPoint shared = FirstSharedInk(InkInWindow(inks[i].label, window),
                                                 InkInWindow(inks[j].label, window), both);
            QVERIFY2(shared.x() < 0,
                     qPrintable(QStringLiteral("\"%1\" (%2) and \"%3\" (%4) overlap at %5,%6")
                                    .arg(inks[i].label->text(), inks[i].label->objectName(),
                                         inks[j].label->text(), inks[j].label->objectName())
                                    .arg(shared.x())
                                    .arg(shared.y())));
        }
    }
}

VETRNIK_TEST_MAIN(TestLayout)
#include "test_layout.moc"
