// The shell on loopback: how long the start-up takes until the readings are shown, and the
// longest time the event loop is kept from running while the start-up and a minute refresh wait
// on a slow server (the stand-in delaying every response by 2 s). A stall near the timer's
// 1 ms period means the waits never block the user interface.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/paths.h"
#include "app/settings.h"
#include "app/ui/appshell.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/resources.h"
#include "app/ui/settingswindow.h"
#include "net/webaccess.h"
#include "standinserver.h"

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
    }
    bool wait(int timeoutMs)
    {
        if (m_count == 0) {
            QTimer::singleShot(timeoutMs, &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        return m_count > 0;
    }

  private:
    QEventLoop m_loop;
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
