// The picture windows and the help window against the stand-in servers on a loopback port:
// geometry kept in the settings file, the addresses each window asks for, the timers' work, and
// how failed and undecodable downloads end.
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "bodyserver.h"
#include "core/clock.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "standinrig.h"
#include "views/ui/viewsmodule.h"
#include "views/ui/viewwindows.h"
#include "viewtoggle.h"
#include "widgets/imageview.h"
#include "testmain.h"

namespace {
// Bound for asynchronous results; generous because the machine may be busy.
constexpr int WaitMs = 20000;
const QString RadarPath = QStringLiteral("/files/portal/docs/meteo/rad/mobile/ra6_30min.gif");
const QString SatellitePath = QStringLiteral("/files/portal/docs/meteo/sat/mobile/msg2a6.gif");
// Common start of the ALADIN pictures; the tests append the run as year, month, day and hour, then
// the number of the place. "2026011512/483.png" is the 12 o'clock run of 15 January 2026 for
// station 0.
const QString AladinData =
    QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/");
// Common start for one place of the forecast service. With "Radoměř/meteogram.png" behind it, it
// is a picture the module downloads; with "Radoměř/hour_by_hour.html" it is the page a click hands
// to the browser. The request log shows such names decoded, the browser address is compared
// percent-encoded.
const QString ForecastPlace = QStringLiteral("/place/Czech_Republic/South_Bohemia/");

// Receives the addresses the windows hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
  public:
    // In the order of the clicks. The catcher belongs to the test object and outlives the Env of a
    // single test, so init() empties the list before each one.
    QList<QUrl> urls;
  public slots:
    // QDesktopServices finds this slot by the name "open" given in init() and calls it through the
    // meta-object. Renaming it, or taking it out of the slots, breaks the link tests at run time
    // and not at compile time.
    void open(const QUrl& url) { urls.append(url); }
};

// One widget's worth of picture windows talking to an in-process stand-in.
struct Env : StandinRig
{
    // The module is created with this object and with the rig's settings, so both have to exist
    // before it and outlast it. Keep it declared ahead of module: members are built in this order
    // and destroyed in the reverse one.
    WebAccess web;
    // Read through the hook at the moment the module asks. A test that changes it while the module
    // runs calls stationSwitched() afterwards; the other order would let the module work with the
    // old number.
    int station = 0;
    int summerOffset = 0;
    // Three cases: unset falls back to the built-in places of the current station, a value with
    // places stands for an own station, and an empty MeteogramPlaces{} is an own station without
    // meteograms. The last one is still a set value, so value_or() does not fall back.
    std::optional<MeteogramPlaces> ownPlaces; // an own station's places; unset: the built-in station's
    std::unique_ptr<ViewsModule> module;

    Env()
    {
        // The lambdas capture this and read the fields when they are called, not when they are
        // made. The Env therefore has to stay at one address for the life of the module, which is
        // why the test object holds it through a pointer and does not copy or move it.
        ViewsModule::Hooks hooks;
        hooks.selectedStation = [this] { return station; };
        hooks.summerTimeOffset = [this] { return summerOffset; };
        hooks.meteogramPlaces = [this] { return ownPlaces.value_or(BuiltInMeteogramPlaces(station)); };
        // Comes last in the constructor: the StandinRig base has already provided the settings,
        // and the hooks are complete when the module receives them.
        module = std::make_unique<ViewsModule>(web, *settings, hooks);
    }
    // Ends the module explicitly while web and the rig's settings still exist, whatever order the
    // members are later arranged in.
    ~Env() { module.reset(); }

    // The module's timers, found by their names.
    QTimer& forecastTimer() const { return timer("Timer2"); }
    QTimer& radarTimer() const { return timer("Timer3"); }
    QTimer& mapTimer() const { return timer("Timer5"); }
    // Looks the timer up by object name among the module's children, so renaming a timer in the
    // module breaks the tests here. A reference cannot say "not found", hence a missing timer ends
    // the whole program with its name in the message.
    QTimer& timer(const char* name) const
    {
        QTimer* t = module->findChild<QTimer*>(QLatin1String(name));
        if (!t)
            qFatal("the views module has no timer %s", name);
        return *t;
    }

    QWidget* window(const char* name) const { return module->window(name); }
    // The picture control has the same object name, Image1, in the windows asked for here, so the
    // search starts from the one window and not from the module. The name has to be one of the
    // module's windows.
    ImageView* image(const char* name) const
    {
        return window(name)->findChild<ImageView*>(QStringLiteral("Image1"));
    }
    // Sends the timeout signal through the meta-object, because QTimer's own signal is private to
    // the class. The timer itself is neither started, stopped nor restarted by this, so isActive()
    // after a tick tells what the connected code did. The call is direct: the slots have run when
    // it returns, though the downloads they began have not ended.
    static void tick(QTimer& timer) { QMetaObject::invokeMethod(&timer, "timeout"); }
    // Takes the QByteArray that the data rows carry; tests that name a window in their own code
    // call module->toggle() themselves.
    void toggle(const QByteArray& name) { ToggleWindow(*module, name); }
    // The module's part of the main window's destruction, as the application runs it: the
    // positions, then (after the other modules' windows) the hide steps.
    void exit()
    {
        module->savePositionsOnExit();
        module->runHideStepsOnExit();
    }
    QStringList log() const { return server.requestLog(); }
};

// Gives the first visible message box among the top-level windows, or null when none is shown. The
// tests use it both ways: to wait for a box after an undecodable picture and to prove that a
// failed download stayed silent.
QMessageBox* visibleMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// No time zone is given, so the value is local time. The ALADIN rows rely on that: 14:20 is the
// time on the user's clock, and the summer offset comes separately through the hook.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}
} // namespace

// Q_OBJECT is needed for the slots that QtTest finds by name: a slot with a partner ending in
// _data runs once per row of it. init() and cleanup() surround each such run, so a row starts with
// its own Env, an empty address list and the same fixed time.
class TestViews : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void firstOpeningAtOriginWithDefaultSize_data();
    void firstOpeningAtOriginWithDefaultSize();
    void movedWindowWrittenAtHideAndRestored_data();
    void movedWindowWrittenAtHideAndRestored();
    void exitWritesSectionsOfWindowsNeverOpened();
    void runWithoutOpeningKeepsSize_data();
    void runWithoutOpeningKeepsSize();

    void mapSlotAndLabel_data();
    void mapSlotAndLabel();
    void radarShowFetchesRadarThenSatellite_data();
    void radarShowFetchesRadarThenSatellite();
    void radarTickFetchesRadarOnly();
    void timer3StopsAtHideAndRunsWhileVisible();

    void aladinSearchOrder_data();
    void aladinSearchOrder();
    void aladinSecondClickDuringSearchIsMerged();
    void aladinSearchFindingNothing();
    void openingKeepsARunningTimersPhase_data();
    void openingKeepsARunningTimersPhase();
    void aladinWheelScrollsByStep_data();
    void aladinWheelScrollsByStep();

    void forecastTimer2_data();
    void forecastTimer2();
    void forecastFailedDownloadReportsCommunicationError();
    void stationSwitchClosesForecastAndRefetchesGraph();
    void stationSwitchPutsVisibleGraphsBack();
    void ownStationMeteograms();
    void stationSwitchDuringForecastDownload_data();
    void stationSwitchDuringForecastDownload();
    void meteogramRefetch_data();
    void meteogramRefetch();
    void openingAttemptDuringDownloadStartsTimer2_data();
    void openingAttemptDuringDownloadStartsTimer2();

    void graphAddresses_data();
    void graphAddresses();

    void runningFetchIsNotStartedTwice_data();
    void runningFetchIsNotStartedTwice();
    void failedFetchKeepsPicture_data();
    void failedFetchKeepsPicture();
    void undecodableMeteogramShowsErrorBox_data();
    void undecodableMeteogramShowsErrorBox();
    void meteogramOverBoundsShowsErrorBox();
    void decodeErrorBoxIsReused();

    void pageLinks_data();
    void pageLinks();
    void helpToggleAndCloseBox();
    void helpTexts_data();
    void helpTexts();
    void helpContactFollowsTheDataHost();

  private:
    // Made in init() and gone after cleanup(). One test ends it earlier to look at what is left
    // behind; resetting the empty pointer again in cleanup() does nothing.
    std::unique_ptr<Env> env;
    UrlCatcher catcher;
};

// The clock is fixed before the module exists, so that nothing in it starts from the real time.
// 9:36 is the last minute in which the map asks for the 9:00 picture; one minute later it is 9:30,
// which failedFetchKeepsPicture() uses.
void TestViews::init()
{
    Clock::setFixed(at(2026, 1, 15, 9, 36));
    env = std::make_unique<Env>();
    QVERIFY(env->started);
    // Both schemes are redirected, so a clicked link ends in the catcher and does not open the
    // browser of the machine running the tests.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    catcher.urls.clear();
}

// Undoes what init() set up, also after a failed test, since QtTest calls it either way. The clock
// returns to real time last, when no module is left to read it.
void TestViews::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // A closed box is no longer visible, so each round finds the next one until there is none. A
    // box left over from one test would otherwise be found by the next one's visibleMessageBox().
    while (QMessageBox* box = visibleMessageBox())
        box->close();
    env.reset();
    Clock::reset();
}

// --- geometry -----------------------------------------------------------------------------------

void TestViews::firstOpeningAtOriginWithDefaultSize_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QSize>("outerSize"); // frame included; empty when only the client size is designed
    QTest::addColumn<QSize>("clientSize");
    QTest::newRow("radar") << QByteArray("TForm9") << QSize(168, 147) << QSize();
    QTest::newRow("cloudiness") << QByteArray("TForm11") << QSize(168, 166) << QSize();
    QTest::newRow("map") << QByteArray("TForm10") << QSize(955, 600) << QSize();
    QTest::newRow("graphs") << QByteArray("TForm3") << QSize(740, 501) << QSize();
    // Holds on a screen with room for a window 1018 pixels high. On a lower screen the window is
    // made to fit, which test_small_screen.cpp checks at 1366 x 768.
    QTest::newRow("ALADIN, designed outer size") << QByteArray("TfrmAladin") << QSize(829, 1018) << QSize();
    QTest::newRow("forecast, designed client size") << QByteArray("TForm6") << QSize() << QSize(828, 256);
}

// Opens a window for which no place has been stored. The window object exists, hidden, before its
// first opening, so it can be fetched once and watched from then on.
void TestViews::firstOpeningAtOriginWithDefaultSize()
{
    QFETCH(QByteArray, window);
    QFETCH(QSize, outerSize);
    QFETCH(QSize, clientSize);
    QWidget* w = env->window(window.constData());
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    env->toggle(window);
    // Two waits, for two things: the meteogram windows appear only after their download, and the
    // module may still be working when a window is already visible. Measuring after both means
    // that no late answer changes the window under the check.
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
    // A default QSize is -1 x -1 and not valid, which leaves its check out. The forecast row thus
    // compares the client area, 828 x 256, and the other rows the outer size, frame included.
    if (outerSize.isValid())
        QCOMPARE(w->frameGeometry().size(), outerSize);
    if (clientSize.isValid())
        QCOMPARE(w->size(), clientSize);
}

void TestViews::movedWindowWrittenAtHideAndRestored_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QString>("section");
    // Which names the section uses: Left, Top, width and height when true, x, y, w and h when
    // false.
    QTest::addColumn<bool>("longKeys");
    // False for ALADIN and the forecast, whose sections are checked for the place alone: the test
    // then neither resizes the window nor reads a size back.
    QTest::addColumn<bool>("sized");
    // Whether the window is hidden by its close box or by the toggle. Both ways have to write the
    // geometry.
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("radar, toggle") << QByteArray("TForm9") << "poziceR" << true << true << false;
    QTest::newRow("radar, close box") << QByteArray("TForm9") << "poziceR" << true << true << true;
    QTest::newRow("cloudiness, close box") << QByteArray("TForm11") << "poziceO" << true << true << true;
    QTest::newRow("map, toggle") << QByteArray("TForm10") << "poziceM" << true << true << false;
    QTest::newRow("graphs, close box") << QByteArray("TForm3") << "poziceG" << false << true << true;
    QTest::newRow("ALADIN, toggle") << QByteArray("TfrmAladin") << "poziceA" << false << false << false;
    QTest::newRow("forecast, close box") << QByteArray("TForm6") << "poziceF" << false << false << true;
}

// Moves and resizes an open window, hides it, reads the section from the settings and opens the
// window once more. The first half proves the writing, the second that the written values are
// used.
void TestViews::movedWindowWrittenAtHideAndRestored()
{
    QFETCH(QByteArray, window);
    QFETCH(QString, section);
    QFETCH(bool, longKeys);
    QFETCH(bool, sized);
    QFETCH(bool, closeBox);
    QWidget* w = env->window(window.constData());
    env->toggle(window);
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);

    w->move(123, 77);
    if (sized)
        w->resize(301, 211);
    // resize() sets the client size, but the settings hold the outer one. It is read back from the
    // window because the thickness of the frame depends on the platform: 301 x 211 becomes 301 x
    // 211 plus the frame.
    const QSize outer = w->frameGeometry().size();
    if (closeBox)
        QVERIFY(w->close());
    else
        env->toggle(window);
    QVERIFY(!w->isVisible());

    const QString x = longKeys ? QStringLiteral("Left") : QStringLiteral("x");
    const QString y = longKeys ? QStringLiteral("Top") : QStringLiteral("y");
    // The default of -1 is returned when the key is missing, so a section that was not written
    // cannot pass for one holding the right place.
    QCOMPARE(env->settings->readInt(section, x, -1), 123);
    QCOMPARE(env->settings->readInt(section, y, -1), 77);
    if (sized) {
        QCOMPARE(
            env->settings->readInt(section, longKeys ? QStringLiteral("width") : QStringLiteral("w"), -1),
            outer.width());
        QCOMPARE(
            env->settings->readInt(section, longKeys ? QStringLiteral("height") : QStringLiteral("h"), -1),
            outer.height());
    }

    // Moved elsewhere while hidden: the next opening puts it back at the written place.
    w->move(400, 300);
    env->toggle(window);
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // The place shows that the settings won over the move to 400, 300. It is compared by the outer
    // corner, the same measure the settings hold.
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(123, 77));
    if (sized)
        QCOMPARE(w->frameGeometry().size(), outer);
}

void TestViews::exitWritesSectionsOfWindowsNeverOpened()
{
    // The timer has to be running here, or the check after exit() would prove nothing. It shows
    // that the hide step at exit stops Timer3 even though the radar window was not opened in this
    // run.
    env->radarTimer().start();
    env->exit();
    QVERIFY(!env->radarTimer().isActive());
    // One section and what it must hold; keys and values belong together by index. A null key ends
    // the list early, as for the forecast, which has a place but no size.
    struct Expected
    {
        const char* section;
        const char* keys[4];
        int values[4];
    };
    const Expected expected[] = {
        // Outer sizes, as the windows would open: the client size alone would lose the frame.
        {"poziceR", {"Left", "Top", "width", "height"}, {0, 0, 168, 147}},
        {"poziceO", {"Left", "Top", "width", "height"}, {0, 0, 168, 166}},
        {"poziceM", {"Left", "Top", "width", "height"}, {0, 0, 955, 600}},
        {"poziceG", {"x", "y", "w", "h"}, {0, 0, 740, 501}},
        {"poziceF", {"x", "y", nullptr, nullptr}, {0, 0, 0, 0}},
    };
    for (const Expected& e : expected) {
        for (int i = 0; i < 4 && e.keys[i]; ++i) {
            // Compared as text on purpose: a missing key reads as an empty text and differs from
            // "0", while a number read with a default of 0 would hide it.
            QCOMPARE(env->settings->readText(QString::fromLatin1(e.section), QString::fromLatin1(e.keys[i])),
                     QString::number(e.values[i]));
        }
    }
    // The ALADIN window's place is written only when it closes.
    QVERIFY(env->settings->readText(QStringLiteral("poziceA"), QStringLiteral("x")).isEmpty());
}

void TestViews::runWithoutOpeningKeepsSize_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("longKeys");
    QTest::newRow("radar") << QByteArray("TForm9") << "poziceR" << true;
    QTest::newRow("cloudiness") << QByteArray("TForm11") << "poziceO" << true;
    QTest::newRow("map") << QByteArray("TForm10") << "poziceM" << true;
    QTest::newRow("graphs") << QByteArray("TForm3") << "poziceG" << false;
}

// A run that never opens a window still writes its size at exit; the next run must open the window
// as large as the very first opening did, not smaller by a frame.
void TestViews::runWithoutOpeningKeepsSize()
{
    // Plays three runs over one settings file: the first opens and hides the window, the second
    // opens nothing and ends, the third opens it again. The outer size has to come through
    // unchanged, both in the file and on the screen.
    QFETCH(QByteArray, window);
    QFETCH(QString, section);
    QFETCH(bool, longKeys);
    const QString w = longKeys ? QStringLiteral("width") : QStringLiteral("w");
    const QString h = longKeys ? QStringLiteral("height") : QStringLiteral("h");
    env->toggle(window);
    QTRY_VERIFY_WITH_TIMEOUT(env->window(window.constData())->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    const QSize opened = env->window(window.constData())->frameGeometry().size();
    // Hiding writes the outer size. This is the value the second run has to read, keep for a
    // window it does not show, and write back at its end.
    env->toggle(window);

    // The next run ends without opening it.
    env->module = std::make_unique<ViewsModule>(env->web, *env->settings, ViewsModule::Hooks{});
    // The settings are what links this module to the one before. For the radar, opened at 168 x
    // 147, the file must still say 168 and 147 afterwards; writing the client size would make the
    // window smaller by one frame per run.
    env->exit();
    QCOMPARE(QSize(env->settings->readInt(section, w, -1), env->settings->readInt(section, h, -1)), opened);

    // And the one after it opens the window again.
    env->module = std::make_unique<ViewsModule>(env->web, *env->settings, ViewsModule::Hooks{});
    env->toggle(window);
    QWidget* reopened = env->window(window.constData());
    QTRY_VERIFY_WITH_TIMEOUT(reopened->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(reopened->frameGeometry().size(), opened);
}

// --- temperature map, radar and satellite --------------------------------------------------------

void TestViews::mapSlotAndLabel_data()
{
    // The rows pin the border between two pictures: at 9:36 the one of 9:00 is still asked for, at
    // 9:37 the one of 9:30. The file name has four digits, t0900, while the label drops the
    // leading zero of the hour. Just after midnight the slot is 0:00, and 23:59 gives 23:30.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::newRow("9:36 full hour") << QTime(9, 36) << "/data/teplotni_mapy_cz_actual/t0900.png"
                                    << "9:00";
    QTest::newRow("9:37 half hour") << QTime(9, 37) << "/data/teplotni_mapy_cz_actual/t0930.png"
                                    << "9:30";
    QTest::newRow("0:10 midnight") << QTime(0, 10) << "/data/teplotni_mapy_cz_actual/t0000.png"
                                   << "0:00";
    QTest::newRow("23:59") << QTime(23, 59) << "/data/teplotni_mapy_cz_actual/t2330.png"
                           << "23:30";
}

// The label is followed together with the picture: the address and the caption come from the same
// slot, so a change in the choice of the slot has to show in both.
void TestViews::mapSlotAndLabel()
{
    QFETCH(QTime, time);
    QFETCH(QString, path);
    QFETCH(QString, label);
    Clock::setFixed(QDateTime(QDate(2026, 1, 15), time));
    auto* timeLabel = env->window("TForm10")->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(timeLabel);
    // A single space, not an empty text, until the first picture has arrived.
    QCOMPARE(timeLabel->text(), QStringLiteral(" "));

    env->module->toggle("TForm10");
    // Checked without a wait: Timer5 is started by the opening itself and does not depend on the
    // download. The hide at the end stops it just as directly.
    QVERIFY(env->mapTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), QStringList{path});
    QCOMPARE(timeLabel->text(), label);
    QVERIFY(env->image("TForm10")->hasPicture());
    // The download goes through a file in the scratch folder, which is removed once the picture is
    // loaded. A file that arrived but could not be loaded stays, see
    // failedFetchKeepsPicture_data().
    QVERIFY(!QFile::exists(env->scratch.file(QStringLiteral("mapa.png"))));

    env->module->toggle("TForm10");
    QVERIFY(!env->mapTimer().isActive());
}

void TestViews::radarShowFetchesRadarThenSatellite_data()
{
    QTest::addColumn<bool>("radarFails");
    QTest::newRow("both answer") << false;
    QTest::newRow("radar fails, satellite still fetched") << true;
}

// One opening of the radar window fetches two pictures one after the other, the second for the
// cloudiness window. The failing row proves that the second step follows the end of the first, not
// its success.
void TestViews::radarShowFetchesRadarThenSatellite()
{
    QFETCH(bool, radarFails);
    ImageView* radar = env->image("TForm9");
    // The animation the control shows before any download: 24 frames of 160 x 120. Its address is
    // kept so that the test can later tell by comparing pointers whether the movie was replaced.
    QMovie* placeholder = radar->movie();
    QVERIFY(placeholder);
    QCOMPARE(placeholder->frameCount(), 24);
    QCOMPARE(radar->pictureSize(), QSize(160, 120));
    if (radarFails)
        env->server.setFault(RadarPath, {StandinFault::Kind::Status, 404});

    env->module->toggle("TForm9");
    QVERIFY(env->radarTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // The exact list checks three things at once: the order, that the satellite follows a radar
    // answer of 404, and that neither address is asked for twice.
    QCOMPARE(env->log(), (QStringList{RadarPath, SatellitePath}));
    QVERIFY(env->image("TForm11")->movie());
    QCOMPARE(env->image("TForm11")->movie()->state(), QMovie::Running);
    if (radarFails) {
        // The failed download leaves the very same movie object in place, so the user goes on
        // seeing what was there.
        QCOMPARE(radar->movie(), placeholder);
    } else {
        QVERIFY(radar->movie() != placeholder);
        QVERIFY(radar->movie()->frameCount() > 1);
        QCOMPARE(radar->movie()->state(), QMovie::Running);
    }
    // A failed radar download is silent, so this holds in both rows.
    QCOMPARE(visibleMessageBox(), nullptr);
}

void TestViews::radarTickFetchesRadarOnly()
{
    // Before the radar window was ever opened, the tick refreshes the hidden radar picture.
    ImageView* radar = env->image("TForm9");
    QMovie* placeholder = radar->movie();
    // Nothing has been opened, so the picture is changed by the tick alone. Unlike the opening, a
    // tick does not go on to the satellite, which is why the log has one entry and TForm11 is
    // still without a picture.
    Env::tick(env->radarTimer());
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), QStringList{RadarPath});
    QVERIFY(radar->movie() != placeholder);
    QVERIFY(!env->window("TForm9")->isVisible());
    QVERIFY(!env->image("TForm11")->hasPicture());
}

void TestViews::timer3StopsAtHideAndRunsWhileVisible()
{
    // The radar's timer runs from the module's creation.
    QVERIFY(env->radarTimer().isActive());
    env->module->toggle("TForm9");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QVERIFY(env->radarTimer().isActive());
    env->module->toggle("TForm9");
    // Looked at right after the toggle, with no wait: the hide step stops the timer before it
    // returns. Opening the window again has to start it, otherwise the radar would stay still for
    // the rest of the run.
    QVERIFY(!env->radarTimer().isActive());
    QVERIFY(!env->window("TForm9")->isVisible());
    QVERIFY(!env->window("TForm11")->isVisible());
    env->module->toggle("TForm9");
    QVERIFY(env->radarTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
}

// --- ALADIN -----------------------------------------------------------------------------------

void TestViews::aladinSearchOrder_data()
{
    // In each row the last two addresses are the same. The search asks for runs from the newest
    // backwards until one answers, and the download then asks for the found run again. A search
    // without a find has no such last request, see aladinSearchFindingNothing().
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("summerOffset");
    QTest::addColumn<int>("station");
    QTest::addColumn<QStringList>("requests");
    // 14:20 in summer time: h = 13 asks for run 12 (not yet published), then H = 13 gives run 06.
    QTest::newRow("14:20, offset 1") << at(2026, 7, 15, 14, 20) << 1 << 0
                                     << QStringList{AladinData + "2026071512/483.png",
                                                    AladinData + "2026071506/483.png",
                                                    AladinData + "2026071506/483.png"};
    // 20:05 in winter: run 18 (for H = 20 and 19, asked once) is not published yet; run 12 is.
    QTest::newRow("20:05, offset 0") << at(2026, 1, 15, 20, 5) << 0 << 2
                                     << QStringList{AladinData + "2026011518/22.png",
                                                    AladinData + "2026011512/22.png",
                                                    AladinData + "2026011512/22.png"};
    QTest::newRow("station 4 shares 515")
        << at(2026, 1, 15, 20, 5) << 0 << 4
        << QStringList{AladinData + "2026011518/515.png", AladinData + "2026011512/515.png",
                       AladinData + "2026011512/515.png"};
}

// Follows one opening from the click to the picture, then the closing. Time, offset and station
// are set before the toggle because the module reads them while it searches.
void TestViews::aladinSearchOrder()
{
    QFETCH(QDateTime, now);
    QFETCH(int, summerOffset);
    QFETCH(int, station);
    QFETCH(QStringList, requests);
    Clock::setFixed(now);
    env->summerOffset = summerOffset;
    env->station = station;
    QWidget* w = env->window("TfrmAladin");

    env->module->toggle("TfrmAladin");
    // Timer2 starts with the attempt to open, before it is known whether there is a run to show.
    QVERIFY(env->forecastTimer().isActive());
    QVERIFY(!w->isVisible()); // shown only after the download
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), requests);
    QVERIFY(env->image("TfrmAladin")->hasPicture());
    // The control takes the size of the picture instead of scaling it, so a picture taller than
    // the window makes the scroll area scroll.
    QCOMPARE(env->image("TfrmAladin")->size(), env->image("TfrmAladin")->pictureSize());
    QVERIFY(!QFile::exists(env->scratch.file(QStringLiteral("Aladinmeteogram.png"))));

    env->module->toggle("TfrmAladin");
    QVERIFY(!w->isVisible());
    // Closing ALADIN stops Timer2, which it shares with the forecast window.
    // openingAttemptDuringDownloadStartsTimer2() covers the case where the other window is still
    // waiting for its download.
    QVERIFY(!env->forecastTimer().isActive());
}

void TestViews::aladinSecondClickDuringSearchIsMerged()
{
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    // Each answer is held back for 150 ms, so the search is certainly still running when the
    // second and third toggle arrive; they follow without a return to the event loop.
    env->server.setGlobalDelay(150);
    env->module->toggle("TfrmAladin");
    env->module->toggle("TfrmAladin");
    env->module->toggle("TfrmAladin");
    QTRY_VERIFY_WITH_TIMEOUT(env->window("TfrmAladin")->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // Three addresses are one search and one download. Had a later click begun its own search,
    // there would be more; had it counted as a close, the window would not have appeared.
    QCOMPARE(env->log(), (QStringList{AladinData + "2026011518/483.png", AladinData + "2026011512/483.png",
                                      AladinData + "2026011512/483.png"}));
}

// No run published: nothing is shown and nothing counts as a failure; the next click searches again.
void TestViews::aladinSearchFindingNothing()
{
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    StandinFault missing;
    missing.kind = StandinFault::Kind::Status;
    missing.status = 404;
    // Every run the search asks for: today's from the current hour down, then yesterday's four.
    const QStringList searched = {AladinData + "2026011518/483.png", AladinData + "2026011512/483.png",
                                  AladinData + "2026011506/483.png", AladinData + "2026011500/483.png",
                                  AladinData + "2026011418/483.png", AladinData + "2026011412/483.png",
                                  AladinData + "2026011406/483.png", AladinData + "2026011400/483.png"};
    for (const QString& path : searched)
        env->server.setFault(path, missing);
    // Attached before the toggle so that no signal can be missed. The count has to stay 0: a
    // search that finds no run is an ordinary result, unlike a failed forecast download.
    QSignalSpy error(env->module.get(), &ViewsModule::communicationError);
    QWidget* w = env->window("TfrmAladin");

    env->module->toggle("TfrmAladin");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // Eight requests and no ninth: without a found run there is no download. The order is part of
    // the rule, from 18 o'clock today down to 0 o'clock yesterday.
    QCOMPARE(env->log(), searched);
    QVERIFY(!w->isVisible());
    QVERIFY(!env->image("TfrmAladin")->hasPicture());
    QCOMPARE(error.count(), 0);

    // Empties the log so that the second search is compared on its own. It must be complete again,
    // which shows that the module does not remember the runs that were missing.
    env->server.clearLog();
    env->module->toggle("TfrmAladin");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), searched);
    QVERIFY(!w->isVisible());
    QCOMPARE(error.count(), 0);
}

// Opening a window whose timer already runs leaves the timer's phase alone: the next tick comes
// when it would have come, not a whole interval later.
void TestViews::openingKeepsARunningTimersPhase_data()
{
    QTest::addColumn<QString>("timer");
    QTest::addColumn<QString>("window");
    QTest::newRow("Timer2, forecast") << "Timer2"
                                      << "forecast";
    QTest::newRow("Timer2, ALADIN") << "Timer2"
                                    << "aladin";
    QTest::newRow("Timer3, radar") << "Timer3"
                                   << "radar";
    QTest::newRow("Timer5, map") << "Timer5"
                                 << "map";
}

void TestViews::openingKeepsARunningTimersPhase()
{
    QFETCH(QString, timer);
    QFETCH(QString, window);
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    QTimer* t = timer == QLatin1String("Timer2")   ? &env->forecastTimer()
                : timer == QLatin1String("Timer3") ? &env->radarTimer()
                                                   : &env->mapTimer();
    t->setTimerType(Qt::PreciseTimer); // a coarse timer's remaining time may wander by 5 %
    // Started here so that each row begins with a running timer, whether or not the module runs it
    // already. It comes after setTimerType() so that this run uses the precise type.
    t->start();
    // Run a while first, so that a restart would show as more time remaining.
    QTRY_VERIFY_WITH_TIMEOUT(t->remainingTime() <= t->interval() - 250, WaitMs);
    // At most the interval less 250 ms. With the 15 minutes of Timer2, 900000 ms, that is 899750
    // or less. A restart by the opening would bring the value back to about 900000 and fail the
    // check below, while passing time can only lower it.
    const int before = t->remainingTime();
    if (window == QLatin1String("forecast"))
        env->module->toggle("TForm6");
    else if (window == QLatin1String("aladin"))
        env->module->toggle("TfrmAladin");
    else if (window == QLatin1String("radar"))
        env->module->toggle("TForm9");
    else
        env->module->toggle("TForm10");
    // Read straight after the toggle, before the event loop runs again, so that the value belongs
    // to the opening and not to a later tick.
    QVERIFY(t->isActive());
    QVERIFY2(t->remainingTime() <= before, qPrintable(QString::number(t->remainingTime())));
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
}

void TestViews::aladinWheelScrollsByStep_data()
{
    // Wheel angles come in eighths of a degree, and 120 is one notch of a common mouse. One notch
    // moves the picture by 200 pixels: from 500 up one notch gives 300. A turn of 60 moves nothing
    // yet, and 100 notches down would be 20000 pixels, so the end of the range holds.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("expected"); // -1: the maximum of the range
    QTest::newRow("one step down") << 0 << -120 << 200;
    QTest::newRow("two steps down") << 0 << -240 << 400;
    QTest::newRow("one step up") << 500 << 120 << 300;
    QTest::newRow("up at the top stays") << 0 << 120 << 0;
    QTest::newRow("down past the end stops at the end") << 0 << -120 * 100 << -1;
    QTest::newRow("half a step waits") << 0 << -60 << 0;
}

void TestViews::aladinWheelScrollsByStep()
{
    QFETCH(int, start);
    QFETCH(int, angle);
    QFETCH(int, expected);
    auto* aladin = static_cast<AladinWindow*>(env->window("TfrmAladin"));
    // 3000 rows in a window 800 high leave a range of more than 2000, enough for the starting
    // value 500 and the expected 400 to lie inside it.
    QImage tall(600, 3000, QImage::Format_RGB32);
    tall.fill(Qt::white);
    aladin->image()->setImage(tall);
    aladin->resize(620, 800);
    aladin->show();
    QScrollBar* bar = aladin->scrollArea()->verticalScrollBar();
    // The range is known only after the window has been laid out. Setting the start value earlier
    // would cut it to the old, smaller range.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 1000, WaitMs);
    bar->setValue(start);

    // The viewport is the widget that gets real wheel events in a scroll area, so the event is
    // sent there. sendEvent() returns after the handling, and the bar can be read at once.
    QWidget* viewport = aladin->scrollArea()->viewport();
    const QPointF pos(50, 50);
    QWheelEvent wheel(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    // -1 stands for the end of the range, which depends on the height of the viewport and so
    // cannot be written in the table.
    QCOMPARE(bar->value(), expected < 0 ? bar->maximum() : expected);
    aladin->hide();
}

// --- forecast -----------------------------------------------------------------------------------

void TestViews::forecastTimer2_data()
{
    // The tick acts like a click on the forecast's toggle: an open window is closed, a closed one
    // is opened. The second row has ALADIN open because that is what keeps Timer2 running while
    // the forecast is closed.
    QTest::addColumn<bool>("forecastOpen");
    QTest::addColumn<bool>("aladinOpen");
    QTest::addColumn<bool>("visibleAfterTick");
    QTest::addColumn<bool>("timerAfterTick");
    QTest::newRow("forecast left open closes") << true << false << false << false;
    QTest::newRow("ALADIN open, forecast closed: opens") << false << true << true << true;
}

void TestViews::forecastTimer2()
{
    QFETCH(bool, forecastOpen);
    QFETCH(bool, aladinOpen);
    QFETCH(bool, visibleAfterTick);
    QFETCH(bool, timerAfterTick);
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    QWidget* forecast = env->window("TForm6");
    if (aladinOpen) {
        env->module->toggle("TfrmAladin");
        QTRY_VERIFY_WITH_TIMEOUT(env->window("TfrmAladin")->isVisible(), WaitMs);
    }
    if (forecastOpen) {
        env->module->toggle("TForm6");
        QTRY_VERIFY_WITH_TIMEOUT(forecast->isVisible(), WaitMs);
        // Moved away from the origin so that the close done by the tick leaves a trace: 55 and 66
        // in the section prove that it saves the place like a close by the user.
        forecast->move(55, 66);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QVERIFY(env->forecastTimer().isActive());
    // From here on the log belongs to the tick alone. Opening by a tick asks for the meteogram
    // once, closing by a tick asks for nothing.
    env->server.clearLog();

    Env::tick(env->forecastTimer());
    // Waits for the state and does not read it at once, because opening ends only with the
    // download. The check of Timer2 comes after the module is idle, when it has its final state.
    QTRY_COMPARE_WITH_TIMEOUT(forecast->isVisible(), visibleAfterTick, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->forecastTimer().isActive(), timerAfterTick);
    if (visibleAfterTick) {
        QCOMPARE(env->log(), QStringList{ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png")});
        QVERIFY(env->image("TForm6")->hasPicture());
        QVERIFY(!QFile::exists(env->scratch.file(QStringLiteral("meteogram.png"))));
    } else {
        QVERIFY(env->log().isEmpty());
        QCOMPARE(env->settings->readInt(QStringLiteral("poziceF"), QStringLiteral("x"), -1), 55);
        QCOMPARE(env->settings->readInt(QStringLiteral("poziceF"), QStringLiteral("y"), -1), 66);
    }
}

// A server error goes to the communicationError signal, with no message box and no window. A
// picture that arrives but does not decode goes the other way, to a box and no signal, see
// undecodableMeteogramShowsErrorBox().
void TestViews::forecastFailedDownloadReportsCommunicationError()
{
    QSignalSpy error(env->module.get(), &ViewsModule::communicationError);
    env->server.setFault(ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png"),
                         {StandinFault::Kind::Status, 503});
    env->module->toggle("TForm6");
    QVERIFY(env->forecastTimer().isActive()); // started by the attempt, also when it fails
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QVERIFY(!env->window("TForm6")->isVisible());
    QCOMPARE(visibleMessageBox(), nullptr);
    // Still running after the failure, and that is what brings the next attempt: with Timer2
    // stopped, the window the user asked for would not come until another click.
    QVERIFY(env->forecastTimer().isActive());

    // The next tick tries again and opens the window at the first success.
    env->server.clearFaults();
    Env::tick(env->forecastTimer());
    QTRY_VERIFY_WITH_TIMEOUT(env->window("TForm6")->isVisible(), WaitMs);
    // Still the one signal from the first attempt; the success adds none.
    QCOMPARE(error.count(), 1);
}

void TestViews::stationSwitchClosesForecastAndRefetchesGraph()
{
    env->module->toggle("TForm6");
    QTRY_VERIFY_WITH_TIMEOUT(env->window("TForm6")->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    env->server.clearLog();

    // The new number is set first, then the module is told. stationSwitched() asks the hook, so
    // the other way round it would fetch the old station's graph.
    env->station = 3;
    env->module->stationSwitched();
    // The forecast window closes within the call, and Timer2 stops with it. The download of the
    // graph is what the wait below is for.
    QVERIFY(!env->window("TForm6")->isVisible());
    QVERIFY(!env->forecastTimer().isActive());
    // The graphs window is hidden, yet the switch downloads the new station's graph into it.
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), QStringList{QStringLiteral("/Rteplota.png")});
    QVERIFY(!env->window("TForm3")->isVisible());
    QVERIFY(env->image("TForm3")->hasPicture());
    QCOMPARE(env->window("TForm3")->windowTitle(), QStringLiteral("graf * Radoměř"));

    // The next click shows the new station's meteogram.
    env->server.clearLog();
    env->module->toggle("TForm6");
    QTRY_VERIFY_WITH_TIMEOUT(env->window("TForm6")->isVisible(), WaitMs);
    QCOMPARE(env->log(), QStringList{ForecastPlace + QStringLiteral("Radoměř/meteogram.png")});
}

void TestViews::stationSwitchPutsVisibleGraphsBack()
{
    // Stored before the first opening, so the window takes this geometry and not its default one
    // at the origin.
    QVERIFY(env->settings->setGeometry(GeometrySections::Graphs, {40, 30, 700, 480}));
    QWidget* graphs = env->window("TForm3");
    env->module->toggle("TForm3");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(graphs->frameGeometry(), QRect(40, 30, 700, 480));
    graphs->move(300, 200); // moved while visible: not written yet
    env->server.clearLog();

    env->station = 2;
    env->module->stationSwitched();
    QVERIFY(graphs->isVisible());
    // The switch places an open graphs window again from the settings. The move to 300, 200 had
    // not been written by a hide, so it is lost, and the window returns to 40, 30 with its 700 x
    // 480.
    QCOMPARE(graphs->frameGeometry(), QRect(40, 30, 700, 480));
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), QStringList{QStringLiteral("/Dteplota.png")});
    QCOMPARE(graphs->windowTitle(), QStringLiteral("graf * Dubina"));
}

// An own station: the graphs (the maker's stations only) close; its meteograms come from the places
// the user named, and a station without them has none to open or refresh.
void TestViews::ownStationMeteograms()
{
    // Opens the three windows that depend on the station, so that the switches below have
    // something to close or to keep.
    for (const char* name : {"TForm3", "TfrmAladin", "TForm6"})
        env->module->toggle(name);
    QTRY_VERIFY_WITH_TIMEOUT(env->window("TForm6")->isVisible() && env->window("TfrmAladin")->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QVERIFY(env->window("TForm3")->isVisible());
    env->server.clearLog();

    // Own station 5 with the ALADIN place 22 and a forecast place of the service.
    env->station = 5;
    // The number of the ALADIN place and the name of the forecast place; each appears unchanged in
    // the addresses checked below, 22 as "/22.png".
    env->ownPlaces = OwnMeteogramPlaces(22, QStringLiteral("Dubina~2640981"));
    env->module->stationSwitched();
    QVERIFY(!env->window("TForm3")->isVisible());
    QVERIFY(!env->window("TForm6")->isVisible());
    // ALADIN stays open because the new station has a place for it. The forecast closes in spite
    // of having one and needs a new click, as with the built-in stations.
    QVERIFY(env->window("TfrmAladin")->isVisible());
    env->module->toggle("TForm6");
    QTRY_VERIFY_WITH_TIMEOUT(env->window("TForm6")->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    const QString meteogram = ForecastPlace + QStringLiteral("Dubina~2640981/meteogram.png");
    // One request in all, so the switch to an own station has not asked for a graph.
    QCOMPARE(env->log(), QStringList{meteogram});
    // A refresh of the open windows searches the own station's ALADIN place.
    env->server.clearLog();
    env->module->refetchOpenPictures();
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    const QStringList log = env->log();
    QVERIFY(log.contains(meteogram));
    int aladinPaths = 0;
    for (const QString& path : log) {
        if (path == meteogram)
            continue;
        QVERIFY2(path.startsWith(AladinData) && path.endsWith(QStringLiteral("/22.png")), qPrintable(path));
        ++aladinPaths;
    }
    QVERIFY(aladinPaths >= 1);
    // The forecast window's page is the own station's place.
    QTest::mouseClick(env->image("TForm6"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().path(QUrl::FullyEncoded), ForecastPlace + QStringLiteral("Dubina~2640981/hour_by_hour.html"));

    // Another own station without places: both meteogram windows close, and nothing asks for one.
    env->station = 6;
    // A set but empty value, so the hook returns no places instead of falling back to the built-in
    // ones.
    env->ownPlaces = MeteogramPlaces{};
    env->server.clearLog();
    env->module->stationSwitched();
    QVERIFY(!env->window("TForm6")->isVisible());
    QVERIFY(!env->window("TfrmAladin")->isVisible());
    env->module->toggle("TForm6");
    env->module->toggle("TfrmAladin");
    env->module->refetchOpenPictures();
    // Asked right after the three calls, without a wait: a request begun by one of them would show
    // as busy here. The empty log confirms it.
    QVERIFY(!env->module->isBusy());
    QVERIFY(!env->window("TForm6")->isVisible());
    QVERIFY(!env->window("TfrmAladin")->isVisible());
    QCOMPARE(env->log(), QStringList());
}

void TestViews::stationSwitchDuringForecastDownload_data()
{
    QTest::addColumn<bool>("clickAfterSwitch");
    // The download ends after the switch: the window it would have opened is closed by the switch.
    QTest::newRow("switch only: stays closed") << false;
    // Asked for again after the switch: the new station's meteogram is shown, not the old one.
    QTest::newRow("click after the switch: new station") << true;
}

// A station switch meets a forecast download on its way. The download is not broken off, but its
// result belongs to the old station and must be thrown away when it arrives.
void TestViews::stationSwitchDuringForecastDownload()
{
    QFETCH(bool, clickAfterSwitch);
    const QString oldPath = ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png");
    const QString newPath = ForecastPlace + QStringLiteral("Radoměř/meteogram.png");
    QWidget* forecast = env->window("TForm6");
    // Holds each answer for 300 ms, so that the switch, and in one row the next click, come while
    // the first download still runs.
    env->server.setGlobalDelay(300);
    env->module->toggle("TForm6");
    QVERIFY(env->module->isBusy());
    env->station = 3;
    env->module->stationSwitched();
    if (clickAfterSwitch)
        env->module->toggle("TForm6");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);

    // The switch also fetches the new station's graph, which would disturb the comparison, so the
    // forecast addresses are picked out.
    QStringList meteograms;
    for (const QString& path : env->log()) {
        if (path.startsWith(ForecastPlace))
            meteograms << path;
    }
    if (clickAfterSwitch) {
        // The old request comes first and is allowed to end; the new station's follows it. The
        // window then opens with the second answer.
        QCOMPARE(meteograms, (QStringList{oldPath, newPath}));
        QVERIFY(forecast->isVisible());
        QVERIFY(env->forecastTimer().isActive());
        QVERIFY(env->image("TForm6")->hasPicture());
        // Closing it now closes the new station's window.
        env->module->toggle("TForm6");
        QVERIFY(!forecast->isVisible());
    } else {
        QCOMPARE(meteograms, QStringList{oldPath});
        QVERIFY(!forecast->isVisible());
        QVERIFY(!env->forecastTimer().isActive());
        // The late picture was not even put into the hidden window. Otherwise the old station's
        // forecast would be waiting there.
        QVERIFY(!env->image("TForm6")->hasPicture());
    }
    // The default is -1, so 0 shows that the place was written in both rows, and at the origin,
    // where the window belongs when nobody has moved it.
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceF"), QStringLiteral("x"), -1), 0);
}

void TestViews::openingAttemptDuringDownloadStartsTimer2_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::newRow("forecast") << QByteArray("TForm6");
    QTest::newRow("ALADIN") << QByteArray("TfrmAladin");
}

// Closing the other meteogram window stops Timer2 while a download runs; a further attempt to open
// the window starts it again even though it joins the running download.
void TestViews::openingAttemptDuringDownloadStartsTimer2()
{
    QFETCH(QByteArray, window);
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    // The two meteogram windows share Timer2, so each row uses the second one as the window whose
    // closing stops the timer.
    const QByteArray other = window == "TForm6" ? QByteArray("TfrmAladin") : QByteArray("TForm6");
    env->toggle(other);
    QTRY_VERIFY_WITH_TIMEOUT(env->window(other.constData())->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);

    env->server.setGlobalDelay(300);
    env->toggle(window);
    QVERIFY(env->module->isBusy());
    env->toggle(other); // its close step stops Timer2
    QVERIFY(!env->window(other.constData())->isVisible());
    QVERIFY(!env->forecastTimer().isActive());
    // This toggle must not count as a close, as the window is not open yet. It joins the download
    // that is running and starts Timer2 again.
    env->toggle(window);
    QVERIFY(env->forecastTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(env->window(window.constData())->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // The timer must also outlast the end of the download, or the open window would be left
    // without its ticks.
    QVERIFY(env->forecastTimer().isActive());
}

// --- graphs -------------------------------------------------------------------------------------

void TestViews::graphAddresses_data()
{
    // A graph's file name is the prefix of the period, the code of the station and the quantity.
    // Nothing, t, m and r are the first to fourth period, ZH, OV, D and R the stations 0 to 3.
    // "/rRsrazky.png" is thus r, R and srazky.
    QTest::addColumn<int>("station");
    QTest::addColumn<QStringList>("clicks"); // objectNames of buttons and period items, in order
    QTest::addColumn<QStringList>("requests");
    // 1 is teplota, 2 tlak, 3 vlhkost and 4 srazky. The numbers in the button names do not follow
    // this: Button2 gives 3 and Button3 gives 2.
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first opening: day temperature")
        << 0 << QStringList{} << QStringList{"/ZHteplota.png"} << 1 << "graf * Zdarná Hora";
    QTest::newRow("week then keeps the quantity")
        << 0 << QStringList{"rgGrafPerioda1"} << QStringList{"/ZHteplota.png", "/tZHteplota.png"} << 1
        << "graf * Zdarná Hora";
    QTest::newRow("Vlhkost is quantity 3")
        << 2 << QStringList{"Button2"} << QStringList{"/Dteplota.png", "/Dvlhkost.png"} << 3
        << "graf * Dubina";
    QTest::newRow("Tlak is quantity 2")
        << 1 << QStringList{"Button3"} << QStringList{"/OVteplota.png", "/OVtlak.png"} << 2
        << "graf * Olšová Ves";
    QTest::newRow("Rok then Srážky") << 3 << QStringList{"rgGrafPerioda3", "bsrazky"}
                                     << QStringList{"/Rteplota.png", "/rRteplota.png", "/rRsrazky.png"} << 4
                                     << "graf * Radoměř";
    QTest::newRow("period keeps the quantity")
        << 0 << QStringList{"bsrazky", "rgGrafPerioda2"}
        << QStringList{"/ZHteplota.png", "/ZHsrazky.png", "/mZHsrazky.png"} << 4 << "graf * Zdarná Hora";
    // Without a station code the parts simply close up: "/teplota.png" for the first period, and
    // "/tteplota.png" with the t of the next one in front.
    QTest::newRow("station 4: no code, caption unchanged")
        << 4 << QStringList{"rgGrafPerioda1"} << QStringList{"/teplota.png", "/tteplota.png"} << 1
        << "Vetrnik - grafy";
}

void TestViews::graphAddresses()
{
    QFETCH(int, station);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, requests);
    QFETCH(int, quantity);
    QFETCH(QString, caption);
    env->station = station;
    QWidget* graphs = env->window("TForm3");
    QCOMPARE(graphs->windowTitle(), QStringLiteral("Vetrnik - grafy"));
    QVERIFY(graphs->windowFlags() & Qt::WindowStaysOnTopHint);

    env->module->toggle("TForm3");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    for (const QString& name : clicks) {
        // Searched as QAbstractButton because the names in the rows cover both the quantity
        // buttons and the period items.
        auto* button = graphs->findChild<QAbstractButton*>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
        // Waits after each click. During a running fetch further clicks are merged into the last
        // one, and the log would then miss the addresses in between.
        QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    }
    QCOMPARE(env->log(), requests);
    QCOMPARE(env->module->graphQuantity(), quantity);
    QCOMPARE(graphs->windowTitle(), caption);
    ImageView* image = env->image("TForm3");
    QCOMPARE(image->pos(), QPoint(8, 56));
    QCOMPARE(image->size(), image->pictureSize());

    // Reopening later in the same run shows the same quantity and period again.
    env->module->toggle("TForm3");
    env->server.clearLog();
    env->module->toggle("TForm3");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // The last request of the row is made again and nothing else: the choice outlives the hiding
    // of the window, and the opening does not fall back to the first graph.
    QCOMPARE(env->log(), QStringList{requests.last()});
}

// --- failures -----------------------------------------------------------------------------------

void TestViews::runningFetchIsNotStartedTwice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("requests");
    // A Timer3 tick during the show step's radar fetch joins it; the satellite follows once.
    QTest::newRow("radar tick joins the running fetch") << "radar" << QStringList{RadarPath, SatellitePath};
    // Quantity clicks during a running graph fetch: only the last choice is fetched after it.
    QTest::newRow("graph clicks: the last one wins")
        << "graphs" << QStringList{QStringLiteral("/ZHteplota.png"), QStringLiteral("/ZHsrazky.png")};
}

// The delay keeps the first fetch running while further ones are asked for. A repeated request for
// the same picture joins it; a request for another one waits for its end, and a later choice
// replaces the waiting one.
void TestViews::runningFetchIsNotStartedTwice()
{
    QFETCH(QString, action);
    QFETCH(QStringList, requests);
    env->server.setGlobalDelay(300);
    if (action == QLatin1String("radar")) {
        env->module->toggle("TForm9");
        Env::tick(env->radarTimer());
        Env::tick(env->radarTimer());
    } else {
        env->module->toggle("TForm3");
        QWidget* graphs = env->window("TForm3");
        // This choice, quantity 2, is replaced by the next click before its fetch could begin, so
        // "/ZHtlak.png" must not appear in the log.
        graphs->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        graphs->findChild<QPushButton*>(QStringLiteral("bsrazky"))->click();
        // The quantity changes with the click, not with the arrival of the picture, while the
        // first graph is still being fetched.
        QCOMPARE(env->module->graphQuantity(), 4);
    }
    // First waits until the expected number of requests is there, then until the module is idle. A
    // surplus request would be in the log by then and fail the exact comparison.
    QTRY_VERIFY_WITH_TIMEOUT(env->log().size() >= requests.size(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->log(), requests);
}

void TestViews::failedFetchKeepsPicture_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QString>("path"); // the address of the refetch (the clock has moved to 9:37)
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("fileStays"); // a file that downloaded but did not load stays
    // The kinds go through the table as int and are turned back into StandinFault::Kind in the
    // test.
    const auto status = int(StandinFault::Kind::Status);
    const auto garbage = int(StandinFault::Kind::Garbage);
    const auto truncated = int(StandinFault::Kind::Truncated);
    const auto drop = int(StandinFault::Kind::Drop);
    const auto empty = int(StandinFault::Kind::Empty);
    const QString map = QStringLiteral("/data/teplotni_mapy_cz_actual/t0930.png");
    // The rows show where the line runs: after 404, a dropped connection or a truncated body the
    // download has failed and no file is left. Garbage and an empty body are complete downloads
    // that cannot be loaded, and their file stays.
    QTest::newRow("radar, 404") << QByteArray("TForm9") << RadarPath << "rad.gif" << status << false;
    QTest::newRow("radar, garbage") << QByteArray("TForm9") << RadarPath << "rad.gif" << garbage << true;
    QTest::newRow("map, dropped") << QByteArray("TForm10") << map << "mapa.png" << drop << false;
    QTest::newRow("map, garbage") << QByteArray("TForm10") << map << "mapa.png" << garbage << true;
    QTest::newRow("map, truncated") << QByteArray("TForm10") << map << "mapa.png" << truncated << false;
    QTest::newRow("graphs, empty") << QByteArray("TForm3") << "/ZHteplota.png"
                                   << "tgraf.png" << empty << true;
}

// Loads a good picture first, then lets the next fetch fail. The window has to go on showing the
// good one, with no message box.
void TestViews::failedFetchKeepsPicture()
{
    QFETCH(QByteArray, window);
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(int, fault);
    QFETCH(bool, fileStays);
    env->toggle(window);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    ImageView* image = env->image(window.constData());
    QVERIFY(image->hasPicture());
    // The key of a QImage stays the same as long as it is the same data and differs for a newly
    // loaded one, so it tells a kept picture from a replaced one without comparing pixels. The
    // radar shows a movie instead, and there the pointer does this work.
    const qint64 imageBefore = image->currentImage().cacheKey();
    QMovie* movieBefore = image->movie();
    auto* mapLabel = env->window("TForm10")->findChild<QLabel*>(QStringLiteral("Label1"));
    const QString labelBefore = mapLabel->text();

    StandinFault f;
    f.kind = StandinFault::Kind(fault);
    // Has an effect for the Status kind; the other kinds do not depend on a status.
    f.status = 404;
    env->server.setFault(path, f);
    env->server.clearLog();
    // Moves the map to its next slot. A label written before the picture is loaded would change
    // from 9:00 to 9:30 here, over a picture that is still the one of 9:00.
    Clock::setFixed(at(2026, 1, 15, 9, 37));
    // Refetch: the window's timer, or reopening for the graphs window.
    if (window == "TForm9") {
        Env::tick(env->radarTimer());
    } else if (window == "TForm10") {
        Env::tick(env->mapTimer());
    } else {
        // The first toggle hides the graphs window, the second shows it, and it is the showing
        // that fetches.
        env->toggle(window);
        env->toggle(window);
    }
    // Waits for the request itself before waiting for idle, so that the checks below cannot run
    // before the fault has been met.
    QTRY_VERIFY_WITH_TIMEOUT(env->log().contains(path), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    if (movieBefore)
        QCOMPARE(image->movie(), movieBefore);
    else
        QCOMPARE(image->currentImage().cacheKey(), imageBefore);
    QCOMPARE(mapLabel->text(), labelBefore);
    QCOMPARE(visibleMessageBox(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(env->scratch.file(file)), fileStays, WaitMs);
}

void TestViews::undecodableMeteogramShowsErrorBox_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    // At 20:05 this is the run the search finds. The search asks for the same address as the
    // download and gets the same garbage, yet it accepts the run; it is the picture itself that
    // then fails to decode.
    QTest::newRow("ALADIN") << QByteArray("TfrmAladin") << AladinData + "2026011512/483.png"
                            << "Aladinmeteogram.png";
    QTest::newRow("forecast") << QByteArray("TForm6")
                              << ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png")
                              << "meteogram.png";
}

// A complete answer that is no picture: the window stays closed, a box with a text appears, and
// the file is left in the scratch folder. The server did answer, so communicationError stays at 0.
void TestViews::undecodableMeteogramShowsErrorBox()
{
    QFETCH(QByteArray, window);
    QFETCH(QString, path);
    QFETCH(QString, file);
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    QSignalSpy error(env->module.get(), &ViewsModule::communicationError);
    env->server.setFault(path, {StandinFault::Kind::Garbage});

    env->toggle(window);
    QTRY_VERIFY_WITH_TIMEOUT(visibleMessageBox(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QVERIFY(!visibleMessageBox()->text().isEmpty());
    QVERIFY(!env->window(window.constData())->isVisible());
    QVERIFY(QFile::exists(env->scratch.file(file)));
    QCOMPARE(error.count(), 0);
}

void TestViews::meteogramOverBoundsShowsErrorBox()
{
    // A meteogram too large to decode within the picture bounds ends like one that does not decode.
    BodyServer hostile;
    QVERIFY(hostile.isListening());
    // A well-formed PNG in which only the width is out of bounds; with two rows it is tiny as a
    // file. The failure can therefore come from the check of the dimensions and not from damaged
    // data or the length of the download.
    QImage wide(5000, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(wide.save(&buffer, "png"));
    hostile.setBody(ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png"), png);
    // Points the forecast service at this one server before the toggle, as the address is built
    // from the settings.
    env->settings->setServerHost(Server::ForecastService, hostile.url().toString());
    QSignalSpy error(env->module.get(), &ViewsModule::communicationError);

    env->module->toggle("TForm6");
    QTRY_VERIFY_WITH_TIMEOUT(visibleMessageBox(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // The message has to name the size of the picture, here its width, so that it can be told from
    // the message for a file that is no picture.
    QVERIFY(visibleMessageBox()->text().contains(QStringLiteral("5000")));
    QVERIFY(!env->window("TForm6")->isVisible());
    QVERIFY(QFile::exists(env->scratch.file(QStringLiteral("meteogram.png"))));
    QCOMPARE(error.count(), 0);
}

void TestViews::decodeErrorBoxIsReused()
{
    // Timer2 runs the forecast toggle every 15 minutes; a server that keeps sending non-pictures
    // must not pile error boxes up, and the one box goes with the module.
    const QString path = ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png");
    env->server.setFault(path, {StandinFault::Kind::Garbage});
    // Counts by object name among the top-level widgets, hidden ones included. Boxes that were
    // closed but not destroyed would add up here, while visibleMessageBox() would not see them.
    auto boxes = [] {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += w->objectName() == QLatin1String("pictureDecodeError") ? 1 : 0;
        return count;
    };
    for (int tick = 0; tick < 3; ++tick) {
        // Without this the address from the round before would still be in the log, and the wait
        // below would end before this round's download.
        env->server.clearLog();
        // The window does not open while the pictures fail to decode, so each tick is another
        // attempt to open it and not a close.
        Env::tick(env->forecastTimer());
        QTRY_VERIFY_WITH_TIMEOUT(env->log().contains(path), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
        QCOMPARE(boxes(), 1);
        QMessageBox* box = visibleMessageBox();
        QVERIFY(box);
        // Plain text, so characters in the message that look like markup are shown as they are.
        QCOMPARE(box->textFormat(), Qt::PlainText);
    }
    // Ends the module while the box is still open, and no event loop runs before the count: the
    // box must be destroyed together with the module.
    env.reset();
    QCOMPARE(boxes(), 0);
}

// --- page links ---------------------------------------------------------------------------------

void TestViews::pageLinks_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("expected"); // path, query and fragment as handed over
    QTest::newRow("radar page") << QByteArray("TForm9") << 0
                                << "/files/portal/docs/meteo/rad/data_jsradview.html";
    // The question mark starts a real query here, which the test takes from url.query() and joins
    // to the path again.
    QTest::newRow("map page") << QByteArray("TForm10") << 0
                              << "/aktualni-pocasi/?tab=teplota&map=teplotni-mapa";
    // The question mark at the end comes after the "#" and so belongs to the fragment. It must be
    // handed over there and not be turned into a query.
    QTest::newRow("ALADIN page") << QByteArray("TfrmAladin") << 0
                                 << "/files/portal/docs/meteo/ov/aladin/results/"
                                    "ala.html#T2m,prec,v10mmslp,nebul,nebuldet,RH2m,veind,Tmxmn,prec24?";
    // Letters outside ASCII are sent as percent-encoded UTF-8: the "ě" of the station's name is
    // %C4%9B and the "ř" is %C5%99.
    QTest::newRow("forecast page, station 3")
        << QByteArray("TForm6") << 3
        << "/place/Czech_Republic/South_Bohemia/Radom%C4%9B%C5%99/hour_by_hour.html";
    QTest::newRow("forecast page, station 1")
        << QByteArray("TForm6") << 1
        << "/place/Czech_Republic/South_Bohemia/Ol%C5%A1ov%C3%A1_Ves/hour_by_hour.html";
}

void TestViews::pageLinks()
{
    QFETCH(QByteArray, window);
    QFETCH(int, station);
    QFETCH(QString, expected);
    env->station = station;
    QWidget* w = env->window(window.constData());
    ImageView* image = env->image(window.constData());
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    image->setImage(picture); // the ALADIN control takes the picture's size; a click needs an area
    // Shown directly and not through the module, so there is no download and an empty log at the
    // end proves that the click did not fetch the page.
    w->show();
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(url.port(), env->server.httpUrl().port());
    // Taken fully encoded, because the decoded form would hide whether the address was handed over
    // with its percent signs.
    QString tail = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        tail += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    if (url.hasFragment())
        tail += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
    QCOMPARE(tail, expected);
    QVERIFY(env->log().isEmpty()); // handed to the browser, not fetched
    w->hide();
}

void TestViews::helpToggleAndCloseBox()
{
    QWidget* help = env->window("TForm4");
    QCOMPARE(help->windowTitle(), QStringLiteral("Vetrnik - nápověda"));
    env->module->toggleHelp();
    QVERIFY(help->isVisible());
    env->module->toggleHelp();
    QVERIFY(!help->isVisible());
    env->module->toggleHelp();
    // Closed by its box and not by the toggle. The next toggleHelp() has to open the window, so
    // the toggle must go by whether it is visible and not by its own count of calls.
    QVERIFY(help->close());
    QVERIFY(!help->isVisible());
    env->module->toggleHelp();
    QVERIFY(help->isVisible());

    auto* link = help->findChild<QLabel*>(QStringLiteral("Label12"));
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral("vysvětlivky"));
    // The middle of the label in its own coordinates, which is what mouseClick() expects.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().path(), QStringLiteral("/vysvetlivky.htm"));
    QVERIFY(env->log().isEmpty());
    help->hide();
}

void TestViews::helpTexts_data()
{
    // Each text at its place; "start" is what the text must begin with, the whole text for the
    // fixed lines.
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    // Gives the fixed lines the same text in both columns, so for them the check of the beginning
    // is as strict as the check of the whole.
    const auto fixed = [](const char* tag, QPoint place, const QString& text) {
        QTest::newRow(tag) << place << text << text;
    };
    fixed("tray hint", QPoint(48, 95),
          QStringLiteral("Najetí myši na ikonu zobrazí aktuální teplotu pro vybranou meteostanici"));
    fixed("right click", QPoint(48, 117),
          QStringLiteral("pravý klik myši na ikonu - nabídka   [ESC klávesa skryje okno]"));
    fixed("left click", QPoint(48, 139), QStringLiteral("levý klik myši na ikonu - zobrazí okno Vetrnik"));
    fixed("PT", QPoint(48, 179), QStringLiteral("PT"));
    fixed("PT legend", QPoint(73, 179), QStringLiteral("- průměrná denní teplota (°C)"));
    fixed("RB", QPoint(48, 203), QStringLiteral("RB"));
    fixed("RB legend", QPoint(75, 203), QStringLiteral("- rosný bod (°C)"));
    fixed("link", QPoint(397, 179), QStringLiteral("vysvětlivky"));
    fixed("product", QPoint(54, 247), QStringLiteral("VETRNIK 3.0"));
    // The four lines are the settings window's about lines.
    fixed("author", QPoint(48, 269), QStringLiteral("meteostanice Zdarná Hora a okolí"));
    // The contact lines name the data server (here the stand-in on 127.0.0.1, PORT its port).
    fixed("e-mail", QPoint(48, 293), QStringLiteral("e-mail : webmaster@[127.0.0.1]"));
    // The word PORT is replaced in the test. The data function runs before init() has made the Env
    // of a row, so the port does not exist yet at this point. This line has host and port, the
    // e-mail line the host alone, in brackets because it is a bare address.
    fixed("web", QPoint(48, 316), QStringLiteral("127.0.0.1:PORT"));
}

void TestViews::helpTexts()
{
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(QString, start);
    QWidget* help = env->window("TForm4");
    QLabel* found = nullptr;
    // The place is the text's own: a label fitted to its text (FitToText) starts left of it or above
    // it by the ink that reaches out of the font's box (a "V" left of its origin, a "í" above the
    // ascent), and its contents margins hold those pixels. How far depends on the font engine.
    for (QLabel* label : help->findChildren<QLabel*>()) {
        const QMargins ink = label->contentsMargins();
        // The margins are added back to get from the corner of the label to the place of its text:
        // a label at 53, 246 with 1 pixel left and above counts as 54, 247. Labels without text
        // are passed over.
        if (label->pos() + QPoint(ink.left(), ink.top()) == place && !label->text().isEmpty())
            found = label;
    }
    QVERIFY2(found, "no text at that place");
    const QString port = QString::number(env->server.httpUrl().port());
    // replace() changes the string it is called on, so it works on a copy. Rows without the word
    // PORT come through unchanged.
    QCOMPARE(found->text(), QString(text).replace(QStringLiteral("PORT"), port));
    QVERIFY(found->text().startsWith(QString(start).replace(QStringLiteral("PORT"), port)));
}

// The contact lines name the data server as it is set when the window opens.
void TestViews::helpContactFollowsTheDataHost()
{
    QWidget* help = env->window("TForm4");
    // Set when the window object already exists but is still hidden, so texts composed at creation
    // would show the old server. The scheme does not appear in the lines, there is no port to
    // show, and a host name stands in the e-mail without brackets.
    env->settings->setServerHost(Server::Data, QStringLiteral("https://meteo.example.cz"));
    env->module->toggleHelp();
    QVERIFY(help->isVisible());
    QStringList texts;
    for (QLabel* label : help->findChildren<QLabel*>())
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("e-mail : webmaster@meteo.example.cz")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("meteo.example.cz")), qPrintable(texts.join(u'|')));
    env->module->toggleHelp();
}

// A refetch (after sleep) of an open forecast or ALADIN window: the picture is replaced in the open
// window, which keeps its place and Timer2; what happens meanwhile follows the rules of an opening.
void TestViews::meteogramRefetch_data()
{
    QTest::addColumn<QString>("window");
    // While the refetch runs: "" nothing, "again" a second refetch, "close", "close, open" the
    // toggle twice, "switch" a station switch, "switch, open" a switch and the toggle, "fail" the
    // download fails (set before the refetch).
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("requests");
    // False wherever the answer failed or came for a window that had been closed, although the
    // request is in the log in these rows as well.
    QTest::addColumn<bool>("replaced"); // the window's picture was replaced
    // The failed forecast counts as one error. The ALADIN search that finds no run counts as none,
    // just as when opening the window.
    QTest::addColumn<int>("errors");    // communicationError signals

    const QString oldForecast = ForecastPlace + QStringLiteral("Zdarná_Hora/meteogram.png");
    const QString newForecast = ForecastPlace + QStringLiteral("Radoměř/meteogram.png");
    // At 20:05 run 18 is missing and run 12 is found, then downloaded: one complete search. The
    // "asked again" and "close, open" rows expect the same three, as the later request joins the
    // running one.
    const QStringList aladin = {AladinData + "2026011518/483.png", AladinData + "2026011512/483.png",
                                AladinData + "2026011512/483.png"};
    QTest::newRow("forecast") << "TForm6"
                              << "" << true << QStringList{oldForecast} << true << 0;
    QTest::newRow("forecast, asked again") << "TForm6"
                                           << "again" << true << QStringList{oldForecast} << true << 0;
    QTest::newRow("forecast, closed meanwhile") << "TForm6"
                                                << "close" << false << QStringList{oldForecast} << false << 0;
    QTest::newRow("forecast, closed and opened meanwhile")
        << "TForm6"
        << "close, open" << true << QStringList{oldForecast} << true << 0;
    QTest::newRow("forecast, station switched")
        << "TForm6"
        << "switch" << false << QStringList{oldForecast} << false << 0;
    QTest::newRow("forecast, station switched and opened")
        << "TForm6"
        << "switch, open" << true << QStringList{oldForecast, newForecast} << true << 0;
    QTest::newRow("forecast, download fails") << "TForm6"
                                              << "fail" << true << QStringList{oldForecast} << false << 1;
    QTest::newRow("ALADIN") << "TfrmAladin"
                            << "" << true << aladin << true << 0;
    QTest::newRow("ALADIN, asked again") << "TfrmAladin"
                                         << "again" << true << aladin << true << 0;
    QTest::newRow("ALADIN, closed meanwhile") << "TfrmAladin"
                                              << "close" << false << aladin << false << 0;
    QTest::newRow("ALADIN, closed and opened meanwhile") << "TfrmAladin"
                                                         << "close, open" << true << aladin << true << 0;
    // No run answers: every run the search asks for, today's from the current hour down, then
    // yesterday's four.
    QTest::newRow("ALADIN, no run answers")
        << "TfrmAladin"
        << "fail" << true << QStringList{AladinData + "2026011518/483.png", AladinData + "2026011512/483.png",
                                         AladinData + "2026011506/483.png", AladinData + "2026011500/483.png",
                                         AladinData + "2026011418/483.png", AladinData + "2026011412/483.png",
                                         AladinData + "2026011406/483.png", AladinData + "2026011400/483.png"}
        << false << 0;
}

// Opens the window, disturbs its geometry, then starts the refetch and does what the row says
// while the answers are held back. What is left at the end is compared with the row.
void TestViews::meteogramRefetch()
{
    QFETCH(QString, window);
    QFETCH(QString, meanwhile);
    QFETCH(bool, visible);
    QFETCH(QStringList, requests);
    QFETCH(bool, replaced);
    QFETCH(int, errors);
    Clock::setFixed(at(2026, 1, 15, 20, 5));
    const QByteArray name = window.toLatin1();
    QWidget* w = env->window(name.constData());
    env->toggle(name);
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // These changes are not in the settings, since only a hide writes them. A refetch that opened
    // the window anew would put it back to the stored place and be caught by the comparison at the
    // end.
    w->move(w->pos() + QPoint(41, 29));
    w->resize(w->size() + QSize(13, 9));
    const QPoint pos = w->pos();
    const QSize size = w->size();
    const qint64 before = env->image(name.constData())->currentImage().cacheKey();
    QVERIFY(env->forecastTimer().isActive());
    env->server.clearLog();
    // Set after the opening, so the first download is quick and only the refetch is slow enough
    // for the steps below to fall into it.
    env->server.setGlobalDelay(300);
    if (meanwhile == u"fail") {
        for (const QString& path : requests)
            env->server.setFault(path, {StandinFault::Kind::Status, window == u"TForm6" ? 503 : 404});
    }
    QSignalSpy error(env->module.get(), &ViewsModule::communicationError);

    env->module->refetchOpenPictures();
    QVERIFY(env->module->isBusy());
    // The refetch works behind the open window, which must not be hidden while it waits.
    QVERIFY(w->isVisible());
    if (meanwhile == u"again")
        env->module->refetchOpenPictures();
    if (meanwhile.startsWith(u"close"))
        env->toggle(name);
    if (meanwhile.startsWith(u"switch")) {
        env->station = 3;
        env->module->stationSwitched();
    }
    if (meanwhile.endsWith(u"open")) {
        // Both ways to get here, the toggle and the station switch, must have hidden the window at
        // once; the toggle that follows would otherwise close it instead of opening it.
        QVERIFY(!w->isVisible());
        env->toggle(name);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);

    // Leaves out the graph that a station switch also downloads.
    QStringList meteograms;
    for (const QString& path : env->log()) {
        if (path.startsWith(ForecastPlace) || path.startsWith(AladinData))
            meteograms << path;
    }
    QCOMPARE(meteograms, requests);
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(env->image(name.constData())->currentImage().cacheKey() != before, replaced);
    QCOMPARE(error.count(), errors);
    QCOMPARE(visibleMessageBox(), nullptr);
    // Timer2 runs while the window is open; the closes stopped it.
    QCOMPARE(env->forecastTimer().isActive(), visible);
    // The rows in which the window stayed open throughout. After a close and an opening the place
    // comes from the settings, and that is tested elsewhere.
    if (meanwhile.isEmpty() || meanwhile == u"again" || meanwhile == u"fail") {
        QCOMPARE(w->pos(), pos);
        QCOMPARE(w->size(), size);
    }
}

VETRNIK_TEST_MAIN(TestViews)
#include "test_views.moc"
