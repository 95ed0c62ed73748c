// libFuzzer target: feed bytes as the first line of a downloaded file, through the line reader and
// the parser of every station and of the common layout, and the number and time conversions on
// their own.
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

    const FeedParseResult common = ParseFeedLine(*line, FeedFormat{FeedLayout::Common});
    const FeedReading& r = common.reading;
    check(!r.averageTemperature.present);
    check((common.status == FeedParseStatus::Ok) == (common.refusal == FeedRefusal::None));
    check(common.fieldText.size() <= FeedQuoteLength);
    check(FeedRefusalText(common).size() <= FeedRefusalTextMaxLength);
    for (const FeedValue* v :
         {&r.temperature, &r.humidity, &r.dewPoint, &r.windSpeed, &r.rainRate, &r.rainToday, &r.pressure,
          &r.pressureTrend, &r.indoorTemperature, &r.indoorHumidity, &r.maxTemperature, &r.minTemperature,
          &r.maxGust, &r.apparentTemperature, &r.feelsLike}) {
        checkValue(*v);
        check(!v->present || (std::abs(v->value) <= 2000.0 && v->text.size() <= 7));
    }
    if (common.status == FeedParseStatus::Ok)
        check(r.temperature.present && r.temperature.value >= -90.0 && r.temperature.value <= 60.0);
    if (r.humidity.present)
        check(r.humidity.value >= 0.0 && r.humidity.value <= 100.0);
    if (r.pressure.present)
        check(r.pressure.value >= 850.0 && r.pressure.value <= 1090.0);

    const std::optional<double> number = ParseFeedNumber(*line);
    if (number)
        check(std::isfinite(*number));
    const std::optional<double> time = ParseTimeOfDay(*line);
    if (time)
        check(*time >= 0.0 && *time < 1.0);
    return 0;
}
