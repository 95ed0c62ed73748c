/*
 * Checks how a line of the weather feed is read from its file, split into fields, turned into
 * numbers and reported in the log. Most tests start from one realistic line of 59 fields, replace
 * a field, and parse the result for a station number or a format. Station 0 reads the full set of
 * values, stations 1 to 4 a basic set, and station 2 also accepts one extra space before the
 * temperature. Results are compared through a table from names to members of FeedReading, so data
 * rows can name the member they mean. The default locale is set to Czech before the first test and
 * stays so for all of them.
 */
#include <QLocale>
#include <QTest>

#include "observations/feed.h"
#include "testsupport.h"

#include <optional>
#include "testmain.h"

using OptionalText = std::optional<QString>;
using OptionalNumber = std::optional<double>;
// QFETCH and addColumn need these declarations for the optionals and the two enums used as
// columns.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalNumber)
Q_DECLARE_METATYPE(FeedParseStatus)
Q_DECLARE_METATYPE(FeedRefusal)

namespace {

// A station 0 line as the data server publishes it: 58 Cumulus fields and the day's average.
const QStringList realisticFields =
    QStringLiteral("19/08/09 16:03:45 18.4 84 15.7 3.2 5.4 270 0.0 1.2 1013.4 W 2 km/h C hPa mm 12.4 +0.3 "
                   "45.1 502.3 12.1 "
                   "22.5 45 19.0 +0.2 23.1 14:05 11.2 06:12 25.3 13:40 29.0 14:02 1019.2 10:01 1009.0 04:33 "
                   "1.9.7 1004 5.4 "
                   "270 0 0 0.0 0.0 18.4 0 0 0 0 0 270 4.2 17.6 1 600 17.9 16.2")
        .split(u' ');

// Joins with the same single blank the constant was split at, so the original line comes back
// unchanged.
QString realisticLine()
{
    return realisticFields.join(u' ');
}

// The realistic line with field number `field` (from 1) replaced by text.
QString lineWithField(int field, const QString& text)
{
    // Works on a copy, so the shared fields stay as they are. The number must be from 1 to 59. A
    // blank inside the text makes a further field: " 18.4" for field 3 leaves field 3 empty and
    // moves 18.4 to field 4.
    QStringList fields = realisticFields;
    fields[field - 1] = text;
    return fields.join(u' ');
}

// Gives each numeric member by name, as a pointer to member applied with .* to a reading. Data
// rows name a member and loops visit them all, so a value added to FeedReading is covered by those
// loops only once it is listed here. An unknown name yields a null member pointer, which must not
// be applied; names in the tables have to match these keys.
const QHash<QString, FeedValue FeedReading::*>& members()
{
    // Built on the first call and kept until the program ends, so the returned reference and its
    // iterators stay valid.
    static const QHash<QString, FeedValue FeedReading::*> map{
        {QStringLiteral("temperature"), &FeedReading::temperature},
        {QStringLiteral("humidity"), &FeedReading::humidity},
        {QStringLiteral("dewPoint"), &FeedReading::dewPoint},
        {QStringLiteral("windSpeed"), &FeedReading::windSpeed},
        {QStringLiteral("rainRate"), &FeedReading::rainRate},
        {QStringLiteral("rainToday"), &FeedReading::rainToday},
        {QStringLiteral("pressure"), &FeedReading::pressure},
        {QStringLiteral("pressureTrend"), &FeedReading::pressureTrend},
        {QStringLiteral("indoorTemperature"), &FeedReading::indoorTemperature},
        {QStringLiteral("indoorHumidity"), &FeedReading::indoorHumidity},
        {QStringLiteral("maxTemperature"), &FeedReading::maxTemperature},
        {QStringLiteral("minTemperature"), &FeedReading::minTemperature},
        {QStringLiteral("maxGust"), &FeedReading::maxGust},
        {QStringLiteral("apparentTemperature"), &FeedReading::apparentTemperature},
        {QStringLiteral("averageTemperature"), &FeedReading::averageTemperature},
        {QStringLiteral("feelsLike"), &FeedReading::feelsLike},
    };
    return map;
}

// A failing check returns from this helper only. The test is then marked as failed, but its caller
// goes on with the next line.
void compareReadings(const FeedReading& a, const FeedReading& b)
{
    QCOMPARE(a.date, b.date);
    QCOMPARE(a.time, b.time);
    QCOMPARE(a.timeOfDay, b.timeOfDay);
    QCOMPARE(a.maxTemperatureTime, b.maxTemperatureTime);
    QCOMPARE(a.minTemperatureTime, b.minTemperatureTime);
    for (auto it = members().cbegin(); it != members().cend(); ++it) {
        // Number, text and presence must all be identical. No tolerance is needed, as both
        // readings come from the same digits. The hash has no fixed order, so the message names
        // the member.
        const FeedValue& x = a.*(it.value());
        const FeedValue& y = b.*(it.value());
        QVERIFY2(x.present == y.present && x.value == y.value && x.text == y.text, qPrintable(it.key()));
    }
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and each function ending in _data right
// before the test it belongs to.
class TestFeed : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();

    void fieldsOfTheFullAndBasicSets_data();
    void fieldsOfTheFullAndBasicSets();
    void textFields();

    void lineShapes_data();
    void lineShapes();
    void failedValuesKeepTheTimeOnly();
    void extraSpaceOfStationTwo_data();
    void extraSpaceOfStationTwo();
    void refusals_data();
    void refusals();
    void builtInFormatReadsAsTheStation();

    void numbers_data();
    void numbers();
    void displayText_data();
    void displayText();
    void logText_data();
    void logText();
    void timesOfDay_data();
    void timesOfDay();

    void firstLineOfFile_data();
    void firstLineOfFile();
    void unreadableFile();
};

// A reader that used the default locale would take "18.4" wrongly here, and a writer that used it
// would hide a missing change from point to comma.
void TestFeed::initTestCase()
{
    // Feed numbers use "." whatever the locale: run everything under the Czech decimal comma.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

void TestFeed::fieldsOfTheFullAndBasicSets_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // One member with what the realistic line holds for it. fullOnly marks those that only station
    // 0 reads.
    struct Row
    {
        const char* member;
        bool fullOnly;
        double value;
        const char* text;
    };
    // Texts keep the form of the feed apart from the comma: the trend keeps its plus sign and
    // humidity stays without a decimal. feelsLike has no row, since this layout never fills it;
    // builtInFormatReadsAsTheStation checks that.
    const Row rows[] = {
        {"temperature", false, 18.4, "18,4"},
        {"humidity", false, 84, "84"},
        {"dewPoint", false, 15.7, "15,7"},
        {"windSpeed", true, 3.2, "3,2"},
        {"rainRate", true, 0.0, "0,0"},
        {"rainToday", true, 1.2, "1,2"},
        {"pressure", false, 1013.4, "1013,4"},
        {"pressureTrend", false, 0.3, "+0,3"},
        {"indoorTemperature", true, 22.5, "22,5"},
        {"indoorHumidity", true, 45, "45"},
        {"maxTemperature", false, 23.1, "23,1"},
        {"minTemperature", false, 11.2, "11,2"},
        {"maxGust", true, 29.0, "29,0"},
        {"apparentTemperature", true, 17.6, "17,6"},
        {"averageTemperature", false, 16.2, "16,2"},
    };
    // Fifteen members for each of five stations make 75 rows.
    for (int station = 0; station < 5; ++station) {
        for (const Row& r : rows) {
            // A member outside the station's set is expected to be absent with zero and empty
            // text. That differs from the rain rate of station 0, which is present and happens to
            // be 0.0.
            const bool present = station == 0 || !r.fullOnly;
            QTest::addRow("station %d %s", station, r.member)
                << station << QString::fromLatin1(r.member) << present << (present ? r.value : 0.0)
                << (present ? QString::fromLatin1(r.text) : QString());
        }
    }
}

void TestFeed::fieldsOfTheFullAndBasicSets()
{
    QFETCH(int, station);
    QFETCH(QString, member);
    QFETCH(bool, present);
    QFETCH(double, value);
    QFETCH(QString, text);

    const FeedParseResult result = ParseFeedLine(realisticLine(), station);
    QCOMPARE(result.status, FeedParseStatus::Ok);
    const FeedValue& v = result.reading.*(members().value(member));
    QCOMPARE(v.present, present);
    // QCOMPARE allows doubles a tiny relative difference. That the conversion is exact is checked
    // in numbers().
    QCOMPARE(v.value, value);
    QCOMPARE(v.text, text);
}

void TestFeed::textFields()
{
    const FeedParseResult result = ParseFeedLine(realisticLine(), 0);
    QCOMPARE(result.status, FeedParseStatus::Ok);
    QCOMPARE(result.reading.date, QStringLiteral("19/08/09"));
    QCOMPARE(result.reading.time, QStringLiteral("16:03:45"));
    // Time of day is a fraction of a day: 57825 seconds of 86400, about 0.669.
    QCOMPARE(result.reading.timeOfDay, (16 * 3600 + 3 * 60 + 45) / 86400.0);
    // Fields 28 and 30, the times of the extremes, are handed on as text and not converted.
    QCOMPARE(result.reading.maxTemperatureTime, QStringLiteral("14:05"));
    QCOMPARE(result.reading.minTemperatureTime, QStringLiteral("06:12"));
}

// Each row pairs a line and a station with the status alone. BadTime means the second field is no
// time; BadValues covers every other reason for refusing a line, including its length and an
// unknown station.
void TestFeed::lineShapes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("station");
    QTest::addColumn<FeedParseStatus>("expected");

    const QString good = realisticLine();
    QStringList shorter = realisticFields;
    // Drops the day's average, the last field, and leaves 58.
    shorter.removeLast();

    // Blanks and tabs after the average are not counted as further fields.
    QTest::newRow("blanks after the average") << good + QStringLiteral("   ") << 0 << FeedParseStatus::Ok;
    QTest::newRow("tab after the average") << good + QStringLiteral("\t") << 0 << FeedParseStatus::Ok;
    // All that follows the 58th field is taken as the average, so its text becomes "16.2 17.0",
    // which is no number.
    QTest::newRow("60th field") << good + QStringLiteral(" 17.0") << 0 << FeedParseStatus::BadValues;
    QTest::newRow("60th field, basic set")
        << good + QStringLiteral(" 17.0") << 3 << FeedParseStatus::BadValues;
    QTest::newRow("58 fields") << shorter.join(u' ') << 0 << FeedParseStatus::BadValues;
    // The basic set reads the average too, so it cannot do without field 59 either.
    QTest::newRow("58 fields, basic set") << shorter.join(u' ') << 1 << FeedParseStatus::BadValues;
    QTest::newRow("cut after field 30")
        << realisticFields.mid(0, 30).join(u' ') << 1 << FeedParseStatus::BadValues;
    // The time is sound, so the complaint moves on to the values. With the date alone, below, it
    // stops at the time.
    QTest::newRow("only date and time")
        << QStringLiteral("19/08/09 16:03:45") << 0 << FeedParseStatus::BadValues;
    QTest::newRow("empty line") << QString() << 0 << FeedParseStatus::BadTime;
    QTest::newRow("date only") << QStringLiteral("19/08/09") << 0 << FeedParseStatus::BadTime;
    QTest::newRow("24:10:00") << lineWithField(2, QStringLiteral("24:10:00")) << 0
                              << FeedParseStatus::BadTime;
    QTest::newRow("7:05:00") << lineWithField(2, QStringLiteral("7:05:00")) << 0 << FeedParseStatus::Ok;
    // The first field becomes empty and the date lands in the place of the time.
    QTest::newRow("leading space shifts the time")
        << QStringLiteral(" ") + good << 0 << FeedParseStatus::BadTime;
    // Field 11 is now empty and 1013.4 has moved to field 12, so the pressure cannot be read.
    // Blanks are not merged.
    QTest::newRow("extra space in the middle")
        << lineWithField(11, QStringLiteral(" 1013.4")) << 1 << FeedParseStatus::BadValues;
    QTest::newRow("extra space before the temperature, station 0")
        << lineWithField(3, QStringLiteral(" 18.4")) << 0 << FeedParseStatus::BadValues;
    // The exception holds for a single extra blank in this one place. The next two rows show that
    // a second blank, or one before the humidity, is still refused.
    QTest::newRow("extra space before the temperature, station 2")
        << lineWithField(3, QStringLiteral(" 18.4")) << 2 << FeedParseStatus::Ok;
    QTest::newRow("two extra spaces, station 2")
        << lineWithField(3, QStringLiteral("  18.4")) << 2 << FeedParseStatus::BadValues;
    QTest::newRow("extra space before the humidity, station 2")
        << lineWithField(4, QStringLiteral(" 84")) << 2 << FeedParseStatus::BadValues;
    // Refused for its form, before size matters: numbers() shows that 1e5 is no feed number
    // either.
    QTest::newRow("1e999 temperature")
        << lineWithField(3, QStringLiteral("1e999")) << 0 << FeedParseStatus::BadValues;
    QTest::newRow("nan humidity") << lineWithField(4, QStringLiteral("nan")) << 1
                                  << FeedParseStatus::BadValues;
    QTest::newRow("inf average") << lineWithField(59, QStringLiteral("inf")) << 1
                                 << FeedParseStatus::BadValues;
    QTest::newRow("decimal comma") << lineWithField(11, QStringLiteral("1013,4")) << 0
                                   << FeedParseStatus::BadValues;
    // Two blanks in a row still enclose a field, so the count stays 59, but an empty field is no
    // number.
    QTest::newRow("empty pressure trend") << lineWithField(19, QString()) << 4 << FeedParseStatus::BadValues;
    // Fields only the full set reads: a fault there fails station 0 but not the others.
    QTest::newRow("bad wind, station 0")
        << lineWithField(6, QStringLiteral("--")) << 0 << FeedParseStatus::BadValues;
    QTest::newRow("bad wind, station 1")
        << lineWithField(6, QStringLiteral("--")) << 1 << FeedParseStatus::Ok;
    QTest::newRow("bad feels-like, station 0")
        << lineWithField(55, QStringLiteral("x")) << 0 << FeedParseStatus::BadValues;
    QTest::newRow("bad feels-like, station 3")
        << lineWithField(55, QStringLiteral("x")) << 3 << FeedParseStatus::Ok;
    // The blank splits the field and moves all later ones by one place. Field 29, the minimum
    // temperature, then holds 14:05.
    QTest::newRow("bad indoor humidity, station 0")
        << lineWithField(24, QStringLiteral("4 5")) << 0 << FeedParseStatus::BadValues;
    // Fields that are never converted take any text.
    QTest::newRow("any text in skipped and text fields")
        << lineWithField(28, QStringLiteral("??")).replace(QStringLiteral("km/h"), QStringLiteral("mph")) << 0
        << FeedParseStatus::Ok;
    // The literal is in two parts because a hex escape takes every hex digit after it: written
    // together, the 5 would become part of \xbd.
    QTest::newRow("non-text bytes in a number") << lineWithField(5, QString::fromUtf8("1\xef\xbf\xbd"
                                                                                      "5"))
                                                << 0 << FeedParseStatus::BadValues;
    // A NUL is not skipped as a blank would be, nor does it end the text.
    QTest::newRow("NUL in a number") << lineWithField(3, QString(QChar(0)) + QStringLiteral("18.4")) << 0
                                     << FeedParseStatus::BadValues;
    // The date is kept as text without a check, so even this passes.
    QTest::newRow("NUL in the date") << lineWithField(1, QStringLiteral("19/08") + QChar(0)) << 0
                                     << FeedParseStatus::Ok;
    // Trailing blanks alone are harmless, as the first row shows. This line fails for its length,
    // which refusals() confirms as LineTooLong.
    QTest::newRow("huge line") << good + QString(MaxFeedLineLength, u' ') << 0 << FeedParseStatus::BadValues;
    QTest::newRow("huge average") << lineWithField(59, QString(200000, u'9')) << 0
                                  << FeedParseStatus::BadValues;
    // Every field is empty, and the time is the first one to be missed.
    QTest::newRow("only spaces") << QString(500, u' ') << 0 << FeedParseStatus::BadTime;
    // Stations run from 0 to 4. An unknown one is refused even with a perfect line.
    QTest::newRow("station out of range") << good << 5 << FeedParseStatus::BadValues;
}

void TestFeed::lineShapes()
{
    QFETCH(QString, line);
    QFETCH(int, station);
    QFETCH(FeedParseStatus, expected);

    const FeedParseResult result = ParseFeedLine(line, station);
    QCOMPARE(result.status, expected);
    if (expected == FeedParseStatus::Ok) {
        // A line that parses carries finite values in every member of its set.
        for (auto it = members().cbegin(); it != members().cend(); ++it) {
            const FeedValue& v = result.reading.*(it.value());
            if (v.present)
                QVERIFY2(std::isfinite(v.value), qPrintable(it.key()));
        }
        // The average belongs to both sets, so each accepted line must have it. This also keeps
        // the loop above from passing on a reading with nothing in it.
        QVERIFY(result.reading.averageTemperature.present);
    }
}

void TestFeed::failedValuesKeepTheTimeOnly()
{
    // The average is read last, so every other value had already been converted when the line
    // fails.
    const FeedParseResult result = ParseFeedLine(lineWithField(59, QStringLiteral("16.2x")), 0);
    QCOMPARE(result.status, FeedParseStatus::BadValues);
    QCOMPARE(result.reading.date, QStringLiteral("19/08/09"));
    QCOMPARE(result.reading.time, QStringLiteral("16:03:45"));
    QCOMPARE(result.reading.timeOfDay, (16 * 3600 + 3 * 60 + 45) / 86400.0);
    // Nothing of the failed step is handed on, not even the fields before the faulty one.
    for (auto it = members().cbegin(); it != members().cend(); ++it)
        QVERIFY2(!(result.reading.*(it.value())).present, qPrintable(it.key()));
    // The time of the maximum is only text, yet it is dropped together with the values.
    QVERIFY(result.reading.maxTemperatureTime.isEmpty());
}

void TestFeed::extraSpaceOfStationTwo_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("realistic") << realisticLine();
    // The line then begins with a blank. The date is an empty first field and the time is still
    // the second, so the line is accepted.
    QTest::newRow("empty date") << lineWithField(1, QString());
    QTest::newRow("short time") << lineWithField(2, QStringLiteral("7:05"));
}

void TestFeed::extraSpaceOfStationTwo()
{
    QFETCH(QString, line);
    QStringList fields = line.split(u' ');
    // Index 2 is field 3. The joined line then has two blanks between the time and the
    // temperature.
    fields[2].prepend(u' ');
    const QString doubled = fields.join(u' ');

    const FeedParseResult single = ParseFeedLine(line, 2);
    const FeedParseResult twice = ParseFeedLine(doubled, 2);
    QCOMPARE(single.status, FeedParseStatus::Ok);
    QCOMPARE(twice.status, FeedParseStatus::Ok);
    // The extra blank must leave no trace: texts, times and values are those of the plain line.
    compareReadings(single.reading, twice.reading);
    QCOMPARE(twice.reading.temperature.value, 18.4);
    // The same line fails for a station with the full set and for one with the basic set, so the
    // tolerance belongs to station 2 and not to a set.
    QCOMPARE(ParseFeedLine(doubled, 0).status, FeedParseStatus::BadValues);
    QCOMPARE(ParseFeedLine(doubled, 1).status, FeedParseStatus::BadValues);
}

// Why a line was refused, as the result tells it; the status stays what lineShapes pins.
void TestFeed::refusals_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("station");
    QTest::addColumn<FeedRefusal>("refusal");
    // Counted from 1, or 0 when no single field is to blame.
    QTest::addColumn<int>("field");
    // Filled only when there are too few fields; 0 in all other cases, accepted lines included.
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("fieldText");

    QStringList shorter = realisticFields;
    shorter.removeLast();
    QTest::newRow("shown") << realisticLine() << 0 << FeedRefusal::None << 0 << 0 << QString();
    // The time is reported as field 2 although the line has no such field, and its text is empty.
    QTest::newRow("empty line") << QString() << 0 << FeedRefusal::BadTime << 2 << 0 << QString();
    QTest::newRow("24:10:00") << lineWithField(2, QStringLiteral("24:10:00")) << 1 << FeedRefusal::BadTime
                              << 2 << 0 << QStringLiteral("24:10:00");
    QTest::newRow("58 fields") << shorter.join(u' ') << 0 << FeedRefusal::TooFewFields << 0 << 58
                               << QString();
    QTest::newRow("bad wind, station 0") << lineWithField(6, QStringLiteral("--")) << 0
                                         << FeedRefusal::BadNumber << 6 << 0 << QStringLiteral("--");
    // The count is not what is reported: the refusal points to field 59 and quotes all that was
    // taken as the average.
    QTest::newRow("60th field") << realisticLine() + QStringLiteral(" 17.0") << 3 << FeedRefusal::BadNumber
                                << 59 << 0 << QStringLiteral("16.2 17.0");
    // The quote is cut to FeedQuoteLength characters, so a broken feed cannot make the message
    // arbitrarily long.
    QTest::newRow("long bad number cut")
        << lineWithField(3, QString(500, u'x')) << 0 << FeedRefusal::BadNumber << 3 << 0
        << QString(FeedQuoteLength, u'x');
    // The line is not looked into at all: no field, count or quote is given.
    QTest::newRow("huge line") << realisticLine() + QString(MaxFeedLineLength, u' ') << 0
                               << FeedRefusal::LineTooLong << 0 << 0 << QString();
    QTest::newRow("station out of range")
        << realisticLine() << 5 << FeedRefusal::UnknownStation << 0 << 0 << QString();

    // Numbers no weather has: the line is broken, never shown (300 digits ran across the window).
    const QString huge = QStringLiteral("1") + QString(300, u'0');
    // 1e300 still fits into a double, so this is a well-formed number and only the range check
    // stops it. The 400 nines in numbers() do not fit and are no number in the first place.
    QTest::newRow("temperature of 1 and 300 zeros")
        << lineWithField(3, huge) << 1 << FeedRefusal::ImplausibleNumber << 3 << 0 << huge.left(FeedQuoteLength);
    QTest::newRow("temperature 2147483648") << lineWithField(3, QStringLiteral("2147483648")) << 0
                                            << FeedRefusal::ImplausibleNumber << 3 << 0
                                            << QStringLiteral("2147483648");
    // The upper limit lies below 61, while -90 two rows on is still accepted.
    QTest::newRow("temperature 61") << lineWithField(3, QStringLiteral("61")) << 0
                                    << FeedRefusal::ImplausibleNumber << 3 << 0 << QStringLiteral("61");
    QTest::newRow("temperature -90 believed") << lineWithField(3, QStringLiteral("-90")) << 0
                                              << FeedRefusal::None << 0 << 0 << QString();
    // With the 100 of the next row this fixes the limit from both sides: full saturation is
    // accepted, 250 is not.
    QTest::newRow("humidity 250") << lineWithField(4, QStringLiteral("250")) << 2
                                  << FeedRefusal::ImplausibleNumber << 4 << 0 << QStringLiteral("250");
    QTest::newRow("humidity 100 believed") << lineWithField(4, QStringLiteral("100")) << 2
                                           << FeedRefusal::None << 0 << 0 << QString();
    QTest::newRow("pressure 0") << lineWithField(11, QStringLiteral("0")) << 1
                                << FeedRefusal::ImplausibleNumber << 11 << 0 << QStringLiteral("0");
    // The quote repeats the feed as written, with its point and both zeros, not the number read
    // from it.
    QTest::newRow("pressure 9999.00") << lineWithField(11, QStringLiteral("9999.00")) << 0
                                      << FeedRefusal::ImplausibleNumber << 11 << 0 << QStringLiteral("9999.00");
    QTest::newRow("negative rain") << lineWithField(10, QStringLiteral("-1.0")) << 0
                                   << FeedRefusal::ImplausibleNumber << 10 << 0 << QStringLiteral("-1.0");
    QTest::newRow("gust 1000 km/h") << lineWithField(33, QStringLiteral("1000")) << 0
                                    << FeedRefusal::ImplausibleNumber << 33 << 0 << QStringLiteral("1000");
    // The same gust as in the row above, accepted because the range check reaches only the fields
    // a station reads.
    QTest::newRow("gust not read for a basic station") << lineWithField(33, QStringLiteral("1000")) << 1
                                                       << FeedRefusal::None << 0 << 0 << QString();
    QTest::newRow("average of 1e300 digits") << lineWithField(59, huge) << 3
                                             << FeedRefusal::ImplausibleNumber << 59 << 0
                                             << huge.left(FeedQuoteLength);
}

void TestFeed::refusals()
{
    QFETCH(QString, line);
    QFETCH(int, station);
    QFETCH(FeedRefusal, refusal);
    QFETCH(int, field);
    QFETCH(int, fieldCount);
    QFETCH(QString, fieldText);

    const FeedParseResult result = ParseFeedLine(line, station);
    QCOMPARE(result.layout, FeedLayout::BuiltIn);
    QCOMPARE(result.refusal, refusal);
    // Status and refusal are two views of one outcome and must not contradict each other.
    QCOMPARE(result.status == FeedParseStatus::Ok, refusal == FeedRefusal::None);
    QCOMPARE(result.field, field);
    QCOMPARE(result.fieldCount, fieldCount);
    QCOMPARE(result.fieldText, fieldText);
    // There is a message for every refusal and none for an accepted line.
    QCOMPARE(FeedRefusalText(result).isEmpty(), refusal == FeedRefusal::None);
    // All or nothing: a refused line leaves no value behind, also none read before the field
    // that failed (the average, field 59, is read last).
    if (refusal != FeedRefusal::None) {
        const FeedReading& r = result.reading;
        // These six belong to both sets, so an accepted line would fill them for every station
        // from 0 to 4. Finding them empty is thus due to the refusal, not to the choice of
        // station.
        for (const FeedValue* v : {&r.temperature, &r.humidity, &r.pressure, &r.pressureTrend, &r.maxTemperature,
                                   &r.averageTemperature})
            QVERIFY(!v->present && v->text.isEmpty());
    }
}

// The built-in layout given as a format reads a line as the station with the same flags does.
void TestFeed::builtInFormatReadsAsTheStation()
{
    QStringList fields = realisticFields;
    fields[2].prepend(u' ');
    const QString doubled = fields.join(u' ');

    // The first flag chooses the full set, the second allows the extra space before the
    // temperature. True and false together are station 0.
    const FeedParseResult full = ParseFeedLine(realisticLine(), FeedFormat{FeedLayout::BuiltIn, true, false});
    QCOMPARE(full.status, FeedParseStatus::Ok);
    compareReadings(full.reading, ParseFeedLine(realisticLine(), 0).reading);
    QVERIFY(full.reading.windSpeed.present);

    // False and true are station 2: the basic set, with the doubled blank accepted.
    const FeedParseResult basic = ParseFeedLine(doubled, FeedFormat{FeedLayout::BuiltIn, false, true});
    QCOMPARE(basic.status, FeedParseStatus::Ok);
    compareReadings(basic.reading, ParseFeedLine(doubled, 2).reading);
    QVERIFY(!basic.reading.windSpeed.present);
    // With the second flag off, the same line is refused, as it is for station 1.
    QCOMPARE(ParseFeedLine(doubled, FeedFormat{FeedLayout::BuiltIn, false, false}).status,
             FeedParseStatus::BadValues);
    // Field 59 is the day's average here, never a feels-like temperature.
    QVERIFY(!full.reading.feelsLike.present);
}

void TestFeed::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalNumber>("expected");

    QTest::newRow("whole") << QStringLiteral("84") << OptionalNumber(84.0);
    QTest::newRow("one decimal") << QStringLiteral("84.0") << OptionalNumber(84.0);
    QTest::newRow("negative") << QStringLiteral("-0.7") << OptionalNumber(-0.7);
    QTest::newRow("plus sign") << QStringLiteral("+1.25") << OptionalNumber(1.25);
    // Positive and negative zero compare equal, so the sign of the result is not checked here.
    QTest::newRow("negative zero") << QStringLiteral("-0.0") << OptionalNumber(0.0);
    QTest::newRow("blanks around") << QStringLiteral("  12.5 \t") << OptionalNumber(12.5);
    QTest::newRow("leading zeros") << QStringLiteral("007.50") << OptionalNumber(7.5);
    // More digits than a double can hold are accepted and rounded to the nearest one.
    QTest::newRow("many digits") << QStringLiteral("1013.40000000000000000000001") << OptionalNumber(1013.4);
    // The nearest double, exactly, on either side of the 15 significant digits that an integer
    // and a power of ten hold exactly, and of the largest such power (10^22).
    QTest::newRow("15 significant digits") << QStringLiteral("123456789.012345") << OptionalNumber(123456789.012345);
    QTest::newRow("16 significant digits")
        << QStringLiteral("1234567890.123456") << OptionalNumber(1234567890.123456);
    QTest::newRow("zeros before the digits") << QStringLiteral("-0.000987654321098765")
                                             << OptionalNumber(-0.000987654321098765);
    QTest::newRow("22 decimals") << QStringLiteral("0.0000000000000000000001") << OptionalNumber(1e-22);
    // 10^22 is exact in a double, so dividing by it rounds once. 10^23 is already rounded itself,
    // and a plain division by it would round twice and could miss the nearest double.
    QTest::newRow("23 decimals") << QStringLiteral("0.00000000000000000000001") << OptionalNumber(1e-23);
    QTest::newRow("a tenth") << QStringLiteral("0.1") << OptionalNumber(0.1);
    // Below 2^53, so the integer itself is held exactly.
    QTest::newRow("largest 15-digit integer") << QStringLiteral("999999999999999")
                                              << OptionalNumber(999999999999999.0);
    QTest::newRow("empty") << QString() << OptionalNumber();
    QTest::newRow("blanks only") << QStringLiteral("   ") << OptionalNumber();
    QTest::newRow("exponent") << QStringLiteral("1e5") << OptionalNumber();
    QTest::newRow("overflowing exponent") << QStringLiteral("1e999") << OptionalNumber();
    // Plain digits without an exponent, but the number exceeds the largest double, about 1.8e308.
    // It yields nothing rather than infinity.
    QTest::newRow("too large") << QString(400, u'9') << OptionalNumber();
    QTest::newRow("nan") << QStringLiteral("nan") << OptionalNumber();
    QTest::newRow("inf") << QStringLiteral("inf") << OptionalNumber();
    QTest::newRow("negative inf") << QStringLiteral("-inf") << OptionalNumber();
    QTest::newRow("hex") << QStringLiteral("0x1A") << OptionalNumber();
    QTest::newRow("hex float") << QStringLiteral("0x1p3") << OptionalNumber();
    QTest::newRow("decimal comma") << QStringLiteral("1,5") << OptionalNumber();
    QTest::newRow("lone point") << QStringLiteral(".") << OptionalNumber();
    // A point needs digits on both sides, so ".5" and "5." are both refused.
    QTest::newRow("no integer part") << QStringLiteral(".5") << OptionalNumber();
    QTest::newRow("no fraction digits") << QStringLiteral("5.") << OptionalNumber();
    QTest::newRow("two points") << QStringLiteral("1.2.3") << OptionalNumber();
    QTest::newRow("double sign") << QStringLiteral("--1") << OptionalNumber();
    QTest::newRow("sign only") << QStringLiteral("-") << OptionalNumber();
    QTest::newRow("blank inside") << QStringLiteral("1 2") << OptionalNumber();
    QTest::newRow("blank after the sign") << QStringLiteral("- 1") << OptionalNumber();
    QTest::newRow("trailing letter") << QStringLiteral("12.5C") << OptionalNumber();
    // Unicode counts this character and the next as digits, and a check such as QChar::isDigit
    // would let them through. Only 0 to 9 are accepted.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\xd9\xa3") << OptionalNumber();
    QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x91") << OptionalNumber();
    // Blanks and tabs around a number are dropped, a carriage return is not. ReadFeedFile has to
    // remove it from the line end first.
    QTest::newRow("line break after") << QStringLiteral("12.5\r") << OptionalNumber();
}

void TestFeed::numbers()
{
    QFETCH(QString, text);
    QFETCH(OptionalNumber, expected);
    const OptionalNumber actual = ParseFeedNumber(text);
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected) {
        // Exactly the double the compiler makes of the same decimal, not only a near one.
        QVERIFY2(*actual == *expected,
                 qPrintable(QString::number(*actual, 'g', 17) + QStringLiteral(" != ") +
                            QString::number(*expected, 'g', 17)));
    }
}

void TestFeed::displayText_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("shown");

    // The text is the feed's own, not one formatted again from the number: sign, leading zeros and
    // the count of decimals survive, and the point becomes a comma.
    QTest::newRow("rising trend") << 19 << QStringLiteral("+0.3") << QStringLiteral("pressureTrend")
                                  << QStringLiteral("+0,3");
    QTest::newRow("falling trend") << 19 << QStringLiteral("-0.7") << QStringLiteral("pressureTrend")
                                   << QStringLiteral("-0,7");
    QTest::newRow("two decimals") << 19 << QStringLiteral("+1.25") << QStringLiteral("pressureTrend")
                                  << QStringLiteral("+1,25");
    QTest::newRow("whole humidity") << 24 << QStringLiteral("45") << QStringLiteral("indoorHumidity")
                                    << QStringLiteral("45");
    QTest::newRow("humidity with a decimal")
        << 4 << QStringLiteral("84.0") << QStringLiteral("humidity") << QStringLiteral("84,0");
    // The number is 22.5, but all digits of the field are shown.
    QTest::newRow("leading zeros kept")
        << 23 << QStringLiteral("022.50") << QStringLiteral("indoorTemperature") << QStringLiteral("022,50");
    QTest::newRow("average with trailing blanks")
        << 59 << QStringLiteral("16.2  ") << QStringLiteral("averageTemperature") << QStringLiteral("16,2");
}

void TestFeed::displayText()
{
    QFETCH(int, field);
    QFETCH(QString, fieldText);
    QFETCH(QString, member);
    QFETCH(QString, shown);

    const FeedParseResult result = ParseFeedLine(lineWithField(field, fieldText), 0);
    QCOMPARE(result.status, FeedParseStatus::Ok);
    QCOMPARE((result.reading.*(members().value(member))).text, shown);
    // The blanks are cut before this call, so the check does not depend on FeedDisplayText
    // trimming its argument.
    QCOMPARE(FeedDisplayText(fieldText.trimmed()), shown);
}

void TestFeed::timesOfDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalNumber>("expected");

    QTest::newRow("no leading zero") << QStringLiteral("7:05:00")
                                     << OptionalNumber((7 * 3600 + 5 * 60) / 86400.0);
    // 225 is 3 minutes and 45 seconds; the 309 in the next row is 5 minutes and 9 seconds.
    QTest::newRow("afternoon") << QStringLiteral("16:03:45") << OptionalNumber((16 * 3600 + 225) / 86400.0);
    QTest::newRow("leading zero") << QStringLiteral("07:05:09") << OptionalNumber((7 * 3600 + 309) / 86400.0);
    // Seconds may be left out altogether. A second colon with nothing after it, as in "12:00:"
    // below, is refused.
    QTest::newRow("without seconds") << QStringLiteral("7:05")
                                     << OptionalNumber((7 * 3600 + 5 * 60) / 86400.0);
    QTest::newRow("midnight") << QStringLiteral("0:00:00") << OptionalNumber(0.0);
    QTest::newRow("last second") << QStringLiteral("23:59:59") << OptionalNumber(86399 / 86400.0);
    QTest::newRow("hour 24") << QStringLiteral("24:10:00") << OptionalNumber();
    // It would make exactly 1.0, which belongs to the next day; the fraction stays below 1.
    QTest::newRow("exactly 24") << QStringLiteral("24:00:00") << OptionalNumber();
    QTest::newRow("minute 60") << QStringLiteral("12:60:00") << OptionalNumber();
    QTest::newRow("second 60") << QStringLiteral("12:00:60") << OptionalNumber();
    QTest::newRow("empty") << QString() << OptionalNumber();
    QTest::newRow("hour only") << QStringLiteral("12") << OptionalNumber();
    QTest::newRow("four parts") << QStringLiteral("12:00:00:00") << OptionalNumber();
    QTest::newRow("empty seconds") << QStringLiteral("12:00:") << OptionalNumber();
    QTest::newRow("negative") << QStringLiteral("-1:00:00") << OptionalNumber();
    QTest::newRow("letters") << QStringLiteral("ab:cd:ef") << OptionalNumber();
    // An hour has one or two digits, so three are refused even when the number itself is small.
    QTest::newRow("three-digit hour") << QStringLiteral("007:00:00") << OptionalNumber();
    QTest::newRow("fraction of a second") << QStringLiteral("12:00:00.5") << OptionalNumber();
    QTest::newRow("blank inside") << QStringLiteral("12: 0:00") << OptionalNumber();
}

void TestFeed::timesOfDay()
{
    QFETCH(QString, text);
    QFETCH(OptionalNumber, expected);
    const OptionalNumber actual = ParseTimeOfDay(text);
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(*actual, *expected);
        // Zero is included for midnight, 1 is not. The largest value in the table is 86399 /
        // 86400.
        QVERIFY(*actual >= 0.0 && *actual < 1.0);
    }
}

void TestFeed::firstLineOfFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<OptionalText>("expected");
    // What the parser makes of the line that was read (unused when nothing was read).
    QTest::addColumn<FeedParseStatus>("parsed");

    // The line is plain ASCII, so each character becomes one byte.
    const QByteArray line = realisticLine().toLatin1();
    QTest::newRow("CR LF") << line + "\r\nsecond line\r\n"
                           << OptionalText(realisticLine()) << FeedParseStatus::Ok;
    QTest::newRow("LF") << line + "\nsecond line" << OptionalText(realisticLine()) << FeedParseStatus::Ok;
    QTest::newRow("no line end") << line << OptionalText(realisticLine()) << FeedParseStatus::Ok;
    // A carriage return that ends the file is removed as well, though no line feed follows it.
    QTest::newRow("CR at the end of the file")
        << line + "\r" << OptionalText(realisticLine()) << FeedParseStatus::Ok;
    // An empty file yields an empty line, not the absence of one. Only the parser then finds the
    // time missing.
    QTest::newRow("empty file") << QByteArray() << OptionalText(QString()) << FeedParseStatus::BadTime;
    QTest::newRow("empty first line")
        << QByteArray("\r\n") + line << OptionalText(QString()) << FeedParseStatus::BadTime;
    // Only a line feed ends the line, and a carriage return in the middle stays in the text. The
    // result is a single field without a time.
    QTest::newRow("lone CR is no line end")
        << QByteArray("a\rb\nc") << OptionalText(QStringLiteral("a\rb")) << FeedParseStatus::BadTime;
    // The limit counts the text without its line end, so a line of exactly this length is still
    // read when CR LF follows.
    QTest::newRow("longest line read")
        << QByteArray(MaxFeedLineLength, 'x') + "\r\n" + QByteArray(100000, 'y')
        << OptionalText(QString(MaxFeedLineLength, u'x')) << FeedParseStatus::BadTime;
    QTest::newRow("longest line, whole file")
        << QByteArray(MaxFeedLineLength, 'x') << OptionalText(QString(MaxFeedLineLength, u'x'))
        << FeedParseStatus::BadTime;
    // One byte above the limit gives no line at all, not a shortened one that might parse by
    // chance.
    QTest::newRow("line too long") << QByteArray(MaxFeedLineLength + 1, 'x') + "\n"
                                   << OptionalText() << FeedParseStatus::BadTime;
    QTest::newRow("huge file without a line end")
        << QByteArray(3 * 1024 * 1024, '7') << OptionalText() << FeedParseStatus::BadTime;
    // The length is given because the bytes contain a NUL, at which the constructor would
    // otherwise stop. There are 13 bytes up to the last digit; the 14th is the NUL that ends the
    // literal. Bytes that are not UTF-8 are expected in the form QString::fromUtf8 gives them.
    QTest::newRow("non-text bytes") << QByteArray("\xff\xfe\x00\x01 12:00:00", 14) + "\n"
                                    << OptionalText(
                                           QString::fromUtf8(QByteArray("\xff\xfe\x00\x01 12:00:00", 14)))
                                    << FeedParseStatus::BadTime; // the NUL after the time spoils it
}

void TestFeed::firstLineOfFile()
{
    QFETCH(QByteArray, content);
    QFETCH(OptionalText, expected);
    QFETCH(FeedParseStatus, parsed);

    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("realtime.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    // Closing writes out what is still buffered, so the reader below finds the complete file.
    file.close();

    const OptionalText actual = ReadFeedFile(path);
    // Tells an empty line from no line, which comparing texts alone could not.
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*actual, *expected);
    // Whatever the bytes, the parser copes and says what it found.
    if (actual)
        QCOMPARE(ParseFeedLine(*actual, 0).status, parsed);
}

void TestFeed::unreadableFile()
{
    ScratchFolder scratch;
    // A missing file gives no line, unlike an empty file, which gives an empty one.
    QVERIFY(!ReadFeedFile(scratch.file(QStringLiteral("missing.txt"))).has_value());
    QVERIFY(!ReadFeedFile(scratch.dir.path()).has_value()); // a folder is no file
}

// One line of the feed log per feed; what the feed itself says is bounded and cannot break the line.
void TestFeed::logText_data()
{
    // An int and not the enum, since -1 has no place among its values.
    QTest::addColumn<int>("status"); // FeedParseStatus, or -1 for no line read
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("expected");
    // Converted to int because the type streamed into a row must match the type of its column.
    const int ok = int(FeedParseStatus::Ok), badTime = int(FeedParseStatus::BadTime),
              badValues = int(FeedParseStatus::BadValues);
    QTest::newRow("shown") << ok << QStringLiteral("12:34:56") << false
                           << QStringLiteral("station 2: shown, time \"12:34:56\"");
    // Staleness is appended to a line that is still shown; it does not turn the outcome into a
    // refusal.
    QTest::newRow("shown, stale") << ok << QStringLiteral("9:05:00") << true
                                  << QStringLiteral("station 2: shown, time \"9:05:00\", stale");
    QTest::newRow("bad time") << badTime << QStringLiteral("25:61") << false
                              << QStringLiteral("station 2: refused, time \"25:61\" unreadable");
    // The time was readable here, so it is quoted without the word that marks a bad one above.
    QTest::newRow("bad values") << badValues << QStringLiteral("12:00:00") << false
                                << QStringLiteral("station 2: refused, values unreadable, time \"12:00:00\"");
    QTest::newRow("no line") << -1 << QString() << false
                             << QStringLiteral("station 2: no line read (download failed or file unreadable)");
    // A forged second line, a terminal escape and a direction override are shown as "?".
    QTest::newRow("line break in the time")
        << badTime << QStringLiteral("1\nvetrnik.net: x") << false
        << QStringLiteral("station 2: refused, time \"1?vetrnik.net: x\" unreadable");
    // Each offending character becomes one question mark, and the harmless rest of the sequence,
    // "[2J", stays readable.
    QTest::newRow("escape and override")
        << badTime << QStringLiteral("\x1b[2J\u202E12") << false
        << QStringLiteral("station 2: refused, time \"?[2J?12\" unreadable");
    // The time is cut to FeedLogTimeLength without any mark of the cut, and the closing quote and
    // the word after it still follow.
    QTest::newRow("long time cut") << badTime << QString(5000, QLatin1Char('9')) << false
                                   << QStringLiteral("station 2: refused, time \"%1\" unreadable")
                                          .arg(QString(FeedLogTimeLength, QLatin1Char('9')));
}

void TestFeed::logText()
{
    QFETCH(int, status);
    QFETCH(QString, time);
    QFETCH(bool, stale);
    QFETCH(QString, expected);
    FeedParseResult parsed;
    // For -1 the status is set to 0 merely to have a valid one; the next call passes a null
    // pointer in that case and does not use this result.
    parsed.status = FeedParseStatus(status < 0 ? 0 : status);
    parsed.reading.time = time;
    // The parse result goes in by pointer, and null stands for a feed from which no line was read.
    QCOMPARE(FeedLogText(2, status < 0 ? nullptr : &parsed, stale), expected);
}

// The test class is declared in this source file, so its moc output has to be compiled in here,
// after the class.
VETRNIK_TEST_GUILESS_MAIN(TestFeed)
#include "test_feed.moc"
