#include "records.h"

#include "observations/feed.h"
#include "observations/format.h"

#include <QStringDecoder>

namespace {

// Windows-1250 through Qt's ICU-backed codecs, with a table of the upper half as a fallback for a
// Qt built without ICU.
QString decodeWindows1250(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1250");
    if (decoder.isValid())
        return decoder.decode(bytes);

    static const char16_t upper[128] = {
        0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039,
        0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
        0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
        0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
        0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
        0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
        0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
        0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
        0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
        0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
    };
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.append(b < 0x80 ? QChar(b) : QChar(upper[b - 0x80]));
    }
    return text;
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
    const QString row = decodeWindows1250(fileBytes.mid(lineStart, lineEnd - lineStart));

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
