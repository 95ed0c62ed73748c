#pragma once
// The station feed: one line of space-separated fields in the Cumulus "realtime.txt" layout, with
// the day's average temperature as the 59th and last field. Numbers use "." whatever the locale.
#include <QString>
#include <optional>

// One numeric field: its value, the text the window shows for it, and whether it was read.
struct FeedValue
{
    double value = 0.0;
    QString text; // as the feed wrote it, first "." turned into "," ("+0,3")
    bool present = false;
};

struct FeedReading
{
    QString date, time, maxTemperatureTime, minTemperatureTime;
    double timeOfDay = 0.0; // the time field as a fraction of a day, 0 <= x < 1
    FeedValue temperature, humidity, dewPoint, windSpeed, rainRate, rainToday, pressure, pressureTrend,
        indoorTemperature, indoorHumidity, maxTemperature, minTemperature, maxGust, apparentTemperature,
        averageTemperature;
};

enum class FeedParseStatus { Ok, BadTime, BadValues };

struct FeedParseResult
{
    FeedParseStatus status = FeedParseStatus::BadTime;
    FeedReading reading;
};

// Number of fields of a feed line; the last one takes the rest of the line.
inline constexpr int FeedFieldCount = 59;
// Longest first line that is read at all (bytes of the file, characters of the line). Real lines
// are about 300 characters; anything far longer is not a feed.
inline constexpr int MaxFeedLineLength = 64 * 1024;

// Parses a feed line for a station (0 to 4). First the date and time are taken and the time is
// converted (BadTime when it does not convert); then the station's numeric fields are converted
// (BadValues at the first one that does not). With BadValues the reading still carries date, time
// and timeOfDay, so that the caller can judge the age of the data; every other member is unset.
// Station 0 reads the full field set, stations 1 to 4 the basic one; station 2 tolerates one extra
// space before the temperature. A line of 58 fields or fewer fails: the average is missing.
FeedParseResult ParseFeedLine(const QString& line, int stationIndex);

// The first line of a downloaded feed file, without its line end (CR LF or LF). An empty file
// gives "". nullopt when the file can't be opened or read, or when its first line is longer than
// MaxFeedLineLength (never more than that is read from the file).
std::optional<QString> ReadFeedFile(const QString& path);

// The same on bytes already read: head is the start of the file, wholeFile tells whether it is
// all of it (a first line that runs to the end of head is complete only then).
std::optional<QString> FeedFirstLine(const QByteArray& head, bool wholeFile);

// A feed number: optional sign, ASCII digits, optionally "." and more digits; blanks (space, tab)
// around it are ignored. Exponents, "nan", "inf", hex, a lone point and empty text are refused,
// and so is a value too large for a double.
std::optional<double> ParseFeedNumber(const QString& text);

// A local time "H:MM:SS" or "H:MM" (hours 0 to 23, one or two digits; minutes and seconds one or
// two digits, 0 to 59) as a fraction of a day.
std::optional<double> ParseTimeOfDay(const QString& text);

// Display text of a feed number: the field text with its first "." replaced by ",".
QString FeedDisplayText(const QString& fieldText);

// What became of a station's feed, as one line of the feed log: shown (and whether stale), refused
// with the reason, or no line at all (parsed null: the download failed or the file could not be
// read). The feed's own time text is quoted, cut to FeedLogTimeLength characters, and control and
// format characters are shown as "?", so that a hostile feed cannot forge or break log lines.
inline constexpr int FeedLogTimeLength = 16;
QString FeedLogText(int station, const FeedParseResult* parsed, bool stale);
