#pragma once
// The station feed: one line of space-separated fields in the Cumulus "realtime.txt" layout. Two
// layouts share the first 58 fields:
// - built-in: the stations the widget ships with (0 to 4). Field 59 is the day's average
//   temperature and the last field; numbers use "." whatever the locale; units are fixed (°C, km/h,
//   hPa, mm) and the unit fields are not read.
// - common: what station software writes for its own stations. 57 to 60 fields; field 59, when
//   there, is the feels-like temperature. Fields 14 to 17 name the units, which are converted to
//   °C, km/h, hPa and mm; numbers may use a decimal comma; the date separator is "/", "." or "-".
// Which layout a station writes is a property of the station, never guessed from the line.
#include <QString>
#include <optional>

// One numeric field: its value, the text the window shows for it, and whether it was read.
struct FeedValue
{
    double value = 0.0;
    // Built-in layout: as the feed wrote it, first "." turned into "," ("+0,3"). Common layout: the
    // converted value with a fixed number of decimals and a decimal comma ("4,9", "+0,4", "75").
    QString text;
    bool present = false;
};

struct FeedReading
{
    QString date, time, maxTemperatureTime, minTemperatureTime;
    double timeOfDay = 0.0; // the time field as a fraction of a day, 0 <= x < 1
    FeedValue temperature, humidity, dewPoint, windSpeed, rainRate, rainToday, pressure, pressureTrend,
        indoorTemperature, indoorHumidity, maxTemperature, minTemperature, maxGust, apparentTemperature,
        averageTemperature, // built-in layout only (field 59)
        feelsLike;          // common layout only (field 59, written by newer station software)
};

enum class FeedParseStatus { Ok, BadTime, BadValues };

enum class FeedLayout { BuiltIn, Common };

// Why a line was not shown (None when it was).
enum class FeedRefusal {
    None,
    BadTime,         // field 2 is not a time of day
    BadDate,         // common layout: field 1 is not a date dd?mm?yy
    LineTooLong,     // longer than MaxFeedLineLength
    TooFewFields,    // fieldCount tells how many there are
    TooManyFields,   // common layout: more than 60
    UnknownWindUnit, // common layout: fields 14 to 17, quoted in fieldText
    UnknownTemperatureUnit,
    UnknownPressureUnit,
    UnknownRainUnit,
    BadNumber,      // built-in layout: a number field (field) does not convert
    ImplausibleNumber, // built-in layout: a number field (field) is beyond what weather can be
    NoTemperature,  // common layout: the outside temperature is missing or beyond belief
    UnknownStation, // built-in layout: no station of that index
};

struct FeedParseResult
{
    FeedParseStatus status = FeedParseStatus::BadTime;
    FeedReading reading;
    FeedLayout layout = FeedLayout::BuiltIn;
    FeedRefusal refusal = FeedRefusal::BadTime;
    int field = 0;      // the field the refusal is about (from 1), 0 when it is about no one field
    int fieldCount = 0; // with TooFewFields and TooManyFields: the fields of the line
    // The text of that field, cut to FeedQuoteLength characters; still raw (see FeedRefusalText).
    QString fieldText;
};

// How a station writes its feed. The flags matter to the built-in layout only; the common layout
// always reads the full field set.
struct FeedFormat
{
    FeedLayout layout = FeedLayout::Common;
    bool fullFieldSet = true;                 // rain, wind, feels-like and indoor fields too
    bool extraSpaceBeforeTemperature = false; // one extra space before field 3 is tolerated
};

// Number of fields of a built-in feed line; the last one takes the rest of the line.
inline constexpr int FeedFieldCount = 59;
// Fields of a common feed line: older writers stop at 58, some at 57, newer ones add 59 and 60.
inline constexpr int CommonFeedMinFields = 57;
inline constexpr int CommonFeedMaxFields = 60;
// Most characters of feed text quoted in a refusal (log or hint).
inline constexpr int FeedQuoteLength = 16;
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

// Parses a feed line in the given format. The built-in layout reads as ParseFeedLine(line, station)
// does for a station with those flags. The common layout:
// - BadTime when field 2 is not a time or field 1 not a date (dd/mm/yy, dd.mm.yy or dd-mm-yy);
// - BadValues, with date, time and timeOfDay kept, when the line is too long, has fewer than 57 or
//   more than 60 fields, names a unit it doesn't know, or has no believable outside temperature;
// - otherwise Ok. A number field may use "," or "." for the decimal point. A field that is no
//   number ("---", "NaN", "1e308"), or whose converted value is beyond physical bounds (humidity
//   0..100 %, temperatures -90..60 °C, pressure 850..1090 hPa, so also the placeholders 0 and
//   9999.00, pressure trend ±50 hPa, wind 0..450 km/h, rain 0..2000 mm), is missing (present
//   false) and the rest is still shown. averageTemperature is always missing; feelsLike is read
//   from field 59 when the line has it. The times of the day's extremes are kept only when they
//   read as times of day.
FeedParseResult ParseFeedLine(const QString& line, const FeedFormat& format);

// Why the line was refused, as one plain Czech sentence for the station's hint; "" when it was
// shown. Quoted feed text is cut to FeedQuoteLength characters, with control and format characters
// shown as "?", so the sentence never exceeds FeedRefusalTextMaxLength characters.
inline constexpr int FeedRefusalTextMaxLength = 100;
QString FeedRefusalText(const FeedParseResult& parsed);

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
// format characters are shown as "?", so that a hostile feed cannot forge or break log lines. For a
// station of the common layout a refused line also names the reason, with any quoted feed text
// bounded the same way ("refused, unknown pressure unit \"xyz\", time \"12:00:00\"").
inline constexpr int FeedLogTimeLength = 16;
QString FeedLogText(int station, const FeedParseResult* parsed, bool stale);
