#include "records.h"

#include "core/windows1250.h"
#include "observations/feed.h"
#include "observations/format.h"

#include <QStringDecoder>

namespace {

// Windows-1250 through Qt's ICU-backed codecs, or the code page table where this Qt has no ICU
// (Qt for Windows often has none).
std::optional<QString> decodeWindows1250(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        return DecodeWindows1250(bytes);
    // A byte that Windows-1250 leaves undefined becomes the C1 control of that number in the note.
    return QString(decoder.decode(bytes));
}

} // namespace

QString DailyRecordsKey(int day, int month)
{
    return QStringLiteral("%1.%2.").arg(day).arg(month);
}

std::optional<DailyRecords> ParseDailyRecords(const QByteArray& fileBytes, int day, int month)
{
    // The key is ASCII and Windows-1250 keeps ASCII as it is, so the row is found on the bytes and
    // only that line is decoded. The key holds no line break: the line of its first occurrence is
    // the first line that contains it.
    const QByteArray key = DailyRecordsKey(day, month).toLatin1();
    const qsizetype hit = fileBytes.indexOf(key);
    if (hit < 0)
        return std::nullopt;
    const qsizetype lineStart = fileBytes.lastIndexOf('\n', hit) + 1;
    qsizetype lineEnd = fileBytes.indexOf('\n', hit);
    if (lineEnd < 0)
        lineEnd = fileBytes.size();
    if (lineEnd > lineStart && fileBytes[lineEnd - 1] == '\r')
        --lineEnd;
    const std::optional<QString> decoded = decodeWindows1250(fileBytes.mid(lineStart, lineEnd - lineStart));
    if (!decoded)
        return std::nullopt;
    const QString& row = *decoded;

    // Columns: key, minimum, note, maximum, then the rest of the line (further tabs included).
    qsizetype tabs[4];
    qsizetype from = 0;
    int found = 0;
    for (; found < 4; ++found) {
        const qsizetype tab = row.indexOf(u'\t', from);
        if (tab < 0)
            break;
        tabs[found] = tab;
        from = tab + 1;
    }
    if (found < 3)
        return std::nullopt; // no maximum column
    const auto column = [&](int index) -> QString {
        // index 1 to 5; the last column present runs to the end of the row
        const qsizetype start = tabs[index - 2] + 1;
        const qsizetype end = index - 1 < found ? tabs[index - 1] : row.size();
        return row.mid(start, end - start);
    };
    const auto minimum = ParseFeedNumber(column(2));
    const auto maximum = ParseFeedNumber(column(4));
    if (!minimum || !maximum)
        return std::nullopt;

    DailyRecords records;
    records.recordMinimum = *minimum;
    records.recordMinimumNote = column(3);
    records.recordMaximum = *maximum;
    records.recordMaximumNote = found == 4 ? row.mid(tabs[3] + 1) : QString();
    records.loaded = true;
    return records;
}

QString DailyRecordsText(const DailyRecords& r)
{
    return QStringLiteral("Rekordy pro tento den:\n\nmaximální teplota ") + FormatShortest(r.recordMaximum) +
           QStringLiteral("°C   ") + r.recordMaximumNote + QStringLiteral("\nminimální teplota ") +
           FormatShortest(r.recordMinimum) + QStringLiteral("°C   ") + r.recordMinimumNote;
}

bool RecordBroken(const DailyRecords& r, double dayMinimum, double dayMaximum)
{
    return r.loaded && (dayMinimum < r.recordMinimum || dayMaximum > r.recordMaximum);
}
