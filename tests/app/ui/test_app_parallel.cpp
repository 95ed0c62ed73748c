// The start-up and the minute refresh download side by side: the stand-in answers in reverse
// order, one feed fails, a station switch overtakes a refresh, the summer-time table or the
// records come last, the server never answers. What is checked is the order in which the results
// reach the window, not the order of the requests.
#include <functional>

#include <QFile>
#include <QLoggingCategory>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "app/rules.h"
#include "app/ui/feedqueue.h"
#include "app/ui/stationrefresher.h"
#include "core/stations.h"
#include "forecast/sun.h"
#include "observations/format.h"
#include "test_app_support.h"
#include "views/addresses.h"
#include "widgets/controls.h"
#include "testmain.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));
const QString kRecords = QStringLiteral("/meteo/ZH/rekordy.txt");
const QString kSummerTime = QStringLiteral("/download/Letnicas.txt");
const QString kVersion = QStringLiteral("/verze/Vetrnik.txt");

QList<int> ShownStations(const QSignalSpy& shown)
{
    QList<int> stations;
    for (const QList<QVariant>& args : shown)
        stations.append(args.at(0).toInt());
    return stations;
}

// The lines of the "vetrnik.feed" log while a FeedLogCapture lives, with the log switched on.
QStringList g_feedLog;
void captureFeedLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("vetrnik.feed"))
        g_feedLog.append(text);
}
struct FeedLogCapture
{
    QtMessageHandler previous;
    FeedLogCapture()
    {
        g_feedLog.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vetrnik.feed.debug=true"));
        previous = qInstallMessageHandler(captureFeedLog);
    }
    ~FeedLogCapture()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};

void Delay(StandinServer& server, const QString& path, int ms)
{
    StandinFault fault;
    fault.delayMs = ms;
    server.setFault(path, fault);
}

// Feed 0 answers last, feed 3 first: the reverse of the order in which they are shown.
void AnswerInReverse(StandinServer& server)
{
    Delay(server, kFeedPaths.at(0), 400);
    Delay(server, kFeedPaths.at(2), 300);
    Delay(server, kFeedPaths.at(1), 200);
    Delay(server, kFeedPaths.at(3), 100);
}

// Runs `then` when the widget is shown the first time.
class OnFirstShow : public QObject
{
  public:
    OnFirstShow(QWidget* widget, std::function<void()> then) : m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_then)
            std::exchange(m_then, nullptr)();
        return false;
    }

  private:
    std::function<void()> m_then;
};

// Accepts connections and never says a word.
class SilentServer : public QTcpServer
{
  public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection())
                m_held.append(s);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

  private:
    QList<QTcpSocket*> m_held;
};
} // namespace

class TestAppParallel : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void startupAppliesInOrder_data();
    void startupAppliesInOrder();
    void minuteRefreshAppliesInOrder();
    void feedQueueJoinsOnlyADownloadNotYetAskedFor();
    void oneFeedFails_data();
    void oneFeedFails();
    void slowVersionFileDelaysNothing();
    void dependenciesArriveLast_data();
    void dependenciesArriveLast();
    void switchDuringRefresh();
    void silentServer_data();
    void silentServer();
};

void TestAppParallel::startupAppliesInOrder_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("station 0") << 0;
    QTest::newRow("station 1") << 1;
    // Station 3's second download is answered before station 0's first; it is still shown last.
    QTest::newRow("station 3") << 3;
}

void TestAppParallel::startupAppliesInOrder()
{
    QFETCH(int, selected);
    ShellRig rig([selected](Settings& s) { s.setSelectedStation(selected); });
    AnswerInReverse(rig.server);
    QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
    // When the first feed is shown, the four feeds have all been asked for.
    QStringList feedsAtFirstShown;
    // While the feeds are shown the loading window is up and the main window is not yet.
    QList<bool> loadingUp, mainUp;
    connect(&rig.shell->refresher(), &StationRefresher::stationShown, this, [&] {
        if (feedsAtFirstShown.isEmpty())
            feedsAtFirstShown = FeedRequests(rig.server.requestLog());
        loadingUp.append(!rig.loading.isNull() && rig.loading->isVisible());
        mainUp.append(rig.main->isVisible());
    });
    QVERIFY(rig.start());
    QCOMPARE(ShownStations(shown), (QList<int>{0, 2, 1, 3, selected}));
    QCOMPARE(loadingUp, QList<bool>(5, true));
    QCOMPARE(mainUp, QList<bool>(5, false));
    QVERIFY(rig.main->isVisible());
    QVERIFY(rig.loading.isNull() || !rig.loading->isVisible());
    for (const QList<QVariant>& args : shown)
        QVERIFY(args.at(1).toBool());
    for (int station : {0, 1, 2, 3})
        QVERIFY2(feedsAtFirstShown.contains(kFeedPaths.at(station)), qPrintable(kFeedPaths.at(station)));
    QCOMPARE(rig.c().temperatureLabel->text(),
             FormatFixed(ServedReading(selected, kNoon).temperature.value, 5, 1));
    // The selected station's second refresh joined its first download: asked for once.
    QCOMPARE(FeedRequests(rig.server.requestLog()).count(kFeedPaths.at(selected)), 1);
    QVERIFY(rig.c().commErrorPicture->isHidden());
    // Each station has its own local file, and none is left behind.
    for (int station = 0; station < StationCount; ++station)
        QVERIFY(!QFile::exists(rig.scratch.file(FeedQueue::localFileName(station))));
}

// Two requests for a station in one go share one download; a request made once the download may
// be on its way gets a download of its own, started after the first ends.
void TestAppParallel::feedQueueJoinsOnlyADownloadNotYetAskedFor()
{
    StandinRig rig;
    QVERIFY(rig.started);
    WebAccess web;
    const QString host = rig.server.httpUrl().toString();
    FeedQueue queue(web, [&](int station) { return QUrl(host + QLatin1Char('/') + Station(station).feedFile); });
    QList<FeedFetch> fetches;
    auto collect = [&](const FeedFetch& f) { fetches.append(f); };

    queue.request(1, collect);
    queue.request(1, collect);
    QTRY_COMPARE(fetches.size(), 2);
    QCOMPARE(FeedRequests(rig.server.requestLog()), QStringList{QStringLiteral("/realtov.txt")});
    QVERIFY(fetches.at(0).ok && fetches.at(1).ok);
    QCOMPARE(fetches.at(0).serial, fetches.at(1).serial);

    fetches.clear();
    rig.server.clearLog();
    queue.request(1, collect);
    QTRY_COMPARE(FeedRequests(rig.server.requestLog()).size(), 1); // asked of the server
    queue.request(1, collect);
    QTRY_COMPARE(fetches.size(), 2);
    QCOMPARE(FeedRequests(rig.server.requestLog()).size(), 2);
    QVERIFY(fetches.at(1).serial > fetches.at(0).serial);
    QTRY_VERIFY(!queue.isBusy());
}

void TestAppParallel::minuteRefreshAppliesInOrder()
{
    ShellRig rig([](Settings& s) { s.setSelectedStation(2); });
    QVERIFY(rig.start());
    rig.server.clearLog();
    AnswerInReverse(rig.server);
    rig.server.setStationStale(1, true);
    QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
    QStringList feedsAtFirstShown;
    connect(&rig.shell->refresher(), &StationRefresher::stationShown, this, [&] {
        if (feedsAtFirstShown.isEmpty())
            feedsAtFirstShown = FeedRequests(rig.server.requestLog());
    });
    Clock::setFixed(kNoon.addSecs(120));
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(ShownStations(shown), (QList<int>{0, 2, 1, 3}));
    QCOMPARE(feedsAtFirstShown.size(), 4);
    // The staleness join, Label9 and the tray tip follow the last feed.
    const FeedReading stale = ServedReading(1, kNoon.addSecs(120 - 2 * 3600));
    QCOMPARE(rig.c().staleMark->toolTip(), QStringLiteral("\n") + StaleMessage(1, stale.date, stale.time));
    const FeedReading r = ServedReading(2, kNoon.addSecs(120));
    QCOMPARE(rig.c().lastUpdateLabel->text(), r.time);
    // The served text right-aligned in five places, as the window shows it.
    QCOMPARE(rig.shell->trayIcon()->toolTip(),
             QStringLiteral("Vetrnik-Dubina 514 m n.m. - %1 °C").arg(r.temperature.text, 5));
}

void TestAppParallel::oneFeedFails_data()
{
    QTest::addColumn<bool>("minute"); // in the minute refresh, else at start-up
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("kind"); // StandinFault::Kind
    QTest::addColumn<bool>("errorShown");
    const int status = int(StandinFault::Kind::Status);
    const int drop = int(StandinFault::Kind::Drop);
    const int garbage = int(StandinFault::Kind::Garbage);
    // Start-up: the selected station 0 is shown last and succeeds.
    QTest::newRow("start-up, station 2 answers 500") << false << 2 << status << false;
    QTest::newRow("start-up, station 3 drops") << false << 3 << drop << false;
    // The minute refresh ends with station 3: the image tells its outcome.
    QTest::newRow("minute, station 1 garbage") << true << 1 << garbage << false;
    QTest::newRow("minute, station 3 answers 500") << true << 3 << status << true;
}

void TestAppParallel::oneFeedFails()
{
    QFETCH(bool, minute);
    QFETCH(int, failing);
    QFETCH(int, kind);
    QFETCH(bool, errorShown);
    const int garbage = int(StandinFault::Kind::Garbage);
    ShellRig rig;
    if (minute)
        QVERIFY(rig.start());
    const QString rowBefore = rig.c().rows[failing]->text();
    Clock::setFixed(kNoon.addSecs(minute ? 300 : 0));
    AnswerInReverse(rig.server);
    StandinFault fault;
    fault.kind = StandinFault::Kind(kind);
    fault.status = 500;
    rig.server.setFault(kFeedPaths.at(failing), fault);
    QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
    FeedLogCapture log;
    QVERIFY(minute ? rig.minuteRefresh() : rig.start());
    const QList<int> order = minute ? QList<int>{0, 2, 1, 3} : QList<int>{0, 2, 1, 3, 0};
    QCOMPARE(ShownStations(shown), order);
    for (qsizetype i = 0; i < order.size(); ++i)
        QCOMPARE(shown.at(i).at(1).toBool(), order.at(i) != failing);
    // The feed log tells the same story, one line per feed in the order applied.
    QCOMPARE(g_feedLog.size(), order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int station = order.at(i);
        const QString line = g_feedLog.at(i);
        QVERIFY2(line.startsWith(QStringLiteral("station %1: ").arg(station)), qPrintable(line));
        if (station == failing) {
            QVERIFY2(!line.contains(QLatin1String("shown")), qPrintable(line));
        } else {
            const QString time = ServedReading(station, Clock::now()).time;
            QCOMPARE(line, QStringLiteral("station %1: shown, time \"%2\"").arg(station).arg(time));
        }
    }
    // The others are shown; the failing station's row keeps what it had.
    for (int station : {0, 1, 2, 3}) {
        const QString expected =
            station == failing
                ? rowBefore
                : StationRowText(station, ServedReading(station, Clock::now()).temperature.value);
        QCOMPARE(rig.c().rows[station]->text(), expected);
    }
    QCOMPARE(!rig.c().commErrorPicture->isHidden(), errorShown);
    // Only a feed that arrived but could not be read stays on disk, under its station's own name.
    QStringList left;
    for (int station = 0; station < StationCount; ++station)
        if (QFile::exists(rig.scratch.file(FeedQueue::localFileName(station))))
            left.append(FeedQueue::localFileName(station));
    QCOMPARE(left, kind == garbage ? QStringList{Station(failing).feedFile} : QStringList());
}

void TestAppParallel::slowVersionFileDelaysNothing()
{
    ShellRig rig;
    rig.server.setVersionText(QStringLiteral("9,99"));
    Delay(rig.server, kVersion, 2500);
    QVERIFY(rig.start());
    // The start-up has ended without the version file; its picture comes when the file does.
    QVERIFY(rig.main->isVisible());
    QCOMPARE(rig.c().temperatureLabel->text(), FormatFixed(ServedReading(0, kNoon).temperature.value, 5, 1));
    QVERIFY(rig.c().newVersionPicture->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.c().newVersionPicture->isHidden(), 10000);
}

void TestAppParallel::dependenciesArriveLast_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("late"); // answered after every feed
    QTest::newRow("summer time last, station 0") << 0 << kSummerTime;
    QTest::newRow("summer time last, station 3") << 3 << kSummerTime;
    QTest::newRow("records last, station 0") << 0 << kRecords;
}

void TestAppParallel::dependenciesArriveLast()
{
    QFETCH(int, selected);
    QFETCH(QString, late);
    ShellRig rig([selected](Settings& s) { s.setSelectedStation(selected); });
    // In March the stand-in says 0; an offset of 1 tells the two apart.
    rig.server.setSummerTimeText("1");
    Delay(rig.server, late, 600);
    // Every showing of the selected station's readings, as it happens: the sun times, and whether
    // the records were there for station 0's record test.
    QStringList sunrises;
    QList<bool> recordsLoaded;
    connect(&rig.shell->refresher(), &StationRefresher::stationShown, this, [&](int station, bool ok) {
        if (station == 0)
            recordsLoaded.append(rig.shell->refresher().dailyRecords().loaded);
        if (station == selected && ok)
            sunrises.append(rig.c().sunriseLabel->text());
    });
    QSignalSpy summerTimeServed(&rig.server, &StandinServer::requestServed);
    QVERIFY(rig.start());
    QCOMPARE(rig.shell->SummerTimeOffset(), 1);
    const QString expected = SunriseSunset(selected, kNoon.date().day(), kNoon.date().month(), true, 1);
    QVERIFY(expected != SunriseSunset(selected, kNoon.date().day(), kNoon.date().month(), true, 0));
    // The selected station is shown twice: in its place and once more at the end.
    QCOMPARE(sunrises, QStringList(2, expected));
    QCOMPARE(recordsLoaded, QList<bool>(selected == 0 ? 2 : 1, true));
    // The late file really was answered after the feeds.
    QStringList served;
    for (const QList<QVariant>& args : summerTimeServed)
        served.append(args.at(0).toString());
    QVERIFY(served.indexOf(late) > served.indexOf(kFeedPaths.at(0)));
}

void TestAppParallel::switchDuringRefresh()
{
    ShellRig rig;
    QVERIFY(rig.start());
    // The refresh asks for station 2's feed early and would show it only after station 0's, which
    // is slow; the switch to station 2 asks for it again later, at a later moment of the weather.
    Delay(rig.server, kFeedPaths.at(0), 1200);
    Delay(rig.server, kFeedPaths.at(2), 150);
    const QDateTime later = kNoon.addSecs(10 * 60);
    QSignalSpy served(&rig.server, &StandinServer::requestServed);
    QSignalSpy minuteDone(rig.shell.get(), &AppShell::minuteRefreshDone);
    QSignalSpy switched(rig.shell.get(), &AppShell::stationSwitched);
    rig.shell->minuteRefresh();
    QTRY_VERIFY(served.contains(QVariantList{kFeedPaths.at(2)}));
    Clock::setFixed(later);
    rig.shell->SwitchStation(2);
    QVERIFY(switched.wait(10000) || switched.count() == 1);
    QCOMPARE(minuteDone.count(), 0); // the switch was shown while the refresh still ran
    const FeedReading fresh = ServedReading(2, later);
    QCOMPARE(rig.c().lastUpdateLabel->text(), fresh.time);
    QVERIFY(minuteDone.wait(10000) || minuteDone.count() == 1);
    // The refresh's older copy of station 2 and its station 0 leave the new station's readings alone.
    QCOMPARE(rig.c().lastUpdateLabel->text(), fresh.time);
    QCOMPARE(rig.c().temperatureLabel->text(), FormatFixed(fresh.temperature.value, 5, 1));
    QCOMPARE(rig.c().rows[2]->text(), StationRowText(2, fresh.temperature.value));
    QCOMPARE(rig.c().averageLabel->text(), FormatFixed(fresh.averageTemperature.value, 5, 1));
    QCOMPARE(rig.main->windowTitle(), Station(2).title);
    QCOMPARE(ServedReading(2, kNoon).time == fresh.time, false);
}

void TestAppParallel::silentServer_data()
{
    QTest::addColumn<bool>("answersLate"); // else never at all
    QTest::newRow("answers after 4 s") << true;
    QTest::newRow("never answers") << false;
}

void TestAppParallel::silentServer()
{
    QFETCH(bool, answersLate);
    SilentServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    ShellRig rig([&](Settings& s) {
        if (!answersLate)
            s.setServerHost(Server::Data, silent.url());
    });
    WebAccess::Limits limits = rig.web->limits();
    limits.timeoutMs = 5000;
    rig.web->setLimits(limits);
    rig.server.setGlobalDelay(4000);
    QSignalSpy started(rig.shell.get(), &AppShell::started);
    QSignalSpy served(&rig.server, &StandinServer::requestServed);
    // Whether anything had been answered when the main window came, taken as it shows.
    int answeredWhenShown = -1;
    OnFirstShow shown(rig.main.get(), [&] { answeredWhenShown = int(served.count()); });
    rig.shell->start();
    // The main window comes while nothing has been answered (the first answer or time-out is 4 s
    // away): no readings yet, no minute timer yet.
    QTRY_VERIFY_WITH_TIMEOUT(rig.main->isVisible(), 20000);
    QCOMPARE(answeredWhenShown, 0);
    QCOMPARE(started.count(), 0);
    QVERIFY(rig.shell->isMainWindowShown());
    QCOMPARE(rig.c().temperatureLabel->text(), QStringLiteral("--,-"));
    QVERIFY(rig.loading.isNull() || !rig.loading->isVisible());
    // Asked to show whether or not there is a notification area (Qt keeps the wish and shows the
    // icon when one appears); offscreen there is none.
    QVERIFY(rig.shell->trayIcon()->isVisible());
    QCOMPARE(rig.shell->trayIcon()->toolTip(), QStringLiteral("Vetrnik-Z.Hora 468 m n.m. - --,- °C"));
    QVERIFY(!rig.shell->minuteRefreshTimer()->isActive());
    QCOMPARE(started.count(), 0);
    // Later the readings fill in (or the error image tells that they never came).
    QVERIFY(started.wait(20000) || started.count() == 1);
    QVERIFY(rig.shell->minuteRefreshTimer()->isActive());
    QVERIFY(rig.main->isVisible());
    if (answersLate) {
        const FeedReading r = ServedReading(0, kNoon);
        QCOMPARE(rig.c().temperatureLabel->text(), FormatFixed(r.temperature.value, 5, 1));
        QCOMPARE(r.temperature.text, QStringLiteral("0,7"));
        QCOMPARE(rig.shell->trayIcon()->toolTip(), QStringLiteral("Vetrnik-Z.Hora 468 m n.m. -   0,7 °C"));
        QVERIFY(rig.c().commErrorPicture->isHidden());
    } else {
        QCOMPARE(rig.c().temperatureLabel->text(), QStringLiteral("--,-"));
        QVERIFY(!rig.c().commErrorPicture->isHidden());
    }
}

VETRNIK_TEST_MAIN(TestAppParallel)
#include "test_app_parallel.moc"
