// Any bytes as a downloaded bulletin: reading it and building the window's list must neither crash
// nor read out of bounds, and must keep the limits the window relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "warnings/bulletin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const BulletinReadResult r = ReadBulletin(content);
    if (r.records.size() > MaxWarningRecords)
        std::abort();
    if (r.ok && !r.error.isEmpty())
        std::abort();
    const WarningsView v = BuildWarningsView(r, QDateTime(QDate(2026, 7, 10), QTime(9, 30, 0)));
    // Four lines per listed warning, or the two lines of the empty list.
    if (v.lines.size() != 2 && v.lines.size() % 4 != 0)
        std::abort();
    if (v.lines.size() > 4 * MaxWarningRecords)
        std::abort();
    for (int level : v.classLevel) {
        if (level < -1 || level > 2)
            std::abort();
    }
    for (const WarningRecord& w : r.records)
        (void)DisplayTimeToDateTime(w.expires);
    return 0;
}
