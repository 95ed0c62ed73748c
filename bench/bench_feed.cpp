// Parsing one realistic station 0 feed line (58 Cumulus fields and the day's average), full and
// basic field sets, and reading the line from a file as the refresh does.
#include "observations/feed.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString realisticLine = QStringLiteral(
    "19/08/09 16:03:45 18.4 84 15.7 3.2 5.4 270 0.0 1.2 1013.4 W 2 km/h C hPa mm 12.4 +0.3 45.1 502.3 12.1 "
    "22.5 45 19.0 +0.2 23.1 14:05 11.2 06:12 25.3 13:40 29.0 14:02 1019.2 10:01 1009.0 04:33 1.9.7 1004 5.4 "
    "270 0 0 0.0 0.0 18.4 0 0 0 0 0 270 4.2 17.6 1 600 17.9 16.2");

void BM_ParseFeedLine(benchmark::State& state)
{
    const int station = static_cast<int>(state.range(0));
    for (auto _ : state) {
        FeedParseResult result = ParseFeedLine(realisticLine, station);
        if (result.status != FeedParseStatus::Ok) {
            state.SkipWithError("the line did not parse");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * realisticLine.size());
}
BENCHMARK(BM_ParseFeedLine)->Arg(0)->Arg(1);

void BM_ReadFeedFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("realtime.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no scratch file");
        return;
    }
    file.write(realisticLine.toLatin1() + "\r\n");
    file.close();
    for (auto _ : state) {
        std::optional<QString> line = ReadFeedFile(path);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_ReadFeedFile);

} // namespace

BENCHMARK_MAIN();
