// Reading the stand-in's full-size bulletin (about 1 MB, the size of the service's own) and building
// the window's list from it: both run on the user-interface thread after each download.
#include <benchmark/benchmark.h>

#include "bulletin.h"
#include "warnings/bulletin.h"

namespace {

const QDateTime kNow(QDate(2026, 7, 10), QTime(9, 30, 0));

void BM_ReadBulletin(benchmark::State& state)
{
    const QByteArray content = MakeStandinBulletin(kNow);
    for (auto _ : state) {
        BulletinReadResult r = ReadBulletin(content);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * content.size());
    state.counters["bytes"] = double(content.size());
}
BENCHMARK(BM_ReadBulletin)->Unit(benchmark::kMillisecond);

void BM_BuildWarningsView(benchmark::State& state)
{
    const BulletinReadResult r = ReadBulletin(MakeStandinBulletin(kNow));
    for (auto _ : state) {
        WarningsView v = BuildWarningsView(r, kNow);
        benchmark::DoNotOptimize(v);
    }
    state.counters["records"] = double(r.records.size());
}
BENCHMARK(BM_BuildWarningsView)->Unit(benchmark::kMicrosecond);

void BM_MakeStandinBulletin(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray b = MakeStandinBulletin(kNow);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_MakeStandinBulletin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
