// The five station feeds fetched one after another, as the minute refresh does, from the stand-in
// with 200 ms added to every response. Reported: the whole round's time and the longest stretch
// in which the event loop did not turn (seen by a 1 ms timer), which must stay small however slow
// the server is.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

#include "core/paths.h"
#include "core/stations.h"
#include "net/webaccess.h"
#include "standinserver.h"

namespace {

constexpr int ResponseDelayMs = 200;

// Measures the longest gap between two turns of the event loop while it is alive.
class LoopProbe
{
  public:
    LoopProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            longestGapMs = qMax(longestGapMs, sinceLastTurn.nsecsElapsed() / 1e6);
            sinceLastTurn.restart();
        });
        sinceLastTurn.start();
        timer.start();
    }
    double longestGapMs = 0;

  private:
    QTimer timer;
    QElapsedTimer sinceLastTurn;
};

// Runs the five fetches in a chain; finished(okCount) after the last one.
void FetchFeedsInTurn(WebAccess& web, const QUrl& base, QObject* context, int station, int okCount,
                      const std::function<void(int)>& finished)
{
    if (station >= StationCount) {
        finished(okCount);
        return;
    }
    QUrl url = base;
    url.setPath(QLatin1Char('/') + Station(station).feedFile);
    FetchFresh(
        web, url, QStringLiteral("realtime.txt"), context,
        [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && !file.readLine().isEmpty();
        },
        [&web, base, context, station, okCount, finished](bool ok) {
            FetchFeedsInTurn(web, base, context, station + 1, okCount + (ok ? 1 : 0), finished);
        });
}

void BM_FiveFeedsSequential(benchmark::State& state)
{
    QTemporaryDir folder;
    AppPaths::setOverrideFolder(folder.path());
    StandinServer server;
    if (!server.start(0, -1)) {
        state.SkipWithError("stand-in did not start");
        return;
    }
    server.setGlobalDelay(ResponseDelayMs);
    WebAccess web;

    double longestGapMs = 0;
    double totalMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        QEventLoop loop; // the benchmark drives the loop; the code under test never nests one
        QObject context;
        int fetched = -1;
        QElapsedTimer round;
        round.start();
        LoopProbe probe;
        FetchFeedsInTurn(web, server.httpUrl(), &context, 0, 0, [&](int okCount) {
            fetched = okCount;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a broken chain must not hang the run
        loop.exec();
        totalMs += round.nsecsElapsed() / 1e6;
        longestGapMs = qMax(longestGapMs, probe.longestGapMs);
        ++rounds;
        if (fetched != StationCount) {
            state.SkipWithError("not every feed arrived");
            break;
        }
    }
    state.counters["round_ms"] = rounds ? totalMs / rounds : 0;
    state.counters["longest_loop_gap_ms"] = longestGapMs;
    state.counters["response_delay_ms"] = ResponseDelayMs;
    AppPaths::setOverrideFolder(QString());
}

BENCHMARK(BM_FiveFeedsSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
