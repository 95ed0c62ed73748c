// Parsing one realistic station 0 feed line (58 Cumulus fields and the day's average), full and
// basic field sets; a line of the common layout in imperial units (°F, mph, inHg, in), every value
// converted; and reading the line from a file as the refresh does. Goal: a line in under 1 µs
// (goal_ns), whatever the field set, without dropping any check the parser makes.
#include "observations/feed.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr double GoalNs = 1000;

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
    state.counters["goal_ns"] = GoalNs;
}
BENCHMARK(BM_ParseFeedLine)->Arg(0)->Arg(1);

// Published by a station writing imperial units, 58 fields.
const QString imperialLine = QStringLiteral("14/11/17 02:30:10 17.7 93 16.0 1 0 0 0.00 0.00 30.255 --- 1 mph "
                                            "F in in 2.4 +0.012 0.13 12.86 0.00 59.5 27 "
                                            "17.7 -0.5 17.9 00:00 17.5 00:11 1 00:00 3 00:44 30.255 02:30 "
                                            "30.226 00:00 1.9.4 1099 2 17.7 17.7 0.0 0.000 0 "
                                            "210 0.00 9 0 0 SSW 386 ft 11.8 0.0 0 0");

void BM_ParseCommonFeedLine(benchmark::State& state)
{
    const FeedFormat format{FeedLayout::Common};
    for (auto _ : state) {
        FeedParseResult result = ParseFeedLine(imperialLine, format);
        if (result.status != FeedParseStatus::Ok || !result.reading.pressure.present) {
            state.SkipWithError("the line did not parse");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * imperialLine.size());
    state.counters["goal_ns"] = GoalNs;
}
BENCHMARK(BM_ParseCommonFeedLine);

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
