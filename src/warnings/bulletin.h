#pragma once
// The ČHMÚ warnings bulletin (a CAP 1.2 XML document): reading it, picking the Czech warnings for
// the stations' region, and building what the warnings window shows. Pure logic, QtCore only.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One warning picked from the bulletin.
struct WarningRecord
{
    QString event;    // text of <event>
    QString severity; // text of <severity>, unchanged (a CAP severity such as "Moderate")
    QString onset;    // <onset> in display form (CapTimeDisplay)
    QString expires;  // <expires> in display form, or NoExpiryText when the block has none
};

struct BulletinReadResult
{
    QString issued;               // display form of <sent>; empty when the file has none
    QList<WarningRecord> records; // in the order of the file, at most MaxWarningRecords
    bool truncated = false;       // more records matched than were kept
    // The content was a complete, well-formed bulletin with a <sent> element. When false, issued
    // and records hold what was read before the fault and must not replace a good read.
    bool ok = false;
    QString error; // why ok is false (for diagnostics only)
};

inline constexpr int MaxWarningRecords = 100;
// The region searched for in the area texts (case-sensitive).
inline const QString RegionName = QStringLiteral("Jihočeský");
// Expiry shown for a warning that gives none; it never passes.
inline const QString NoExpiryText = QStringLiteral("1.1.2100  0:0:0");

// Reads a bulletin. Each <info> block is read on its own: its language, event, severity, onset and
// expiry never carry over to the next block. A Czech block ("cs" in <language>) gives one record
// per element whose text contains RegionName. Bytes that are not UTF-8 are read as U+FFFD.
BulletinReadResult ReadBulletin(const QByteArray& content);

// "2011-06-25T14:00:00+02:00" -> "25.06.2011  14:00:00": the digits are copied, the offset is
// dropped and never applied. A text not of that form is returned trimmed, otherwise unchanged.
QString CapTimeDisplay(const QString& capTime);

// Czech danger text of a CAP severity ("Moderate" -> "nízký stupeň nebezpečí"); the ASCII letters
// are compared without case. Empty for a value outside the five CAP severities.
QString SeverityText(const QString& severity);

// Server text as one plain line, for places that show or announce it outside the list (a desktop
// notification, a screen reader): white space runs become one blank, control and format characters
// are replaced, and so are the characters of markup ("<" "‹", ">" "›", "&" "＆"); a line longer
// than maxLength characters is cut to maxLength ending in "…".
QString PlainEventLine(const QString& event, int maxLength);

// A display-form time ("25.06.2011  14:00:00", "1.1.2100  0:0:0") back to a local date and time;
// invalid when the text does not convert.
QDateTime DisplayTimeToDateTime(const QString& displayTime);

// What the warnings window shows for one read.
struct WarningsView
{
    QStringList lines;                    // the text list, four lines per listed warning
    int classLevel[4] = {-1, -1, -1, -1}; // per event class: image 0..2, -1 = no icon
    QString classEvent[4];                // per event class: the event of the record whose image it is
    bool outlook = false;                 // an outlook ("Výhled") is listed
    QString issueLabel;                   // "Vydaná: " + issue time
    QList<qsizetype> listedRecords;       // indexes into the read's records, in the list's order
};

// Event classes in the order they are tested: the substring of the event, the hint of its box.
inline constexpr int WarningClassCount = 4;
QString WarningClassKey(int classIndex);

// Danger text of a class icon's level: 0, 1, 2 give what SeverityText gives for Moderate, Severe
// and Extreme ("nízký stupeň nebezpečí", "vysoký …", "extrémní …"); empty for any other level.
QString ClassLevelText(int level);
// Longest event, in characters, within a class icon's accessible name.
inline constexpr int ClassIconMaxEventLength = 120;
// What a class icon shows, for a screen reader: "<class name>: <event>, <level text>" ("bouřky:
// Silné bouřky, vysoký stupeň nebezpečí"), the event as a PlainEventLine of at most
// ClassIconMaxEventLength characters (left out with its comma when empty). Empty without an icon
// (a level outside 0 to 2).
QString ClassIconName(const QString& className, const QString& event, int level);

// Filters and lays out the records: drops "Žádn…" events, Minor severities and warnings whose
// expiry lies before now (a warning that has not started yet is listed). A warning whose expiry
// does not convert is listed: an unreadable date must not hide a warning.
WarningsView BuildWarningsView(const BulletinReadResult& r, const QDateTime& now);

// The alert on the main window: a bulletin has been read (issued not empty), it is not the one the
// user acknowledged, and its list holds warnings (the list without warnings has exactly 2 lines).
bool AlertCondition(const QString& acknowledged, const QString& issued, int listLineCount);
