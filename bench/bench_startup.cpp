// The real widget process against the real stand-in process, with every response delayed by D ms:
// how long from the process start until the main window is shown and until the readings of all
// four offered stations are shown, and how long a minute refresh takes (Timer1's first tick, about
// a minute after the start). Each figure is also given as a ratio to D. The start-up is measured
// without own stations and with two (one metric, one imperial feed of the stand-in), which are
// applied after the built-in ones and must not delay the main window. The goal: the main window at
// most D + 100 ms beyond the process's own start-up, which the four stations' readings show (they
// come one round trip after it): goal_main_window_ms is their time plus 100 ms.
//
// The widget reports these moments on stderr only when VETRNIK_TRACE is set ("vetrnik-trace
// main-window-shown", "stations-shown", "minute-refresh-start", "minute-refresh-done"); each line
// is timed here as it arrives. The widget runs from a copy of the executable in a scratch folder,
// with a vetrnik.ini there that points every server at the stand-in.
//
//   VETRNIK_EXE      the widget to measure (default: ../bin/vetrnik beside this benchmark)
//   VETRNIK_STANDIN  the stand-in program (default: ../bin/vetrnik-standin)
//
// Run: bench_startup [--benchmark_filter=Startup]   (the minute refresh costs a minute per delay)
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "benchprocesses.h"

namespace {

using benchprocesses::Standin;
using benchprocesses::Widget;

void SetRatios(benchmark::State& state, const char* name, double ms, int delay)
{
    state.counters[std::string(name) + "_ms"] = ms;
    if (delay > 0)
        state.counters[std::string(name) + "_per_D"] = ms / delay;
}

void BM_Startup(benchmark::State& state)
{
    const int delay = int(state.range(0));
    const int ownStations = int(state.range(1));
    Standin standin;
    if (!standin.start(delay)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    double mainSum = 0, stationsSum = 0;
    int runs = 0;
    for (auto _ : state) {
        Widget widget;
        if (!widget.start(standin.url(), ownStations)) {
            state.SkipWithError("the widget did not start");
            return;
        }
        const qint64 stations = widget.waitFor("stations-shown", 60000);
        const qint64 shown = widget.waitFor("main-window-shown", 60000);
        if (stations < 0 || shown < 0) {
            state.SkipWithError("no trace lines: is VETRNIK_TRACE supported by this build?");
            return;
        }
        state.SetIterationTime(double(qMax(stations, shown)) / 1000.0);
        mainSum += double(shown);
        stationsSum += double(stations);
        ++runs;
    }
    SetRatios(state, "main_window", mainSum / runs, delay);
    SetRatios(state, "four_stations", stationsSum / runs, delay);
    // The four stations' readings come one round trip (D) after the process's own start-up; the
    // goal is the main window no more than D + 100 ms beyond that start-up.
    const double goal = stationsSum / runs + 100;
    state.counters["goal_main_window_ms"] = goal;
    std::fprintf(stderr, "D = %d ms, %d own stations: main window at %.1f ms, four stations at %.1f ms (goal: main window by %.1f ms)\n",
                 delay, ownStations, mainSum / runs, stationsSum / runs, goal);
}
BENCHMARK(BM_Startup)
    ->ArgNames({"D", "own"})
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({50, 0})
    ->Args({50, 2})
    ->Args({200, 0})
    ->Args({200, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_MinuteRefresh(benchmark::State& state)
{
    const int delay = int(state.range(0));
    Standin standin;
    if (!standin.start(delay)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    for (auto _ : state) {
        Widget widget;
        if (!widget.start(standin.url())) {
            state.SkipWithError("the widget did not start");
            return;
        }
        const qint64 begin = widget.waitFor("minute-refresh-start", 90000);
        const qint64 end = widget.waitFor("minute-refresh-done", 30000);
        if (begin < 0 || end < 0) {
            state.SkipWithError("no minute refresh seen");
            return;
        }
        state.SetIterationTime(double(end - begin) / 1000.0);
        SetRatios(state, "minute_refresh", double(end - begin), delay);
    }
}
BENCHMARK(BM_MinuteRefresh)
    ->Arg(0)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
