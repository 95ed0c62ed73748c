// libFuzzer target: feed bytes as the first line of a downloaded file, through the line reader and
// the parser of every station, and the number and time conversions on their own.
#include "observations/feed.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkValue(const FeedValue& v)
{
    if (!v.present)
        return;
    check(std::isfinite(v.value));
    check(!v.text.contains(u'.'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> line = FeedFirstLine(bytes, true);
    if (!line)
        return 0;
    check(!line->contains(u'\n'));

    for (int station = 0; station < 5; ++station) {
        const FeedParseResult result = ParseFeedLine(*line, station);
        const FeedReading& r = result.reading;
        if (result.status == FeedParseStatus::BadTime)
            continue;
        check(r.timeOfDay >= 0.0 && r.timeOfDay < 1.0);
        for (const FeedValue* v :
             {&r.temperature, &r.humidity, &r.dewPoint, &r.windSpeed, &r.rainRate, &r.rainToday, &r.pressure,
              &r.pressureTrend, &r.indoorTemperature, &r.indoorHumidity, &r.maxTemperature, &r.minTemperature,
              &r.maxGust, &r.apparentTemperature, &r.averageTemperature})
            checkValue(*v);
        if (result.status == FeedParseStatus::Ok) {
            check(r.averageTemperature.present && r.temperature.present && r.pressureTrend.present);
            check(r.windSpeed.present == (station == 0));
        } else {
            check(!r.temperature.present && !r.averageTemperature.present);
        }
    }

    const std::optional<double> number = ParseFeedNumber(*line);
    if (number)
        check(std::isfinite(*number));
    const std::optional<double> time = ParseTimeOfDay(*line);
    if (time)
        check(*time >= 0.0 && *time < 1.0);
    return 0;
}
