// The warnings window and module against the in-process stand-in: what the window shows for each
// kind of bulletin, the alert on the main window's label, acknowledging, merged reads and failed
// downloads.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "bodyserver.h"
#include "bulletin.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "warnings/bulletin.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningspictures.h"
#include "warnings/ui/warningswindow.h"
#include "warningsrig.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {

// Used as the key for counting requests, for setting faults and for the replaced body. It has to
// equal the path the module asks for, or the counts stay at zero and the faults never apply.
const QString kBulletinPath = QStringLiteral("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml");
// A summer morning; the stand-in's bulletin is issued at the full hour before.
const QDateTime kMoment(QDate(2026, 7, 10), QTime(9, 30, 0));
// The full hour before kMoment, written as the bulletin writes it, with two blanks. Issue times
// are compared as text here, so the spacing matters.
const QString kIssued = QStringLiteral("10.07.2026  09:00:00");
// What the list holds when no warning is listed: an empty line, then a sentence that begins with a
// blank. Both are compared exactly.
const QStringList kNoWarnings = {QString(), QStringLiteral(" Není v platnosti žádná výstraha.")};

// The warnings rig, with what the main window would see of the module: its label colour and its
// communication errors.
struct Rig : WarningsRig
{
    // Members of the derived struct are destroyed before those of the base, so the spies go before
    // the module they listen to.
    std::unique_ptr<QSignalSpy> alerts;
    std::unique_ptr<QSignalSpy> errors;

    explicit Rig(const QString& variant = QString()) : WarningsRig(kMoment, variant)
    {
        // The spies are attached before any test calls start(), so the very first signal of a read
        // is recorded as well; startupAlert() looks at that first value.
        alerts = std::make_unique<QSignalSpy>(module.get(), &WarningsModule::alertChanged);
        errors = std::make_unique<QSignalSpy>(module.get(), &WarningsModule::communicationError);
    }
    WarningsWindow* window() const { return module->window(); }
    int bulletinRequests() const { return int(server.requestLog().count(kBulletinPath)); }
    // The label's colour as the main window would have it: the last value signalled, gray at first.
    bool alert() const { return !alerts->isEmpty() && alerts->last().at(0).toBool(); }
};

// One number for each class in the order heat, storms, rain, fires: -1 for an empty box, 0 low, 1
// high, 2 extreme.
QList<int> Levels(const WarningsWindow* w)
{
    return {w->classLevel(0), w->classLevel(1), w->classLevel(2), w->classLevel(3)};
}

// The colour actually painted in a class box (its top-left area), or the window's cream when empty.
QColor Painted(WarningsWindow* w, int classIndex)
{
    // Classes count from 0 and the widgets' names from 1, so class 0 is PaintBox1.
    auto* box = w->findChild<QWidget*>(QStringLiteral("PaintBox%1").arg(classIndex + 1));
    // The window is grabbed, not the box, so that an empty box gives the window's background
    // colour.
    return w->grab(box->geometry()).toImage().pixelColor(3, 3);
}

} // namespace

// QDesktopServices calls its handler by the name of a slot, so the receiver has to be a QObject
// whose slot takes a QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class TestWarningsUi : public QObject
{
    Q_OBJECT
  private slots:
    // Runs once, before the first test builds a window.
    void initTestCase() { InitVetrnikResources(); }
    void layout_data();
    void layout();
    void filledFromBulletin_data();
    void filledFromBulletin();
    void classIconNames_data();
    void classIconNames();
    void startupAlert_data();
    void startupAlert();
    void acknowledgeAndNewBulletin();
    void quietReadLeavesWindow();
    void laterBulletinReplacesIcons();
    void readsMerge_data();
    void readsMerge();
    void listFitsItsWidth_data();
    void listFitsItsWidth();
    void failedDownload_data();
    void failedDownload();
    void failedStartup();
    void positions();
    void emblemOpensPage();
    void serverTextShownLiterally_data();
    void serverTextShownLiterally();
};

// The class boxes run from right to left, 36 pixels apart: 394, 358, 322, 286. An empty hint
// demands that there is no tooltip, while an empty text leaves a label's text unchecked.
void TestWarningsUi::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("text");
    QTest::newRow("Image1") << "Image1" << QRect(482, 6, 41, 34) << "Zobrazí stránky ČHMÚ"
                            << "";
    QTest::newRow("Image4") << "Image4" << QRect(430, 8, 30, 30) << "nebezpečné jevy"
                            << "";
    QTest::newRow("PaintBox1") << "PaintBox1" << QRect(394, 8, 30, 30) << "vysoká teplota"
                               << "";
    QTest::newRow("PaintBox2") << "PaintBox2" << QRect(358, 8, 30, 30) << "bouřky"
                               << "";
    QTest::newRow("PaintBox3") << "PaintBox3" << QRect(322, 8, 30, 30) << "déšť"
                               << "";
    QTest::newRow("PaintBox4") << "PaintBox4" << QRect(286, 8, 30, 30) << "požáry"
                               << "";
    QTest::newRow("Memo1") << "Memo1" << QRect(10, 44, 513, 259) << ""
                           << "Memo1";
    QTest::newRow("Panel1") << "Panel1" << QRect(9, 321, 105, 41) << ""
                            << "Běžbá situace";
    QTest::newRow("Panel2") << "Panel2" << QRect(120, 321, 105, 41) << ""
                            << "Nízké nebezpečí";
    QTest::newRow("Panel3") << "Panel3" << QRect(231, 321, 105, 41) << ""
                            << "Vysoké nebezpečí";
    QTest::newRow("Panel4") << "Panel4" << QRect(342, 321, 105, 41) << ""
                            << "Extrémní nebezpečí";
}

void TestWarningsUi::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, hint);
    QFETCH(QString, text);
    // A bare window without a module, so the values are those it has before any bulletin fills it.
    WarningsWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("TForm7"));
    QCOMPARE(w.windowTitle(), QStringLiteral("VÝSTRAHY - ČHMÚ"));
    QCOMPARE(w.size(), QSize(531, 379));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(255, 240, 178));
    QCOMPARE(w.font().family(), QStringLiteral("Tahoma"));

    auto* control = w.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), hint);
    if (auto* label = qobject_cast<QLabel*>(control); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    // Before the first filling the list holds its own object name as a placeholder;
    // failedStartup() relies on the same text to see that nothing was filled in.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        QCOMPARE(memo->toPlainText(), text);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->font().pixelSize(), 15);
    }
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->font().bold(), true);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->font().pixelSize(), 12);
    // The window was never shown, so isVisible() would be false for any child. isHidden() tells
    // that this one would stay hidden even in a shown window.
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("Image4"))->isHidden());
    QCOMPARE(w.findChild<QWidget*>(QStringLiteral("Image1"))->cursor().shape(), Qt::PointingHandCursor);
}

void TestWarningsUi::filledFromBulletin_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("firstEntry"); // the first two lines of the list
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<bool>("outlook");

    // Five warnings of four lines each make the 20 lines. The levels are those of the class boxes,
    // so heat and fires are low, storms high and rain extreme.
    QTest::newRow("realistic") << ""
                               << QStringList{"Vysoké teploty\t\tnízký stupeň nebezpečí",
                                              "Platnost OD: 10.07.2026  06:00:00\tDO: 10.07.2026  18:00:00"}
                               << 5 * 4 << QList<int>{0, 1, 2, 0} << true;
    QTest::newRow("none") << "none" << kNoWarnings << 2 << QList<int>{-1, -1, -1, -1} << false;
    QTest::newRow("english-only") << "english-only" << kNoWarnings << 2 << QList<int>{-1, -1, -1, -1}
                                  << false;
    QTest::newRow("minor") << "minor" << kNoWarnings << 2 << QList<int>{-1, -1, -1, -1} << false;
    QTest::newRow("expired") << "expired" << kNoWarnings << 2 << QList<int>{-1, -1, -1, -1} << false;
    // A warning of unknown severity is listed, yet it belongs in no class box, so all four stay
    // empty.
    QTest::newRow("unknown") << "unknown"
                             << QStringList{"Povodňová bdělost\t\tneznámé nebezpečí",
                                            "Platnost OD: 10.07.2026  08:00:00\tDO: 10.07.2026  21:00:00"}
                             << 4 << QList<int>{-1, -1, -1, -1} << false;
    // A warning without an end is listed with this far date, while its box and level are filled as
    // for any other.
    QTest::newRow("no-expires") << "no-expires"
                                << QStringList{"Vysoké nebezpečí požáru\t\tnízký stupeň nebezpečí",
                                               "Platnost OD: 10.07.2026  08:00:00\tDO: 1.1.2100  0:0:0"}
                                << 4 << QList<int>{-1, -1, -1, 0} << false;
    QTest::newRow("future") << "future"
                            << QStringList{"Silné bouřky\t\tvysoký stupeň nebezpečí",
                                           "Platnost OD: 11.07.2026  09:00:00\tDO: 11.07.2026  21:00:00"}
                            << 4 << QList<int>{-1, 1, -1, -1} << false;
    // Two entries, so eight lines, but one box: several warnings of a class share its icon.
    QTest::newRow("two-areas") << "two-areas"
                               << QStringList{"Velmi silný déšť\t\textrémní stupeň nebezpečí",
                                              "Platnost OD: 10.07.2026  08:00:00\tDO: 10.07.2026  21:00:00"}
                               << 8 << QList<int>{-1, -1, 2, -1} << false;
    // The opposite case: a single entry of four lines fills two boxes, heat and fires, with the
    // same level.
    QTest::newRow("two-classes")
        << "two-classes"
        << QStringList{"Vysoké teploty a nebezpečí požárů\t\tvysoký stupeň nebezpečí",
                       "Platnost OD: 10.07.2026  08:00:00\tDO: 10.07.2026  21:00:00"}
        << 4 << QList<int>{1, -1, -1, 1} << false;
    // An outlook is listed with an unknown danger and raises its own symbol, without touching the
    // class boxes.
    QTest::newRow("outlook") << "outlook"
                             << QStringList{"Výhled nebezpečných jevů\t\tneznámé nebezpečí",
                                            "Platnost OD: 11.07.2026  09:00:00\tDO: 13.07.2026  09:00:00"}
                             << 4 << QList<int>{-1, -1, -1, -1} << true;
}

void TestWarningsUi::filledFromBulletin()
{
    QFETCH(QString, variant);
    QFETCH(QStringList, firstEntry);
    QFETCH(int, lineCount);
    QFETCH(QList<int>, levels);
    QFETCH(bool, outlook);

    Rig rig(variant);
    // Stored before start(), because the window is expected at this place once the start-up read
    // is over.
    rig.settings->setPosition(GeometrySections::Warnings, 40, 50);
    rig.module->start(QString());
    // start() returns while the download is still running. The wait on the next line runs the
    // event loop, without which the answer would not be handled.
    QVERIFY(rig.module->isBusy());
    QTRY_VERIFY(!rig.module->isBusy());

    WarningsWindow* w = rig.window();
    QCOMPARE(rig.errors->count(), 0);
    QCOMPARE(rig.module->bulletinIssued(), kIssued);
    QCOMPARE(w->issueText(), QStringLiteral("Vydaná: ") + kIssued);
    QCOMPARE(w->lines().mid(0, 2), firstEntry);
    QCOMPARE(w->lines().size(), lineCount);
    // The window's own record of its lines and the text in the widget are compared, so the two
    // cannot drift apart.
    QCOMPARE(w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), w->lines().join(u'\n'));
    QCOMPARE(Levels(w), levels);
    for (int c = 0; c < WarningClassCount; ++c) {
        const QColor expected =
            levels[c] < 0 ? QColor(255, 240, 178) : WarningsPictures::LevelColor(levels[c]);
        // Compares a painted pixel, so a level that is stored but not drawn fails here too.
        QCOMPARE(Painted(w, c), expected);
    }
    QCOMPARE(w->outlookShown(), outlook);
    // Filled at start-up without being shown, at the saved place; the local copy is gone.
    QVERIFY(!w->isVisible());
    QCOMPARE(w->pos(), QPoint(40, 50));
    QVERIFY(!QFile::exists(AppPaths::localFile(QStringLiteral("vystraha.xml"))));
    QCOMPARE(rig.bulletinRequests(), 1);

    // An optional picture, taken for the realistic bulletin when the variable names a directory.
    // It has to come last, since it shows the window that the checks above expect hidden.
    const QString shots = qEnvironmentVariable("VETRNIK_SCREENSHOT_DIR");
    if (variant.isEmpty() && !shots.isEmpty()) {
        QDir().mkpath(shots);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->grab().save(QDir(shots).filePath(QStringLiteral("warnings.png"))));
    }
}

// A screen reader hears what each class icon shows: its class, the event and the level as the list
// writes it; an empty box says nothing.
void TestWarningsUi::classIconNames_data()
{
    // A name is the class, a colon, the event, a comma and the level, as in "déšť: Velmi silný
    // déšť, extrémní stupeň nebezpečí".
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("names"); // PaintBox1..4, empty where no icon is drawn
    const QString none;
    QTest::newRow("realistic") << ""
                               << QStringList{"vysoká teplota: Vysoké teploty, nízký stupeň nebezpečí",
                                              "bouřky: Silné bouřky, vysoký stupeň nebezpečí",
                                              "déšť: Trvalý déšť, extrémní stupeň nebezpečí",
                                              "požáry: Vysoké nebezpečí požáru, nízký stupeň nebezpečí"};
    // "unknown" and "outlook" do list a warning, but no icon is drawn for them, so their boxes
    // have no name either.
    for (const char* variant : {"none", "english-only", "minor", "expired", "unknown", "outlook"})
        QTest::newRow(variant) << variant << QStringList{none, none, none, none};
    QTest::newRow("no-expires") << "no-expires"
                                << QStringList{none, none, none,
                                               "požáry: Vysoké nebezpečí požáru, nízký stupeň nebezpečí"};
    QTest::newRow("future") << "future"
                            << QStringList{none, "bouřky: Silné bouřky, vysoký stupeň nebezpečí", none, none};
    QTest::newRow("two-areas") << "two-areas"
                               << QStringList{none, none, "déšť: Velmi silný déšť, extrémní stupeň nebezpečí",
                                              none};
    // One event names two boxes; just the class in front of the colon differs.
    QTest::newRow("two-classes")
        << "two-classes"
        << QStringList{"vysoká teplota: Vysoké teploty a nebezpečí požárů, vysoký stupeň nebezpečí", none,
                       none, "požáry: Vysoké teploty a nebezpečí požárů, vysoký stupeň nebezpečí"};
}

void TestWarningsUi::classIconNames()
{
    QFETCH(QString, variant);
    QFETCH(QStringList, names);
    // Indexed by the class level, 0 to 2. An empty box has -1, so the level has to be tested
    // before the array is used.
    static const QString levelTexts[] = {QStringLiteral("nízký stupeň nebezpečí"),
                                         QStringLiteral("vysoký stupeň nebezpečí"),
                                         QStringLiteral("extrémní stupeň nebezpečí")};
    Rig rig(variant);
    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    WarningsWindow* w = rig.window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (int c = 0; c < WarningClassCount; ++c) {
        auto* box = w->findChild<QWidget*>(QStringLiteral("PaintBox%1").arg(c + 1));
        QVERIFY(box);
        // QAccessible keeps ownership of the interface, so it is not deleted here.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        QVERIFY(a);
        const QString name = a->text(QAccessible::Name);
        QCOMPARE(name, names.at(c));
        // Every icon drawn names its level with the list's words; an empty box names none.
        const int level = w->classLevel(c);
        if (level >= 0)
            QVERIFY2(name.endsWith(levelTexts[level]), qPrintable(name));
        else
            QVERIFY(name.isEmpty());
    }
}

// An empty acknowledgement stands for a first run. The alert needs both a listed warning and an
// acknowledged issue time other than the bulletin's own: 03:00 against 09:00 alerts, 09:00 against
// 09:00 does not.
void TestWarningsUi::startupAlert_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("acknowledged");
    QTest::addColumn<bool>("alert");
    QTest::newRow("first run with warnings") << ""
                                             << "" << true;
    QTest::newRow("first run without warnings") << "none"
                                                << "" << false;
    QTest::newRow("older bulletin acknowledged") << "two-classes"
                                                 << "10.07.2026  03:00:00" << true;
    QTest::newRow("this bulletin acknowledged") << "two-classes" << kIssued << false;
}

void TestWarningsUi::startupAlert()
{
    QFETCH(QString, variant);
    QFETCH(QString, acknowledged);
    QFETCH(bool, alert);
    Rig rig(variant);
    rig.module->start(acknowledged);
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.alert(), alert);
    // The read itself first turns the label gray.
    QCOMPARE(rig.alerts->first().at(0).toBool(), false);
}

void TestWarningsUi::acknowledgeAndNewBulletin()
{
    Rig rig;
    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    QVERIFY(rig.alert());

    // Opening: gray at once, then read and shown.
    rig.module->labelClicked();
    // Checked before the event loop runs again, so the gray comes from the click itself and not
    // from the read it starts.
    QVERIFY(!rig.alert());
    QTRY_VERIFY(rig.window()->isVisible());
    QTRY_VERIFY(!rig.module->isBusy());
    // One download at start-up and one for the opening.
    QCOMPARE(rig.bulletinRequests(), 2);

    // Closing by the label stores the acknowledgement and downloads nothing.
    rig.window()->move(77, 88);
    // The same call closes the window when it is visible and opens it when it is hidden, so the
    // wait for a visible window above decides which of the two happens here.
    rig.module->labelClicked();
    QVERIFY(!rig.window()->isVisible());
    QCOMPARE(rig.settings->acknowledgedIssued(), kIssued);
    QCOMPARE(rig.settings->geometry(GeometrySections::Warnings).left, 77);
    QCOMPARE(rig.settings->geometry(GeometrySections::Warnings).top, 88);
    QCOMPARE(rig.bulletinRequests(), 2);

    // The next periodic test sees the acknowledged bulletin: gray.
    rig.module->timerTick();
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.alerts->last().at(0).toBool(), false);

    // Two hours later a new bulletin with warnings: red again.
    Clock::setFixed(kMoment.addSecs(2 * 3600));
    rig.module->timerTick();
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.module->bulletinIssued(), QStringLiteral("10.07.2026  11:00:00"));
    QVERIFY(rig.alert());

    // Acknowledged through the settings by someone else (the value is re-read): gray.
    rig.settings->setAcknowledgedIssued(QStringLiteral("10.07.2026  11:00:00"));
    rig.module->timerTick();
    QTRY_VERIFY(!rig.module->isBusy());
    QVERIFY(!rig.alert());
}

// A quiet read changes only the issue time; the alert follows the newest bulletin even while the
// window still shows the older one.
void TestWarningsUi::quietReadLeavesWindow()
{
    Rig rig(QStringLiteral("none"));
    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    QVERIFY(!rig.alert());
    // The number of signals so far; comparing it later shows whether the tick sent one of its own.
    const int signalled = int(rig.alerts->count());

    // The empty name selects the realistic bulletin, so the quiet read finds warnings that the
    // window does not show yet.
    rig.server.setBulletinVariant(QString());
    Clock::setFixed(kMoment.addSecs(3600));
    rig.module->timerTick();
    // Has to stand before the wait below: once the read ends, the alert is signalled and the count
    // may grow.
    QCOMPARE(rig.alerts->count(), signalled); // no gray step for a quiet read
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.module->bulletinIssued(), QStringLiteral("10.07.2026  10:00:00"));
    // The issue time known to the module is now 10:00, while the list, the label and the boxes are
    // still those of the 09:00 bulletin.
    QCOMPARE(rig.window()->lines(), kNoWarnings);
    QCOMPARE(rig.window()->issueText(), QStringLiteral("Vydaná: ") + kIssued);
    QCOMPARE(Levels(rig.window()), (QList<int>{-1, -1, -1, -1}));
    QVERIFY(!rig.window()->isVisible());
    QVERIFY(rig.alert());
}

// Each filling shows the bulletin just read: icons and the outlook symbol of an earlier bulletin go.
void TestWarningsUi::laterBulletinReplacesIcons()
{
    Rig rig;
    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(Levels(rig.window()), (QList<int>{0, 1, 2, 0}));
    QVERIFY(rig.window()->outlookShown());

    // The clock is not moved, so the new content carries the same issue time; the window has to be
    // filled again even so.
    rig.server.setBulletinVariant(QStringLiteral("none"));
    rig.module->labelClicked();
    QTRY_VERIFY(rig.window()->isVisible());
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.window()->lines(), kNoWarnings);
    QCOMPARE(Levels(rig.window()), (QList<int>{-1, -1, -1, -1}));
    // The levels alone would not show an old icon left on the screen, so the painted colour is
    // checked as well.
    for (int c = 0; c < WarningClassCount; ++c)
        QCOMPARE(Painted(rig.window(), c), QColor(255, 240, 178));
    QVERIFY(!rig.window()->outlookShown());
}

// A request that arrives while a read runs joins it: one download, the window opens, and the
// label ends as the later of the two would leave it: a click after the periodic read started turns
// it gray last, a periodic test after the click decides red or gray last.
void TestWarningsUi::readsMerge_data()
{
    QTest::addColumn<bool>("tickFirst");
    QTest::addColumn<bool>("alertAfter");
    QTest::newRow("tick, then click: gray") << true << false;
    QTest::newRow("click, then tick: red") << false << true;
}

void TestWarningsUi::readsMerge()
{
    QFETCH(bool, tickFirst);
    QFETCH(bool, alertAfter);
    Rig rig;
    // No start() comes first here: a tick or a click may be the module's very first read.
    if (tickFirst)
        rig.module->timerTick();
    else
        rig.module->labelClicked();
    // No event has been handled since the request was made, so the calls below are certain to meet
    // a running read.
    QVERIFY(rig.module->isBusy());
    if (tickFirst) {
        rig.module->labelClicked();
        rig.module->labelClicked(); // still hidden: joins again
    } else {
        rig.module->timerTick();
    }
    QTRY_VERIFY(!rig.module->isBusy());
    // Two or three requests were made, yet there was one download.
    QCOMPARE(rig.bulletinRequests(), 1);
    QVERIFY(rig.window()->isVisible());
    QCOMPARE(rig.window()->lines().size(), 20);
    QCOMPARE(rig.alert(), alertAfter);
}

// Every line of the list fits the list at its designed size: no horizontal scrolling, also for the
// longest event with the longest danger text. Short lists keep the tab stop of a plain edit control.
void TestWarningsUi::listFitsItsWidth_data()
{
    // defaultStops tells whether the tab stop stays at its usual distance; for the long events it
    // is expected to be changed so that the danger text still fits.
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("severity");
    QTest::addColumn<bool>("defaultStops");
    QTest::newRow("short, extreme") << "Vysoké teploty"
                                    << "extrémní stupeň nebezpečí" << true;
    QTest::newRow("long, low") << "Velmi silné bouřky s přívalovými srážkami"
                               << "nízký stupeň nebezpečí" << false;
    QTest::newRow("long, extreme") << "Velmi silné bouřky s přívalovými srážkami"
                                   << "extrémní stupeň nebezpečí" << false;
    QTest::newRow("fires, high") << "Vysoké teploty a nebezpečí požárů"
                                 << "vysoký stupeň nebezpečí" << false;
}

void TestWarningsUi::listFitsItsWidth()
{
    QFETCH(QString, event);
    QFETCH(QString, severity);
    QFETCH(bool, defaultStops);
    WarningsWindow w;
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    // QFontInfo reports the font really in use, whereas the widget's own font just repeats the
    // family asked for. With a substitute the widths below would mean nothing.
    if (QFontInfo(memo->font()).family() != QLatin1String("Tahoma"))
        QSKIP("the list is sized for Tahoma, and this build has none");
    // The view is written by hand and given straight to the window, so the longest texts can be
    // tried without a bulletin that contains them. It has the four lines of one warning.
    WarningsView view;
    view.lines << event + QStringLiteral("\t\t") + severity
               << QStringLiteral("Platnost OD: 10.07.2026  14:00:00\tDO: 11.07.2026  23:00:00") << QString()
               << QString();
    w.showView(view);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(memo->horizontalScrollBar()->maximum() >= 0);
    // A maximum of 0 means there is nowhere to scroll, so the widest line fits.
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
    const qreal eight = 8 * QFontMetricsF(memo->font()).averageCharWidth();
    // Both distances are computed floating-point numbers, so they are compared with a tolerance.
    QCOMPARE(qFuzzyCompare(memo->tabStopDistance(), eight), defaultStops);
}

void TestWarningsUi::failedDownload_data()
{
    // The kind travels as an int, which QTest can store without registering the enum, and is cast
    // back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("status 404") << int(StandinFault::Kind::Status) << 404;
    QTest::newRow("status 500") << int(StandinFault::Kind::Status) << 500;
    // From here on the status is 200: the failure lies in the connection or the body, so looking
    // at the status alone would miss it.
    QTest::newRow("dropped") << int(StandinFault::Kind::Drop) << 200;
    QTest::newRow("truncated") << int(StandinFault::Kind::Truncated) << 200;
    QTest::newRow("empty body") << int(StandinFault::Kind::Empty) << 200;
    QTest::newRow("garbage") << int(StandinFault::Kind::Garbage) << 200;
}

void TestWarningsUi::failedDownload()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    Rig rig(QStringLiteral("two-classes"));
    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    // Kept to show that a failed read leaves the list exactly as the good one made it.
    const QStringList lines = rig.window()->lines();
    QCOMPARE(lines.size(), 4);

    StandinFault fault;
    fault.kind = StandinFault::Kind(kind);
    fault.status = status;
    rig.server.setFault(kBulletinPath, fault);
    // The variant and the clock change together with the fault. Had anything of the failed answer
    // been taken over, the lines, the levels or the issue time would differ below.
    rig.server.setBulletinVariant(QStringLiteral("none"));
    Clock::setFixed(kMoment.addSecs(3600));

    rig.module->labelClicked();
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.errors->count(), 1);
    // A click on the label opens the window after a good read; when the read fails it stays
    // hidden, and the error signal is what tells of it.
    QVERIFY(!rig.window()->isVisible());
    QCOMPARE(rig.window()->lines(), lines);
    QCOMPARE(Levels(rig.window()), (QList<int>{1, -1, -1, 1}));
    QCOMPARE(rig.module->bulletinIssued(), kIssued);

    // The periodic test after a failed read works with the last good read.
    rig.module->timerTick();
    QTRY_VERIFY(!rig.module->isBusy());
    // The fault is still set, so the tick fails too and reports a second error.
    QCOMPARE(rig.errors->count(), 2);
    // The bulletin of 09:00 was never acknowledged, so the label that the click turned gray is red
    // again.
    QVERIFY(rig.alert());
}

// Nothing read at start-up: the list keeps its placeholder and no alert is raised, whatever
// acknowledgement is stored.
void TestWarningsUi::failedStartup()
{
    Rig rig;
    StandinFault fault;
    fault.kind = StandinFault::Kind::Status;
    fault.status = 404;
    rig.server.setFault(kBulletinPath, fault);
    // The stored time differs from the module's empty issue time. A bare comparison of the two
    // would raise the alert, and this is what must not happen.
    rig.settings->setAcknowledgedIssued(QStringLiteral("09.07.2026  09:00:00"));
    rig.module->start(rig.settings->acknowledgedIssued());
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.errors->count(), 1);
    QCOMPARE(rig.window()->lines(), QStringList{QStringLiteral("Memo1")});
    QCOMPARE(rig.module->bulletinIssued(), QString());
    QVERIFY(!rig.alert());
    // The same must hold for a periodic test that has no good read to fall back on.
    rig.module->timerTick();
    QTRY_VERIFY(!rig.module->isBusy());
    QVERIFY(!rig.alert());
}

void TestWarningsUi::positions()
{
    Rig rig(QStringLiteral("none"));
    rig.settings->setPosition(GeometrySections::Warnings, 300, 120);
    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.window()->pos(), QPoint(300, 120));

    // The reset key moves the window but writes nothing; the next opening takes the saved place.
    rig.module->moveToResetPosition();
    // The reset place is 220, 220, and it differs from the saved one, so the opening below shows
    // which of the two it used.
    QCOMPARE(rig.window()->pos(), QPoint(220, 220));
    QCOMPARE(rig.settings->geometry(GeometrySections::Warnings).left, 300);
    // The window is hidden, so this click opens it, and opening puts it back at the saved place.
    rig.module->labelClicked();
    QTRY_VERIFY(rig.window()->isVisible());
    QCOMPARE(rig.window()->pos(), QPoint(300, 120));

    // The close box acknowledges like the label does.
    rig.window()->move(15, 25);
    rig.window()->close();
    QCOMPARE(rig.settings->acknowledgedIssued(), kIssued);
    QCOMPARE(rig.settings->geometry(GeometrySections::Warnings).left, 15);

    // At the end of the application only the position is written.
    rig.settings->setAcknowledgedIssued(QStringLiteral("x"));
    // Moves the window away from the 15, 25 saved by the close above, so that the 220 found in the
    // settings must come from saveOnExit().
    rig.module->moveToResetPosition();
    rig.module->saveOnExit();
    QCOMPARE(rig.settings->geometry(GeometrySections::Warnings).left, 220);
    QCOMPARE(rig.settings->geometry(GeometrySections::Warnings).top, 220);
    QCOMPARE(rig.settings->acknowledgedIssued(), QStringLiteral("x"));
}

void TestWarningsUi::emblemOpensPage()
{
    Rig rig;
    UrlCatcher catcher;
    // Addresses of this scheme now go to the catcher, so no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    auto* emblem = rig.window()->findChild<QWidget*>(QStringLiteral("Image1"));
    // The click is handled before this call returns, so the address is already caught and no wait
    // is needed.
    QTest::mouseClick(emblem, Qt::LeftButton, {}, QPoint(10, 10));
    // The catcher is a local object, so the handler has to be removed before it is destroyed. It
    // also has to come before the comparisons, because a failing one leaves the function at once.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first(), QUrl(rig.server.httpUrl().toString() +
                                        QStringLiteral("/files/portal/docs/meteo/om/vystrahy/index.html")));
}

void TestWarningsUi::serverTextShownLiterally_data()
{
    QTest::addColumn<QString>("markup");
    QTest::newRow("image") << QStringLiteral("<img src=/dev/zero>");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
}

void TestWarningsUi::serverTextShownLiterally()
{
    // The issue time and the warnings' texts are the bulletin's: markup in them is shown as it is.
    QFETCH(QString, markup);
    Rig rig;
    QString bulletin = QString::fromUtf8(MakeStandinBulletin(kMoment));
    // Escaped for the XML: "<b>x</b>" is written as "&lt;b&gt;x&lt;/b&gt;" and read back as the
    // same characters. Unescaped, it would become elements of the bulletin.
    const QString escaped = markup.toHtmlEscaped();
    // The pattern stops at the next "<", so a match cannot run over into another element.
    bulletin.replace(QRegularExpression(QStringLiteral("<sent>[^<]*</sent>")),
                     QStringLiteral("<sent>") + escaped + QStringLiteral("</sent>"));
    // The markup goes in front of the name and the name is kept, so the warning is still
    // recognised by its words and stays first in the list.
    bulletin.replace(QStringLiteral("<event>Vysoké teploty</event>"),
                     QStringLiteral("<event>") + escaped + QStringLiteral("Vysoké teploty</event>"));
    BodyServer chmu;
    QVERIFY(chmu.isListening());
    chmu.setBody(kBulletinPath, bulletin.toUtf8());
    // Sends the module to the server with the changed bulletin in place of the rig's own; it has
    // to be set before start(), which makes the request.
    rig.settings->setServerHost(Server::Chmu, chmu.url().toString());

    rig.module->start(QString());
    QTRY_VERIFY(!rig.module->isBusy());
    QCOMPARE(rig.errors->count(), 0);
    WarningsWindow* w = rig.window();
    auto* issue = w->findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(issue->text(), QStringLiteral("Vydaná: ") + markup);
    // With automatic detection a QLabel would take text like "<b>x</b>" as rich text, while text()
    // would still return it unchanged. The format therefore needs its own check.
    QCOMPARE(issue->textFormat(), Qt::PlainText);
    auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    // A failing check returns from the function, so first() below is never called on an empty
    // list.
    QVERIFY(w->lines().size() >= 4);
    QVERIFY(w->lines().first().startsWith(markup + QStringLiteral("Vysoké teploty")));
    QCOMPARE(memo->toPlainText(), w->lines().join(u'\n'));
}

// Both classes with Q_OBJECT are declared in this source file, so the moc output has to be
// included after them; without it their slots have no meta-object and the program does not link.
VETRNIK_TEST_MAIN(TestWarningsUi)
#include "test_warnings_ui.moc"
