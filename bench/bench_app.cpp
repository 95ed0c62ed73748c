// The shell on loopback: how long the start-up takes until the readings are shown, and the
// longest time the event loop is kept from running while the start-up and a minute refresh wait
// on a slow server (the stand-in delaying every response by 2 s). A stall near the timer's
// 1 ms period means the waits never block the user interface.
// Also: the resident memory over many minute refreshes, and how many station feeds are downloaded
// per minute while the main window is shown (with forced repaints) and while it is hidden.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <malloc.h>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/ui/appshell.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "standinserver.h"
#include "widgets/resources.h"

namespace {
StandinServer* g_server = nullptr;

struct Rig
{
    QTemporaryDir dir;
    std::unique_ptr<Settings> settings;
    WebAccess web;
    LoadingWindow* loading = new LoadingWindow;
    MainWindow main;
    SettingsWindow settingsWindow;
    std::unique_ptr<AppShell> shell;

    Rig()
    {
        AppPaths::setOverrideFolder(dir.path());
        settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("vetrnik.ini")));
        settings->setServerHost(Server::Data, g_server->httpUrl().toString());
        shell = std::make_unique<AppShell>(main, *loading, settingsWindow, *settings, web);
    }
    ~Rig()
    {
        shell.reset();
        AppPaths::setOverrideFolder(QString());
    }
};

// Measures the longest gap between ticks of a 1 ms timer while it runs.
class StallMeter
{
  public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = qMax(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

  private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Counts a signal from the moment it is made; wait() runs the event loop until it has fired.
// The time-out is a timer of its own that ends with the wait: a QTimer::singleShot would stay
// pending for its whole time-out after the wait, and thousands of those pending timers would show
// up as memory growth of the widget.
class SignalWait
{
  public:
    template <typename Signal>
    SignalWait(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal s)
    {
        QObject::connect(sender, s, &m_loop, [this] {
            ++m_count;
            m_loop.quit();
        });
        m_timeout.setSingleShot(true);
        QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    }
    bool wait(int timeoutMs)
    {
        if (m_count == 0) {
            m_timeout.start(timeoutMs);
            m_loop.exec();
            m_timeout.stop();
        }
        return m_count > 0;
    }

  private:
    QEventLoop m_loop;
    QTimer m_timeout;
    int m_count = 0;
};

void BM_StartToReadings(benchmark::State& state)
{
    g_server->setGlobalDelay(0);
    for (auto _ : state) {
        Rig rig;
        SignalWait started(rig.shell.get(), &AppShell::started);
        QElapsedTimer t;
        t.start();
        rig.shell->start();
        if (!started.wait(60000)) {
            state.SkipWithError("start-up did not end");
            break;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_StartToReadings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartupStallSlowServer(benchmark::State& state)
{
    g_server->setGlobalDelay(2000);
    qint64 worst = 0;
    for (auto _ : state) {
        Rig rig;
        SignalWait started(rig.shell.get(), &AppShell::started);
        StallMeter meter;
        rig.shell->start();
        if (!started.wait(120000)) {
            state.SkipWithError("start-up did not end");
            break;
        }
        worst = qMax(worst, meter.longestMs());
    }
    g_server->setGlobalDelay(0);
    state.counters["longest_stall_ms"] = double(worst);
}
BENCHMARK(BM_StartupStallSlowServer)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MinuteRefreshStallSlowServer(benchmark::State& state)
{
    g_server->setGlobalDelay(0);
    Rig rig;
    SignalWait started(rig.shell.get(), &AppShell::started);
    rig.shell->start();
    if (!started.wait(60000)) {
        state.SkipWithError("start-up did not end");
        return;
    }
    g_server->setGlobalDelay(2000);
    qint64 worst = 0;
    for (auto _ : state) {
        SignalWait done(rig.shell.get(), &AppShell::minuteRefreshDone);
        StallMeter meter;
        rig.shell->minuteRefresh();
        if (!done.wait(120000)) {
            state.SkipWithError("minute refresh did not end");
            break;
        }
        worst = qMax(worst, meter.longestMs());
    }
    g_server->setGlobalDelay(0);
    state.counters["longest_stall_ms"] = double(worst);
}
BENCHMARK(BM_MinuteRefreshStallSlowServer)->Unit(benchmark::kSecond)->Iterations(1);

// VmRSS of this process in kB (0 when /proc is not there).
double ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Bytes of the heap handed out and not yet freed (glibc), in kB: unlike VmRSS it does not include
// freed memory the allocator keeps.
double HeapInUseKb()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

// Runs the event loop until the events posted so far (an update()'s paint among them) have been
// handled, then until the feed queue has nothing left to do.
void Settle(AppShell& shell)
{
    for (int turn = 0; turn < 2; ++turn) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
    SignalWait idle(&shell.feedQueue(), &FeedQueue::idle);
    if (shell.feedQueue().isBusy())
        idle.wait(30000);
}

// One simulated minute: the clock moves on by a minute (so the feeds change) and Timer1 ticks.
bool TickMinute(Rig& rig, QDateTime& moment)
{
    moment = moment.addSecs(60);
    Clock::setFixed(moment);
    SignalWait done(rig.shell.get(), &AppShell::minuteRefreshDone);
    QMetaObject::invokeMethod(rig.shell->minuteRefreshTimer(), "timeout");
    return done.wait(30000);
}

// Starts the shell on a fixed clock. Timer1 is stopped afterwards so that only the simulated
// ticks refresh, however long the run takes.
bool StartOnFixedClock(Rig& rig, const QDateTime& moment)
{
    Clock::setFixed(moment);
    SignalWait started(rig.shell.get(), &AppShell::started);
    rig.shell->start();
    if (!started.wait(60000))
        return false;
    rig.shell->minuteRefreshTimer()->stop();
    Settle(*rig.shell);
    return true;
}

const QStringList kFeedPaths = {QStringLiteral("/realtime.txt"), QStringLiteral("/realtov.txt"),
                                QStringLiteral("/realtd.txt"), QStringLiteral("/realtr.txt"),
                                QStringLiteral("/realtj.txt")};

qsizetype FeedRequestCount(const QStringList& log)
{
    qsizetype n = 0;
    for (const QString& path : log)
        n += kFeedPaths.contains(path) ? 1 : 0;
    return n;
}

// Resident memory before and after range(0) minute refreshes, after start-up and five warm-up
// refreshes. The growth should stay near zero and not rise with the number of refreshes.
void BM_ResidentMemoryMinuteRefreshes(benchmark::State& state)
{
    g_server->setGlobalDelay(0);
    const int minutes = int(state.range(0));
    QDateTime moment(QDate(2026, 7, 15), QTime(6, 0));
    for (auto _ : state) {
        Rig rig;
        if (!StartOnFixedClock(rig, moment)) {
            state.SkipWithError("start-up did not end");
            break;
        }
        // The stand-in's request log is emptied every minute so that only the widget's memory
        // (and the stand-in's per-request work) is measured.
        bool ok = true;
        for (int i = 0; i < 5 && ok; ++i) {
            g_server->clearLog();
            ok = TickMinute(rig, moment);
        }
        Settle(*rig.shell);
        g_server->clearLog();
        const double before = ResidentKb();
        const double heapBefore = HeapInUseKb();
        for (int i = 0; i < minutes && ok; ++i) {
            g_server->clearLog();
            ok = TickMinute(rig, moment);
        }
        Settle(*rig.shell);
        g_server->clearLog();
        const double after = ResidentKb();
        const double heapAfter = HeapInUseKb();
        if (!ok) {
            state.SkipWithError("a minute refresh did not end");
            break;
        }
        state.counters["rss_before_kB"] = before;
        state.counters["rss_after_kB"] = after;
        state.counters["rss_growth_kB"] = after - before;
        state.counters["heap_growth_kB"] = heapAfter - heapBefore;
        state.counters["refreshes"] = minutes;
    }
    Clock::reset();
    g_server->clearLog();
}
BENCHMARK(BM_ResidentMemoryMinuteRefreshes)
    ->Arg(60)
    ->Arg(600)
    ->Arg(3000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Feed downloads per simulated minute while the main window is shown, with every minute also
// followed by forced repaints of the main window, then after it is hidden as the tray icon's right
// click does (Esc does the same where a notification area exists).
void BM_FeedDownloadsShownAndHidden(benchmark::State& state)
{
    g_server->setGlobalDelay(0);
    const int minutes = int(state.range(0));
    QDateTime moment(QDate(2026, 7, 15), QTime(6, 0));
    for (auto _ : state) {
        Rig rig;
        if (!StartOnFixedClock(rig, moment)) {
            state.SkipWithError("start-up did not end");
            break;
        }
        if (!rig.main.isVisible()) {
            state.SkipWithError("the main window is not shown after start-up");
            break;
        }
        // Paints that reach the main window itself.
        int paints = 0;
        struct PaintCounter : QObject
        {
            int& n;
            explicit PaintCounter(int& count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    ++n;
                return false;
            }
        } counter(paints);
        rig.main.installEventFilter(&counter);

        bool ok = true;
        qsizetype shownFeeds = 0;
        qsizetype repaintFeeds = 0;
        for (int i = 0; i < minutes && ok; ++i) {
            g_server->clearLog();
            ok = TickMinute(rig, moment);
            Settle(*rig.shell);
            shownFeeds += FeedRequestCount(g_server->requestLog());
            g_server->clearLog();
            rig.main.repaint();
            rig.main.update();
            Settle(*rig.shell);
            const qsizetype n = FeedRequestCount(g_server->requestLog());
            repaintFeeds += n;
            shownFeeds += n;
        }
        const int shownPaints = paints;

        emit rig.shell->trayIcon()->activated(QSystemTrayIcon::Context);
        Settle(*rig.shell);
        if (rig.main.isVisible()) {
            state.SkipWithError("the main window did not hide");
            break;
        }
        paints = 0;
        qsizetype hiddenFeeds = 0;
        for (int i = 0; i < minutes && ok; ++i) {
            g_server->clearLog();
            ok = TickMinute(rig, moment);
            rig.main.update();
            Settle(*rig.shell);
            hiddenFeeds += FeedRequestCount(g_server->requestLog());
        }
        rig.main.removeEventFilter(&counter);
        if (!ok) {
            state.SkipWithError("a minute refresh did not end");
            break;
        }
        state.counters["shown_feeds_per_min"] = double(shownFeeds) / minutes;
        state.counters["shown_repaint_feeds"] = double(repaintFeeds);
        state.counters["shown_paints"] = shownPaints;
        state.counters["hidden_feeds_per_min"] = double(hiddenFeeds) / minutes;
        state.counters["hidden_paints"] = paints;
    }
    Clock::reset();
    g_server->clearLog();
}
BENCHMARK(BM_FeedDownloadsShownAndHidden)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitVetrnikResources();
    StandinServer server;
    if (!server.start(0, -1))
        return 1;
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
