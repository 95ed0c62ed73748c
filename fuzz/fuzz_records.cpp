// libFuzzer target: the records table and the summer-time table as they come from the server. The
// first two bytes choose the day and month looked up.
#include "observations/records.h"
#include "observations/summertime.h"

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int day = data[0] % 32 + 1;
    const int month = data[1] % 12 + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const std::optional<DailyRecords> records = ParseDailyRecords(bytes, day, month);
    if (records) {
        if (!records->loaded || !std::isfinite(records->recordMinimum) ||
            !std::isfinite(records->recordMaximum))
            std::abort();
        if (!bytes.contains(DailyRecordsKey(day, month).toLatin1()))
            std::abort();
        (void)DailyRecordsText(*records);
    }
    (void)ParseSummerTimeOffset(bytes);
    return 0;
}
