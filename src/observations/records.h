#pragma once
// The day's temperature records of station 0: one row per calendar day in a Windows-1250 text
// file, columns separated by tabs (key, minimum, note, maximum, note to the end of the line).
#include <QByteArray>
#include <QString>
#include <optional>

struct DailyRecords
{
    double recordMinimum = 0.0, recordMaximum = 0.0;
    QString recordMinimumNote, recordMaximumNote;
    bool loaded = false;
};

inline const QString DailyRecordsTitle = QStringLiteral("Informace");

// Day and month without leading zeros, each followed by a point: 5 March -> "5.3.".
QString DailyRecordsKey(int day, int month);

// The row of the day: the first line that contains the key anywhere (a plain substring search, so
// in a file ordered by calendar day the row of 5.3. is found before 15.3. and 25.3.). Column 2 is
// the minimum, 3 its note, 4 the maximum, everything after the fourth tab the maximum's note.
// nullopt when no line holds the key, or when the row's minimum or maximum is not a number (a
// half-read row is worse than none). The result has loaded == true.
std::optional<DailyRecords> ParseDailyRecords(const QByteArray& fileBytes, int day, int month);

// Text of the records box, lines joined by "\n".
QString DailyRecordsText(const DailyRecords& r);

// The day's minimum below the record minimum or the day's maximum above the record maximum.
// Never true while no row is loaded: the zero thresholds would flag most days.
bool RecordBroken(const DailyRecords& r, double dayMinimum, double dayMaximum);
