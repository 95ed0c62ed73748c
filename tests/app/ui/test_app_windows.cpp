// The shell's windows as designed: every control of the main window at its place with its font
// height, colour and hint; the station panel bar; the keys; the loading and settings windows.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "core/stations.h"
#include "views/picturewindows.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"
#include "widgets/resources.h"
#include "testmain.h"

// Builds the shell's windows one by one, without the AppShell that joins them, and compares them
// with the design and with the behaviour expected of clicks, keys and hints. Where a method has a
// partner ending in _data, the partner fills a table and the method runs once per row, with fresh
// windows each time, so no state passes between rows through them. Signals are watched with spies
// set up before the click or key that should send them. The application's style and hint palette
// are shared by the whole run: ApplyHintSettings() changes them in the last two tests, and they
// stay changed from there on.
class TestAppWindows : public QObject
{
    Q_OBJECT
  private slots:
    // Runs once, ahead of the other tests, because the pictures sit in a static library whose
    // resources have to be registered before a window or an icon asks for them.
    void initTestCase() { InitVetrnikResources(); }
    void mainWindowControls_data();
    void mainWindowControls();
    void links_data();
    void links();
    void controlsHiddenAtDesign();
    void panelBar();
    void capitalAccentsDrawn_data();
    void capitalAccentsDrawn();
    void keys();
    void linkClicksReachTheirSignals_data();
    void linkClicksReachTheirSignals();
    void pictureRowsMeetTheMainWindow_data();
    void pictureRowsMeetTheMainWindow();
    void errorImageAboveVersionImage();
    void rainReadingsAboveTheGauge();
    void settingsWindow();
    void settingsWindowMarksLastEntryBeyondList();
    void loadingWindow();
    void iconFromResources();
    void designFontIsTahoma_data();
    void designFontIsTahoma();
    void hintSettings();
    void hintDisplayTimeInEveryWindow_data();
    void hintDisplayTimeInEveryWindow();
};

namespace {
// Where a control's text starts: a label's box may reach left of and above its text by the pixels
// a glyph's ink needs there (FitToText); the text keeps the designed place.
QPoint DesignedPlace(const QWidget* control)
{
    // For a label at (14, 6) whose contents start 2 px in on both axes the result is (16, 8), the
    // place the table would hold. Other widgets have no such offset and give their plain position.
    const auto* label = qobject_cast<const QLabel*>(control);
    return label ? label->pos() + label->contentsRect().topLeft() : control->pos();
}

const QColor kBlack(0, 0, 0), kRed(255, 0, 0), kBlue(0, 0, 255), kMaroon(128, 0, 0), kNavy(0, 0, 128),
    kGrey(128, 128, 128), kGreen(0, 128, 0);
} // namespace

// One row per control. The tables hold the designed numbers themselves, so a control that is
// moved, recoloured or given another hint has to be changed here too.
void TestAppWindows::mainWindowControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size"); // empty: sized by its text
    QTest::addColumn<int>("pixels"); // font height, 0: not a text control
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("color"); // invalid: not checked
    QTest::addColumn<QString>("hint");
    // The name serves twice, as the row's tag in the test output and as the object name the
    // control is looked up by.
    auto row = [](const char* name, QPoint p, QSize s, int px, bool bold, QColor c, const QString& hint) {
        QTest::newRow(name) << QString::fromLatin1(name) << p << s << px << bold << c << hint;
    };
    // A default QSize is (-1, -1), which isEmpty() reports as empty, so the size check is skipped.
    // The box of such a label follows from the metrics of its font and has no fixed number to
    // compare with.
    const QSize text;
    row("Label2", {16, 8}, text, 15, true, kMaroon, QString());
    row("Label1", {15, 27}, {54, 23}, 19, false, kRed, QStringLiteral("Aktuální teplota"));
    // A picture has no font or text colour to check: 0 pixels skips the three font checks and a
    // default QColor, which is invalid, skips the colour.
    row("PaintBox2", {60, 32}, {21, 17}, 0, false, QColor(), QStringLiteral("teplotní trend"));
    row("Label7", {80, 27}, text, 12, false, kRed, QStringLiteral("maximální teplota"));
    row("Label8", {80, 41}, text, 12, false, kBlue, QStringLiteral("minimální teplota"));
    row("Label14", {126, 11}, text, 11, false, kGrey, QStringLiteral("Průměrná teplota"));
    row("Label10", {114, 27}, text, 12, true, kMaroon, QStringLiteral("Průměrná teplota"));
    row("Label13", {165, 11}, text, 11, false, kGrey, QStringLiteral("Rosný bod"));
    row("lRB", {157, 27}, text, 12, true, kMaroon, QStringLiteral("Rosný bod"));
    row("Label22", {200, 11}, text, 11, false, kGrey, QStringLiteral("Pocitová teplota (°C)"));
    row("lpocit", {194, 27}, text, 12, true, kRed, QStringLiteral("Pocitová teplota (°C)"));
    row("Bevel4", {6, 55}, {218, 2}, 0, false, QColor(), QString());
    row("Label3", {16, 60}, text, 15, true, kMaroon, QString());
    row("Label4", {16, 75}, {54, 23}, 19, false, kBlue, QString());
    row("Label16", {76, 82}, text, 11, false, kBlue, QStringLiteral("absolutní vlhkost (gram/m3)"));
    row("PaintBox1", {127, 60}, {35, 35}, 0, false, QColor(), QStringLiteral("Krátkodobá předpověď"));
    row("Image3", {158, 62}, {32, 32}, 0, false, QColor(), QStringLiteral("srážky (mm/h)"));
    row("Label19", {165, 88}, text, 11, false, kBlue, QStringLiteral("srážky (mm/h)"));
    row("Label20", {162, 100}, text, 13, true, kNavy, QStringLiteral("srážky (mm/den)"));
    row("Image4", {194, 65}, {32, 32}, 0, false, QColor(), QStringLiteral("vítr (km/h)"));
    row("lvitr", {198, 88}, text, 13, true, kBlack, QString());
    row("Label11", {200, 103}, text, 11, false, kNavy, QStringLiteral("vítr (km/h)"));
    row("Bevel3", {8, 115}, {216, 2}, 0, false, QColor(), QString());
    row("Label6", {16, 126}, text, 15, true, kMaroon, QString());
    row("Label5", {16, 145}, {54, 23}, 19, false, kGreen, QString());
    row("PaintBox3", {76, 147}, {18, 18}, 0, false, QColor(), QString());
    row("lvychodS", {112, 130}, text, 11, false, kGrey, QStringLiteral("Východ slunce"));
    row("Image2", {140, 126}, {22, 22}, 0, false, QColor(), QStringLiteral("Východ / Západ slunce"));
    row("lzapadS", {164, 130}, text, 11, false, kGrey, QStringLiteral("Západ slunce"));
    row("Vykricnik", {10, 167}, {5, 16}, 13, true, kRed, QString());
    row("Label9", {10, 180}, text, 11, false, kBlack, QStringLiteral("Poslední aktualizace"));
    row("VrHyperButton3", {60, 171}, {22, 22}, 0, false, QColor(), QStringLiteral("nápověda"));
    row("hbbtnImportExcel2", {88, 171}, {22, 22}, 0, false, QColor(), QStringLiteral("zobraz grafy"));
    row("VrHyperButton1", {116, 171}, {22, 22}, 0, false, QColor(), QStringLiteral("nastavení"));
    row("VrHyperButton2", {144, 153}, {15, 40}, 0, false, QColor(), QStringLiteral("web meteostanice"));
    // This 35 px square lies wholly inside the 40 px square of the next row: columns 165 to 199
    // within 165 to 204, rows 161 to 195 within 156 to 195. Moving either changes what
    // errorImageAboveVersionImage() relies on.
    row("Image1", {165, 161}, {35, 35}, 0, false, QColor(),
        QStringLiteral("CHYBA KOMUNIKACE : Nepovedlo se navázat spojení."));
    row("Image5", {165, 156}, {40, 40}, 0, false, QColor(), QString());
}

// Looks one control up by its object name and checks it against its row. The window is never shown
// here, which is enough for geometry, fonts, palette and hints.
void TestAppWindows::mainWindowControls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, color);
    QFETCH(QString, hint);
    MainWindow w;
    // findChild() finds hidden controls as well, so those that appear later, such as the rain
    // group, are held to their designed place too.
    QWidget* control = w.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // pos() counts from the parent, so the table's places are window coordinates just as long as
    // the control is a direct child of the window.
    QCOMPARE(control->parentWidget(), &w);
    QCOMPARE(DesignedPlace(control), place);
    if (!size.isEmpty())
        QCOMPARE(control->size(), size);
    if (pixels) {
        // QFont gives back the family that was asked for, even where the system would draw another
        // one. Whether Tahoma is really drawn is the matter of designFontIsTahoma().
        QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(control->font().pixelSize(), pixels);
        QCOMPARE(control->font().bold(), bold);
    }
    if (color.isValid())
        QCOMPARE(control->palette().color(QPalette::WindowText), color);
    // Compared for an empty hint too, so a control without one in the table must not gain one
    // unnoticed. The display time below, in milliseconds, matters just where there is a hint.
    QCOMPARE(control->toolTip(), hint);
    if (!hint.isEmpty())
        QCOMPARE(control->toolTipDuration(), 6000);
}

// The six text links sit in two lines of three, at heights 202 and 221.
void TestAppWindows::links_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    // QTest stores a char literal as a QString read from UTF-8, so it fits the QString columns and
    // keeps its accents.
    QTest::newRow("Label21") << "Label21" << QPoint(8, 202) << "Předpověď";
    QTest::newRow("Label12") << "Label12" << QPoint(92, 202) << "Výstrahy";
    QTest::newRow("Label15") << "Label15" << QPoint(150, 202) << "RADAR";
    QTest::newRow("Label17") << "Label17" << QPoint(8, 221) << "Teplotní mapa";
    QTest::newRow("labAladin") << "labAladin" << QPoint(95, 221) << "Aladin";
    QTest::newRow("Label18") << "Label18" << QPoint(149, 221) << "Rekord";
}

// What makes a label a link here is its look: bold, underlined, grey, with the hand cursor. Where
// a click on it leads is checked in linkClicksReachTheirSignals().
void TestAppWindows::links()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    MainWindow w;
    auto* link = w.findChild<Label*>(name);
    QVERIFY(link);
    QCOMPARE(DesignedPlace(link), place);
    QCOMPARE(link->text(), text);
    QCOMPARE(link->font().pixelSize(), 11);
    QVERIFY(link->font().bold());
    QVERIFY(link->font().underline());
    QCOMPARE(link->textColor(), kGrey);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
}

// The state of the main window before any reading has arrived, followed by its frame, size and
// colour.
void TestAppWindows::controlsHiddenAtDesign()
{
    MainWindow w;
    // Needed for both lists below: isVisible() is false for every child of a window that isn't
    // shown, so the hidden ones would pass without proving anything and the shown ones would fail.
    w.show();
    const MainWindow::Controls& c = w.controls();
    // Hidden at design: the rain group, the warning mark, both status pictures, the station rows.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{c.rainPicture, c.rainRateLabel, c.rainTodayLabel, c.staleMark,
                                         c.commErrorPicture, c.newVersionPicture, c.rows[0], c.rows[4]})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    for (QWidget* shown : std::initializer_list<QWidget*>{c.windPicture, c.windUnitLabel, c.windSpeedLabel,
                                                          c.lastUpdateLabel, c.stationPanelBar})
        QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
    // The designed placeholder, which stands until a real time is set.
    QCOMPARE(c.lastUpdateLabel->text(), QStringLiteral("23:59:59"));
    QCOMPARE(w.objectName(), QStringLiteral("TForm1"));
    QCOMPARE(w.size(), QSize(232, 291));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(255, 240, 178));
    // A normal top-level window (it has the application's taskbar button), framed like a tool
    // window: caption and close box only.
    QCOMPARE(w.windowType(), Qt::Window);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.isAlwaysOnTop());
    // The switch must leave the window type and the close box as they were; a change of flags that
    // replaced the whole set would lose them.
    w.setAlwaysOnTop(true);
    QCOMPARE(w.windowType(), Qt::Window);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

// Takes the panel through closed, open, closed and open again by clicks on its bar, as a user
// would.
void TestAppWindows::panelBar()
{
    MainWindow w;
    w.show();
    const MainWindow::Controls& c = w.controls();
    // The panel's top stays at 257 and its height sets the window's: 257 + 34 = 291 closed, 257 +
    // 175 = 432 open.
    QCOMPARE(c.stationPanel->geometry(), QRect(0, 257, 232, 34));
    QCOMPARE(c.stationPanelBar->text(), QStringLiteral("Z O B R A Z I T   S T A N I C E"));
    QTest::mouseClick(c.stationPanelBar, Qt::LeftButton);
    QCOMPARE(w.height(), 432);
    QCOMPARE(c.stationPanel->geometry(), QRect(0, 257, 232, 175));
    QCOMPARE(c.stationPanelBar->text(), QStringLiteral("S K R Ý T   S T A N I C E"));
    // The caption keeps its box in the bar: moved up by the capital's accent, the accent would be
    // cut away by the bar's edge.
    QCOMPARE(c.stationPanelBar->pos(), QPoint(1, 1));
    QVERIFY(c.stationPanel->rect().contains(c.stationPanelBar->geometry()));
    for (int i = 0; i < 4; ++i)
        QVERIFY(c.rows[i]->isVisible());
    // The fifth row stays hidden even in the open panel, although its lamp is shown and its place
    // is checked below like the others.
    QVERIFY(!c.rows[4]->isVisible());
    // Written out, not computed, because the steps differ: 22 px from the first row to the second,
    // 25 px between the later ones.
    const int rowY[5] = {45, 67, 92, 117, 142};
    for (int i = 0; i < 5; ++i) {
        QVERIFY(c.lamps[i]->isVisible());
        QCOMPARE(c.lamps[i]->geometry(), QRect(160, rowY[i], 15, 15));
        QCOMPARE(c.rows[i]->pos(), QPoint(10, rowY[i]));
    }
    QTest::mouseClick(c.stationPanelBar, Qt::LeftButton);
    QCOMPARE(w.height(), 291);
    QCOMPARE(c.stationPanel->height(), 34);
    QCOMPARE(c.stationPanelBar->text(), QStringLiteral("Z O B R A Z I T   S T A N I C E"));
    // A row that was merely cut off by the smaller panel would still count as visible, so closing
    // has to hide the rows themselves.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!c.rows[i]->isVisible());
    // A click on a row reports its station.
    QTest::mouseClick(c.stationPanelBar, Qt::LeftButton);
    // The panel has just been opened again, since a hidden row can't be clicked by a user. Rows
    // are numbered from 0, so the third one reports 2.
    QSignalSpy rows(&w, &MainWindow::stationRowClicked);
    QTest::mouseClick(c.rows[2], Qt::LeftButton);
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.first().first().toInt(), 2);
}

namespace {
// The topmost row, in the parent's coordinates, where a label's picture has ink of its text: a
// pixel well apart from the background (the colour inside the frame's top-left corner), the
// frame's own lines left out. A label sized to its text moves when the text's ink does.
int TopInkRow(QLabel* label)
{
    // grab() draws the label into a picture of its own, so nothing that lies above it on the
    // screen gets into the result.
    const QImage picture = label->grab().toImage();
    // 0 for a label without a frame, and the whole picture is then searched.
    const int inset = label->frameWidth();
    const QRect inside = QRect(QPoint(0, 0), picture.size() / picture.devicePixelRatio())
                             .adjusted(inset, inset, -inset, -inset);
    // The search depends on this pixel being free of ink; a glyph reaching into the corner would
    // turn background and text round.
    const QColor background = picture.pixelColor(inside.topLeft());
    // Rows are searched from the top, so the first hit is the topmost ink. The label's own
    // position is added to it: ink in row 2 of a label at height 10 gives 12, which can be
    // compared with a later result even if the label's box has moved in between.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The three channel differences are summed, which leaves out the faint edges of
            // smoothed glyphs. A pixel 40 darker in each channel gives 120 and doesn't count; 41
            // darker gives 123 and does.
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                    qAbs(c.blue() - background.blue()) > 120)
                return label->y() + y;
        }
    }
    // Means that no ink was found, a value far from any row a label in these tests can have.
    return -1000;
}
} // namespace

// Each row pairs a text with the same text without its accents, so the accent is the sole cause of
// a difference in height. The kind picks how the label is made.
void TestAppWindows::capitalAccentsDrawn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("accented");
    QTest::addColumn<QString>("plain");
    QTest::newRow("plain label") << "plain" << QStringLiteral("SKRÝT") << QStringLiteral("SKRYT");
    QTest::newRow("label reached by Tab") << "activatable" << QStringLiteral("SKRÝT") << QStringLiteral("SKRYT");
    QTest::newRow("link") << "link" << QStringLiteral("ČÁST") << QStringLiteral("CAST");
    QTest::newRow("station panel bar") << "panel bar" << QStringLiteral("S K R Ý T   S T A N I C E")
                                       << QStringLiteral("S K R Y T   S T A N I C E");
}

// A capital's accent reaches above the capitals: the same label draws ink higher with the accent
// than without it, whether or not it takes the focus.
void TestAppWindows::capitalAccentsDrawn()
{
    QFETCH(QString, kind);
    QFETCH(QString, accented);
    QFETCH(QString, plain);
    MainWindow window;
    QWidget parent;
    parent.resize(240, 60);
    Label* label = nullptr;
    if (kind == QLatin1String("panel bar")) {
        window.show();
        // The bar carries the accented caption just while the panel is open, so the panel is
        // opened first and the caption checked against the row.
        window.togglePanel();
        label = window.controls().stationPanelBar;
        QCOMPARE(label->text(), accented);
    } else {
        label = new Label(&parent, "probe", 10, 10, accented, 11);
        if (kind == QLatin1String("activatable"))
            label->makeActivatable(QStringLiteral("probe"));
        else if (kind == QLatin1String("link"))
            label->makeLink();
        parent.show();
    }
    // Both measurements are taken from the same label, with the caption swapped in between, so
    // font, frame and background can't differ.
    const int withAccent = TopInkRow(label);
    label->setCaption(plain);
    const int withoutAccent = TopInkRow(label);
    QVERIFY2(withoutAccent > -1000, "the capitals are drawn");
    // A smaller row number lies higher. The "no ink" value -1000 is smaller than any real row and
    // would pass as higher, so it is ruled out first.
    QVERIFY2(withAccent > -1000 && withAccent < withoutAccent,
             qPrintable(QStringLiteral("ink from row %1 with the accent, %2 without").arg(withAccent).arg(withoutAccent)));
}

// The window acts on the release of a key, so releases are sent without a press before them.
void TestAppWindows::keys()
{
    MainWindow w;
    w.show();
    // Away from (100, 100), the place W has to bring the window back to; otherwise a key that did
    // nothing would go unnoticed.
    w.move(300, 200);
    QSignalSpy reset(&w, &MainWindow::resetPositionsRequested);
    QTest::keyRelease(&w, Qt::Key_W);
    QCOMPARE(w.pos(), QPoint(100, 100));
    QCOMPARE(reset.count(), 1);
    // With a modifier held the key works the same.
    w.move(300, 200);
    QTest::keyRelease(&w, Qt::Key_W, Qt::ShiftModifier);
    QCOMPARE(w.pos(), QPoint(100, 100));
    QCOMPARE(reset.count(), 2);
    // Esc hides, unless nothing (no tray icon) could show the window again.
    bool trayAvailable = false;
    // The callback reads the variable by reference. Changing it below, without setting the
    // callback again, shows that the window asks at each Esc and keeps no earlier answer.
    w.setHideAllowed([&] { return trayAvailable; });
    QTest::keyRelease(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    trayAvailable = true;
    QTest::keyRelease(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    // Other keys do nothing.
    w.show();
    QTest::keyRelease(&w, Qt::Key_Q);
    QVERIFY(w.isVisible());
    // Still the two requests made by W, so the other key didn't ask for a reset either.
    QCOMPARE(reset.count(), 2);
}

// Pairs each link and button with the signal its click has to send.
void TestAppWindows::linkClicksReachTheirSignals_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("signal");
    // SIGNAL() turns the signature into a string with a leading code character, the form
    // QSignalSpy expects from a name given at run time.
    QTest::newRow("Label21") << "Label21" << QByteArray(SIGNAL(forecastClicked()));
    QTest::newRow("Label12") << "Label12" << QByteArray(SIGNAL(warningsClicked()));
    QTest::newRow("Label15") << "Label15" << QByteArray(SIGNAL(radarClicked()));
    QTest::newRow("Label17") << "Label17" << QByteArray(SIGNAL(mapClicked()));
    QTest::newRow("labAladin") << "labAladin" << QByteArray(SIGNAL(aladinClicked()));
    QTest::newRow("Label18") << "Label18" << QByteArray(SIGNAL(recordsClicked()));
    QTest::newRow("VrHyperButton3") << "VrHyperButton3" << QByteArray(SIGNAL(helpClicked()));
    QTest::newRow("hbbtnImportExcel2") << "hbbtnImportExcel2" << QByteArray(SIGNAL(graphsClicked()));
    QTest::newRow("VrHyperButton1") << "VrHyperButton1" << QByteArray(SIGNAL(settingsClicked()));
    QTest::newRow("VrHyperButton2") << "VrHyperButton2" << QByteArray(SIGNAL(webPageClicked()));
}

void TestAppWindows::linkClicksReachTheirSignals()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, signal);
    MainWindow w;
    w.show();
    QSignalSpy spy(&w, signal.constData());
    // A signature the window doesn't have makes the spy invalid. Without this check a misspelt
    // signal would look like a click that sent nothing.
    QVERIFY(spy.isValid());
    QWidget* target = w.findChild<QWidget*>(control);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

// The expected rows of the picture window table. A window is opened by a link or comes along with
// another window, and the intervals are in milliseconds, 0 where nothing is refreshed.
void TestAppWindows::pictureRowsMeetTheMainWindow_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("link");       // the main window's signal; empty: none
    QTest::addColumn<QByteArray>("openedWith"); // the window it comes with; empty: none
    QTest::addColumn<QString>("timer");         // the refreshing timer; empty: none
    QTest::addColumn<int>("interval");
    QTest::newRow("graphs") << QByteArray("graphs") << QByteArray("graphsClicked()") << QByteArray() << QString()
                            << 0;
    // 900000 ms is 15 minutes; the radar below has 10 and the map 6.
    QTest::newRow("forecast") << QByteArray("forecast") << QByteArray("forecastClicked()") << QByteArray()
                              << "Timer2" << 900000;
    // The one row without a link of its own: it names the object of the window it opens with.
    QTest::newRow("cloudiness") << QByteArray("cloudiness") << QByteArray() << QByteArray("TForm9") << QString()
                                << 0;
    QTest::newRow("radar") << QByteArray("radar") << QByteArray("radarClicked()") << QByteArray() << "Timer3"
                           << 600000;
    QTest::newRow("map") << QByteArray("map") << QByteArray("mapClicked()") << QByteArray() << "Timer5" << 360000;
    // The same timer name as in the forecast row, so a timer's name alone doesn't tell which row
    // it belongs to.
    QTest::newRow("aladin") << QByteArray("aladin") << QByteArray("aladinClicked()") << QByteArray() << "Timer2"
                            << 900000;
}

// The table's links are the main window's signals, and its timers have their designed names and
// intervals: the composition root wires a row to nothing otherwise.
void TestAppWindows::pictureRowsMeetTheMainWindow()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, link);
    QFETCH(QByteArray, openedWith);
    QFETCH(QString, timer);
    QFETCH(int, interval);
    const QList<PictureWindowRow>& rows = PictureWindowRows();
    // Found by name, so the order of the table is free.
    const auto entry = std::find_if(rows.begin(), rows.end(), [&](const PictureWindowRow& r) { return r.name == name; });
    QVERIFY(entry != rows.end());
    QCOMPARE(entry->link, link);
    QCOMPARE(entry->openedWith, openedWith);
    // fromLatin1() makes an empty string of a null pointer too, and QCOMPARE takes null and empty
    // strings as equal, so a row without a timer may hold either.
    QCOMPARE(QString::fromLatin1(entry->timer), timer);
    QCOMPARE(entry->refreshMs, interval);
    MainWindow w;
    // indexOfSignal() wants the bare normalized signature, without the code character SIGNAL()
    // puts in front, and gives -1 for an unknown one.
    if (!link.isEmpty())
        QVERIFY2(w.metaObject()->indexOfSignal(link.constData()) >= 0, link.constData());
}

// First the look of a new window, then the rule for its signals: they report a change made by the
// user, not one made by showState().
void TestAppWindows::settingsWindow()
{
    SettingsWindow s;
    QCOMPARE(s.objectName(), QStringLiteral("TForm2"));
    QCOMPARE(s.windowTitle(), QStringLiteral("NASTAVENÍ"));
    // 313 px as designed, grown by two option rows of 22 px with an 8 px margin and the 30 px button row.
    QCOMPARE(s.size(), QSize(215, 395));
    QVERIFY(s.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* list = s.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"));
    QVERIFY(list);
    QCOMPARE(list->geometry(), QRect(8, 8, 201, 125));
    QCOMPARE(list->title(), QStringLiteral("VYBER MĚSTO"));
    // The children come in the order they were added to the group, so entry i can be compared with
    // station i.
    const QList<QRadioButton*> entries = list->findChildren<QRadioButton*>();
    QCOMPARE(entries.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(entries.at(i)->text(), Station(i).listEntry);
    QVERIFY(entries.at(0)->isChecked());
    auto* box = s.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    QVERIFY(box);
    QCOMPARE(box->pos(), QPoint(8, 155));
    QCOMPARE(box->text(), QStringLiteral("Vždy navrchu"));
    QCOMPARE(box->font().pixelSize(), 13);
    auto* product = s.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(product);
    QCOMPARE(product->text(), QStringLiteral("VETRNIK 3.0"));
    QCOMPARE(DesignedPlace(product), QPoint(55, 200));

    // Marking from code is not a choice; a click is, and so is ticking the box.
    QSignalSpy chosen(&s, &SettingsWindow::stationChosen);
    QSignalSpy onTop(&s, &SettingsWindow::alwaysOnTopToggled);
    // Marks the third entry and ticks the box; the tick matters for the last click of this test.
    s.showState(2, true);
    QCOMPARE(s.markedEntry(), 2);
    QCOMPARE(chosen.count(), 0);
    s.show();
    // The click goes to the left part of the button, at half its height. The default point is the
    // centre of the widget, which in a wide button can lie beyond the circle and its text, where a
    // click has no effect.
    QTest::mouseClick(entries.at(3), Qt::LeftButton, {}, QPoint(8, entries.at(3)->height() / 2));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 3);
    // Clicking the entry that is already marked, or pressing Space on it, chooses nothing.
    QTest::mouseClick(entries.at(3), Qt::LeftButton, {}, QPoint(8, entries.at(3)->height() / 2));
    entries.at(3)->setFocus();
    QTest::keyClick(entries.at(3), Qt::Key_Space);
    QCOMPARE(chosen.count(), 1);
    // Marked from code, then clicked: that entry is marked already, no choice either.
    s.showState(1, true);
    QTest::mouseClick(entries.at(1), Qt::LeftButton, {}, QPoint(8, entries.at(1)->height() / 2));
    QCOMPARE(chosen.count(), 1);
    // Entry 1 was marked from code, so this one is a real change and the count goes from 1 to 2.
    QTest::mouseClick(entries.at(0), Qt::LeftButton, {}, QPoint(8, entries.at(0)->height() / 2));
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.last().first().toInt(), 0);
    // The box was ticked by showState(), so the click clears it and the signal carries false.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(onTop.count(), 1);
    QCOMPARE(onTop.first().first().toBool(), false);
}

// Both pictures share a corner of the window: while a failure is shown it is the one on top (and
// the one whose hint a hover shows); without it, the whole new-version picture is there again.
void TestAppWindows::errorImageAboveVersionImage()
{
    MainWindow w;
    const MainWindow::Controls& c = w.controls();
    // The window itself stays unshown. childAt() passes over hidden children, and show() ends that
    // state for a child even while its window isn't on the screen.
    c.newVersionPicture->show();
    c.commErrorPicture->show();
    // With the designed places this is (182, 178), a point both pictures cover, so the answer of
    // childAt() depends on their stacking order.
    const QPoint inside = c.commErrorPicture->geometry().center();
    QVERIFY(c.newVersionPicture->geometry().contains(inside));
    QCOMPARE(w.childAt(inside), c.commErrorPicture);
    c.commErrorPicture->hide();
    QCOMPARE(w.childAt(inside), c.newVersionPicture);
}

// The rain readings written across the gauge's foot are drawn over the picture.
void TestAppWindows::rainReadingsAboveTheGauge()
{
    MainWindow w;
    const MainWindow::Controls& c = w.controls();
    // The group is hidden in a new window, and childAt() would not see hidden controls.
    w.SetRainGroupVisible(true);
    for (QWidget* reading :
         {static_cast<QWidget*>(c.rainRateLabel), static_cast<QWidget*>(c.rainTodayLabel)}) {
        // A reading that doesn't touch the picture has nothing to prove and is passed over, as may
        // happen with one placed below row 93, the picture's last.
        const QRect overlap = reading->geometry().intersected(c.rainPicture->geometry());
        if (!overlap.isEmpty())
            QCOMPARE(w.childAt(overlap.center()), reading);
    }
    // Makes sure at least one reading really crosses the picture, so the loop can't pass without
    // having compared anything.
    QVERIFY(c.rainRateLabel->geometry().intersects(c.rainPicture->geometry()));
}

// The main window has five stations and this list four entries. Station 4 therefore marks the last
// entry, 3, and a station within the list is marked as usual afterwards.
void TestAppWindows::settingsWindowMarksLastEntryBeyondList()
{
    SettingsWindow s;
    s.showState(4, false);
    QCOMPARE(s.markedEntry(), 3);
    s.showState(1, false);
    QCOMPARE(s.markedEntry(), 1);
}

// Without a Tahoma of the system's own, the bundled one draws every window: regular and bold.
void TestAppWindows::designFontIsTahoma_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("11 px") << 11 << false;
    QTest::newRow("15 px bold") << 15 << true;
    QTest::newRow("19 px") << 19 << false;
}

void TestAppWindows::designFontIsTahoma()
{
#ifndef VETRNIK_BUNDLED_TAHOMA
    // Without the bundled font the result would depend on the fonts of the machine the test runs
    // on.
    QSKIP("this build bundles no Tahoma");
#endif
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    // QFontInfo describes the font that was actually found, whereas QFont would just repeat what
    // was asked for.
    const QFontInfo info(DesignFont(pixels, bold));
    QCOMPARE(info.family(), QStringLiteral("Tahoma"));
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.pixelSize(), pixels);
}

// The window is made hidden and comes up by showCentred(). It has no frame, so its text is all a
// user sees of it.
void TestAppWindows::loadingWindow()
{
    LoadingWindow l;
    QCOMPARE(l.objectName(), QStringLiteral("TForm8"));
    QCOMPARE(l.size(), QSize(443, 92));
    QVERIFY(l.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(l.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!l.isVisible());
    QStringList texts;
    // The texts are gathered first and then searched, so neither the order of the labels nor an
    // additional one matters.
    for (QLabel* label : l.findChildren<QLabel*>())
        texts.append(label->text());
    QVERIFY(texts.contains(QStringLiteral("Načítám data, bude to chvilku trvat")));
    QVERIFY(texts.contains(QStringLiteral("prosím čekej...")));
    l.showCentred();
    QVERIFY(l.isVisible());
}

void TestAppWindows::iconFromResources()
{
    // The resources of the static library are registered.
    QVERIFY(QFile::exists(QStringLiteral(":/icons/vetrnik.png")));
    const QIcon icon = Pictures::AppIcon();
    // The icon has to offer both the large and the small size itself, not just one picture to be
    // scaled.
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
}

// The settings belong to the application, not to a window, so they are read back from QApplication
// and QToolTip; the window at the end shows that its controls keep their display time.
void TestAppWindows::hintSettings()
{
    ApplyHintSettings();
    // A second call keeps the style it set (a new one would drop every window's polish).
    const QStyle* style = QApplication::style();
    // The name is copied before the second call, because a style that is replaced is deleted by
    // QApplication and could not be asked any more. The pointer is just compared.
    const QString styleName = style->name();
    ApplyHintSettings();
    QCOMPARE(QApplication::style(), style);
    QCOMPARE(QApplication::style()->name(), styleName);
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 0));
    MainWindow w;
    QCOMPARE(w.controls().temperatureLabel->toolTipDuration(), 6000);
    QCOMPARE(w.controls().forecastPicture->toolTipDuration(), 6000);
}

// With -1, Qt's default, the display time would follow from the length of the text; the settings
// replace that by 6000 ms but leave a time the control has set.
void TestAppWindows::hintDisplayTimeInEveryWindow_data()
{
    QTest::addColumn<int>("ownDuration"); // -1: the control sets none
    QTest::addColumn<int>("shownFor");
    QTest::newRow("control without a display time of its own") << -1 << 6000;
    QTest::newRow("control with its own display time") << 1500 << 1500;
}

// Shows that the display time comes from the application as a whole and reaches windows that know
// nothing of it.
void TestAppWindows::hintDisplayTimeInEveryWindow()
{
    QFETCH(int, ownDuration);
    QFETCH(int, shownFor);
    ApplyHintSettings();
    // A window built without the shell's helpers, like the other modules' windows.
    QWidget window;
    auto* control = new QWidget(&window);
    control->setGeometry(10, 10, 40, 20);
    control->setToolTip(QStringLiteral("nebezpečné jevy"));
    control->setToolTipDuration(ownDuration);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at(5, 5);
    // Sent directly, which spares the wait for the pointer to rest. The local point belongs to the
    // control and the global one places the hint on the screen.
    QHelpEvent hover(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &hover);
    // The time is looked for on the control itself: after the event a control that had -1 holds
    // 6000.
    QCOMPARE(control->toolTipDuration(), shownFor);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("nebezpečné jevy"));
    // Hint windows belong to the whole application; one left open would make the next row's
    // visibility check pass at once.
    QToolTip::hideText();
}

VETRNIK_TEST_MAIN(TestAppWindows)
#include "test_app_windows.moc"
