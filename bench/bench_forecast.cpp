// Cost of the two computations that every observation refresh of the selected station runs.
#include "forecast/sun.h"
#include "forecast/zambretti.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ZambrettiForecast(benchmark::State& state)
{
    // Sweep the whole scale and all trend classes and months so no single branch is measured.
    double pressure = 940.0;
    int step = 0;
    for (auto _ : state) {
        const quint8 month = static_cast<quint8>(1 + step % 12);
        const double trend = (step % 3 - 1) * 0.8;
        ZambrettiResult r = ZambrettiForecast(month, pressure, trend);
        benchmark::DoNotOptimize(r);
        pressure += 0.37;
        if (pressure > 1060.0)
            pressure = 940.0;
        ++step;
    }
}
BENCHMARK(BM_ZambrettiForecast);

void BM_SunriseSunset(benchmark::State& state)
{
    int day = 1;
    int month = 1;
    int station = 0;
    bool rising = true;
    for (auto _ : state) {
        QString text = SunriseSunset(station, day, month, rising, month >= 4 && month <= 10 ? 1 : 0);
        benchmark::DoNotOptimize(text);
        rising = !rising;
        station = (station + 1) % 5;
        if (++day > 28) {
            day = 1;
            month = month % 12 + 1;
        }
    }
}
BENCHMARK(BM_SunriseSunset);

// One refresh's worth: the forecast and both sun times.
void BM_RefreshForecastAndSun(benchmark::State& state)
{
    for (auto _ : state) {
        ZambrettiResult r = ZambrettiForecast(7, 1013.2, 0.4);
        QString up = SunriseSunset(0, 21, 6, true, 1);
        QString down = SunriseSunset(0, 21, 6, false, 1);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(up);
        benchmark::DoNotOptimize(down);
    }
}
BENCHMARK(BM_RefreshForecastAndSun);

} // namespace

BENCHMARK_MAIN();
