// libFuzzer target: the summer-time offset on its way from the table to the sun times and the ALADIN
// run. The first four bytes are an offset as any int (the table's reader can give any of them); the
// rest is the table itself, whose parsed offset takes the same way.
#include "forecast/sun.h"
#include "observations/summertime.h"
#include "views/addresses.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void check(int offset, int day, int month, int hour)
{
    static const QRegularExpression timeText(QStringLiteral("^-?\\d+:-?\\d+$"));
    for (int station = 0; station < 5; ++station) {
        for (bool rising : {true, false}) {
            const QString text = SunriseSunset(station, day, month, rising, offset);
            if (!text.isEmpty() && !timeText.match(text).hasMatch())
                std::abort();
        }
    }
    const std::optional<QString> run = AladinRunLabel(hour, offset);
    const long long h = static_cast<long long>(hour) - offset;
    const bool expected = h >= 1 && h <= 24;
    if (run.has_value() != expected)
        std::abort();
    if (run && *run != QString::asprintf("%02lld", (h - 1) / 6 * 6))
        std::abort();
    const QDateTime now(QDate(2024, month, qMin(day, 28)), QTime(hour, 30));
    const QStringList paths = AladinSearchPaths(now, offset, 483);
    if (paths.size() > 8 || paths.size() < 4)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    int32_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    const int day = data[4] % 31 + 1;
    const int month = data[5] % 12 + 1;
    const int hour = data[6] % 24;
    const QByteArray table(reinterpret_cast<const char*>(data + 7), static_cast<qsizetype>(size - 7));
    check(raw, day, month, hour);
    check(ParseSummerTimeOffset(table), day, month, hour);
    return 0;
}
