// The common layout of the station feed: real and made-up lines of station software, their units
// converted, and hostile lines.
#include <QFile>
#include <QLocale>
#include <QTest>

#include "observations/feed.h"

#include <cmath>
#include "testmain.h"

Q_DECLARE_METATYPE(FeedParseStatus)
Q_DECLARE_METATYPE(FeedRefusal)
Q_DECLARE_METATYPE(FeedLayout)

namespace {

const FeedFormat common{FeedLayout::Common};

// What one member of the reading should be; a null text means missing.
struct Expected
{
    const char* member;
    double value;
    const char* text;
};

struct SampleExpectation
{
    const char* label;
    std::vector<Expected> members;
};

// Worked out by hand from the lines of data/feed-samples.tsv, converted with 1 mph = 1.609344 km/h,
// 1 kt = 1.852 km/h, 1 m/s = 3.6 km/h, 1 inHg = 33.8638866667 hPa, 1 in = 25.4 mm and
// °C = (°F - 32) * 5 / 9; texts rounded by hand to one decimal (humidity none).
const std::vector<SampleExpectation>& sampleExpectations()
{
    static const std::vector<SampleExpectation> samples = {
        {"PUBLIC_wiki_58",
         {
             {"temperature", 8.4, "8,4"},
             {"humidity", 84, "84"},
             {"dewPoint", 5.8, "5,8"},
             {"windSpeed", 24.2 * 1.609344, "38,9"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 1.0, "1,0"},
             {"pressure", 999.7, "999,7"},
             {"pressureTrend", 0.1, "+0,1"},
             {"indoorTemperature", 20.3, "20,3"},
             {"indoorHumidity", 57, "57"},
             {"maxTemperature", 10.9, "10,9"},
             {"minTemperature", 7.8, "7,8"},
             {"maxGust", 44.0 * 1.609344, "70,8"},
             {"apparentTemperature", 12.3, "12,3"},
             {"feelsLike", 0.0, nullptr}, // no field 59
         }},
        {"PUBLIC_birchhill_58",
         {
             {"temperature", (17.7 - 32) * 5 / 9, "-7,9"},
             {"humidity", 93, "93"},
             {"dewPoint", (16.0 - 32) * 5 / 9, "-8,9"},
             {"windSpeed", 1 * 1.609344, "1,6"},
             {"rainRate", 0.00 * 25.4, "0,0"},
             {"rainToday", 0.00 * 25.4, "0,0"},
             {"pressure", 30.255 * 33.8638866667, "1024,6"},
             {"pressureTrend", 0.012 * 33.8638866667, "+0,4"},
             {"indoorTemperature", (59.5 - 32) * 5 / 9, "15,3"},
             {"indoorHumidity", 27, "27"},
             {"maxTemperature", (17.9 - 32) * 5 / 9, "-7,8"},
             {"minTemperature", (17.5 - 32) * 5 / 9, "-8,1"},
             {"maxGust", 3 * 1.609344, "4,8"},
             {"apparentTemperature", (11.8 - 32) * 5 / 9, "-11,2"},
             {"feelsLike", 0.0, nullptr}, // no field 59
         }},
        {"PUBLIC_jkozik_58",
         {
             {"temperature", (93.4 - 32) * 5 / 9, "34,1"},
             {"humidity", 64, "64"},
             {"dewPoint", (79.4 - 32) * 5 / 9, "26,3"},
             {"windSpeed", 0.0 * 1.609344, "0,0"},
             {"rainRate", 0.00 * 25.4, "0,0"},
             {"rainToday", 0.00 * 25.4, "0,0"},
             {"pressure", 30.044 * 33.8638866667, "1017,4"},
             {"pressureTrend", -0.019 * 33.8638866667, "-0,6"},
             {"indoorTemperature", (83.1 - 32) * 5 / 9, "28,4"},
             {"indoorHumidity", 39, "39"},
             {"maxTemperature", (94.1 - 32) * 5 / 9, "34,5"},
             {"minTemperature", (79.1 - 32) * 5 / 9, "26,2"},
             {"maxGust", 10.0 * 1.609344, "16,1"},
             {"apparentTemperature", (106.5 - 32) * 5 / 9, "41,4"},
             {"feelsLike", 0.0, nullptr}, // no field 59
         }},
        {"PUBLIC_mx396_59",
         {
             {"temperature", -4.6, "-4,6"},
             {"humidity", 19, "19"},
             {"dewPoint", -24.8, "-24,8"},
             {"windSpeed", 6.0 * 1.852, "11,1"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 0.0, "0,0"},
             {"pressure", 1016.0, "1016,0"},
             {"pressureTrend", -0.2, "-0,2"},
             {"indoorTemperature", 23.8, "23,8"},
             {"indoorHumidity", 37, "37"},
             {"maxTemperature", -0.5, "-0,5"},
             {"minTemperature", -11.0, "-11,0"},
             {"maxGust", 8.6 * 1.852, "15,9"},
             {"apparentTemperature", -10.5, "-10,5"},
             {"feelsLike", -9.1, "-9,1"},
         }},
        {"SYNTH_59_slash",
         {
             {"temperature", 24.3, "24,3"},
             {"humidity", 55, "55"},
             {"dewPoint", 14.6, "14,6"},
             {"windSpeed", 2.5 * 3.6, "9,0"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 0.0, "0,0"},
             {"pressure", 1016.4, "1016,4"},
             {"pressureTrend", -0.3, "-0,3"},
             {"indoorTemperature", 22.9, "22,9"},
             {"indoorHumidity", 48, "48"},
             {"maxTemperature", 25.1, "25,1"},
             {"minTemperature", 12.2, "12,2"},
             {"maxGust", 9.8 * 3.6, "35,3"},
             {"apparentTemperature", 23.9, "23,9"},
             {"feelsLike", 18.7, "18,7"},
         }},
        {"SYNTH_59_dotdate",
         {
             {"temperature", 24.3, "24,3"},
             {"humidity", 55, "55"},
             {"dewPoint", 14.6, "14,6"},
             {"windSpeed", 2.5 * 3.6, "9,0"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 0.0, "0,0"},
             {"pressure", 1016.4, "1016,4"},
             {"pressureTrend", -0.3, "-0,3"},
             {"indoorTemperature", 22.9, "22,9"},
             {"indoorHumidity", 48, "48"},
             {"maxTemperature", 25.1, "25,1"},
             {"minTemperature", 12.2, "12,2"},
             {"maxGust", 9.8 * 3.6, "35,3"},
             {"apparentTemperature", 23.9, "23,9"},
             {"feelsLike", 18.7, "18,7"},
         }},
        {"SYNTH_59_comma_decimals",
         {
             {"temperature", 24.3, "24,3"},
             {"humidity", 55, "55"},
             {"dewPoint", 14.6, "14,6"},
             {"windSpeed", 2.5 * 3.6, "9,0"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 0.0, "0,0"},
             {"pressure", 1016.4, "1016,4"},
             {"pressureTrend", -0.3, "-0,3"},
             {"indoorTemperature", 22.9, "22,9"},
             {"indoorHumidity", 48, "48"},
             {"maxTemperature", 25.1, "25,1"},
             {"minTemperature", 12.2, "12,2"},
             {"maxGust", 9.8 * 3.6, "35,3"},
             {"apparentTemperature", 23.9, "23,9"},
             {"feelsLike", 18.7, "18,7"},
         }},
        {"SYNTH_59_calm_winter",
         {
             {"temperature", -3.2, "-3,2"},
             {"humidity", 91, "91"},
             {"dewPoint", -4.5, "-4,5"},
             {"windSpeed", 0.0 * 3.6, "0,0"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 0.0, "0,0"},
             {"pressure", 1031.2, "1031,2"},
             {"pressureTrend", 0.4, "+0,4"},
             {"indoorTemperature", 21.0, "21,0"},
             {"indoorHumidity", 48, "48"},
             {"maxTemperature", -1.0, "-1,0"},
             {"minTemperature", -6.3, "-6,3"},
             {"maxGust", 3.1 * 3.6, "11,2"},
             {"apparentTemperature", -5.9, "-5,9"},
             {"feelsLike", -3.9, "-3,9"},
         }},
        {"PUBLIC_imperial_1",
         {
             {"temperature", (40.8 - 32) * 5 / 9, "4,9"},
             {"humidity", 74, "74"},
             {"dewPoint", (33.1 - 32) * 5 / 9, "0,6"},
             {"windSpeed", 0.0 * 1.609344, "0,0"},
             {"rainRate", 0.00 * 25.4, "0,0"},
             {"rainToday", 0.00 * 25.4, "0,0"},
             {"pressure", 0.0, nullptr}, // 0.00 * 33.8638866667 out of bounds
             {"pressureTrend", 0.00 * 33.8638866667, "0,0"},
             {"indoorTemperature", (66.2 - 32) * 5 / 9, "19,0"},
             {"indoorHumidity", 40, "40"},
             {"maxTemperature", (43.9 - 32) * 5 / 9, "6,6"},
             {"minTemperature", (3.6 - 32) * 5 / 9, "-15,8"},
             {"maxGust", 11.0 * 1.609344, "17,7"},
             {"apparentTemperature", (37.4 - 32) * 5 / 9, "3,0"},
             {"feelsLike", 0.0, nullptr}, // no field 59
         }},
        {"PUBLIC_kts_mb_2",
         {
             {"temperature", 4.8, "4,8"},
             {"humidity", 92, "92"},
             {"dewPoint", 3.6, "3,6"},
             {"windSpeed", 4.4 * 1.852, "8,1"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 2.6, "2,6"},
             {"pressure", 1018.16, "1018,2"},
             {"pressureTrend", 0.35, "+0,4"}, // a half: away from zero
             {"indoorTemperature", 15.2, "15,2"},
             {"indoorHumidity", 46, "46"},
             {"maxTemperature", 5.8, "5,8"},
             {"minTemperature", 4.4, "4,4"},
             {"maxGust", 19.1 * 1.852, "35,4"},
             {"apparentTemperature", 1.8, "1,8"},
             {"feelsLike", 0.0, nullptr}, // no field 59
         }},
        {"PUBLIC_dotdate_3",
         {
             {"temperature", 32.4, "32,4"},
             {"humidity", 45, "45"},
             {"dewPoint", 18.9, "18,9"},
             {"windSpeed", 4.7 * 1.852, "8,7"},
             {"rainRate", 0.0, "0,0"},
             {"rainToday", 0.0, "0,0"},
             {"pressure", 1024.7, "1024,7"},
             {"pressureTrend", 0.0, "0,0"},
             {"indoorTemperature", 28.3, "28,3"},
             {"indoorHumidity", 57, "57"},
             {"maxTemperature", 32.6, "32,6"},
             {"minTemperature", 28.8, "28,8"},
             {"maxGust", 8.0 * 1.852, "14,8"},
             {"apparentTemperature", 33.9, "33,9"},
             {"feelsLike", 0.0, nullptr}, // no field 59
         }},
    };
    return samples;
}

const QHash<QString, FeedValue FeedReading::*>& members()
{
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

// label -> line of data/feed-samples.tsv, in file order.
QList<std::pair<QString, QString>> sampleLines()
{
    QList<std::pair<QString, QString>> lines;
    QFile file(QFINDTESTDATA("data/feed-samples.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!file.atEnd()) {
        const QString row = QString::fromUtf8(file.readLine()).chopped(1);
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        const qsizetype tab = row.indexOf(u'\t');
        lines.append({row.left(tab), row.mid(tab + 1)});
    }
    return lines;
}

QString sampleLine(const QString& label)
{
    for (const auto& [l, line] : sampleLines()) {
        if (l == label)
            return line;
    }
    return QString();
}

// A 59-field line in metric units with made-up values, field `field` (from 1) replaced by text.
const QStringList metricFields =
    QStringLiteral(
        "21/06/25 14:05:00 24.3 55 14.6 2.5 4.3 225 0.0 0.0 1016.4 SW 2 m/s C hPa mm 55.1 -0.3 "
        "41.2 312.8 0.0 22.9 48 24.3 +0.8 25.1 13:40 12.2 04:51 4.1 12:10 9.8 11:55 1018.0 00:02 "
        "1016.2 13:58 3.9.6 3101 7.6 25.0 28.4 6.1 3.4 742 231 0.0 13 1 0 SW 1150 m 23.9 7.2 880 1 "
        "18.7")
        .split(u' ');

QString metricWith(int field, const QString& text)
{
    QStringList fields = metricFields;
    fields[field - 1] = text;
    return fields.join(u' ');
}

// An imperial line: °F, mph, inHg, in.
QString imperialWith(int field, const QString& text)
{
    QStringList fields = metricFields;
    fields[13] = QStringLiteral("mph");
    fields[14] = QStringLiteral("F");
    fields[15] = QStringLiteral("in");
    fields[16] = QStringLiteral("in");
    fields[10] = QStringLiteral("30.01");
    fields[field - 1] = text;
    return fields.join(u' ');
}

} // namespace

class TestFeedCommon : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();

    void samples_data();
    void samples();
    void everySampleIsChecked();
    void sampleTextFields_data();
    void sampleTextFields();

    void units_data();
    void units();
    void hostileLines_data();
    void hostileLines();
    void refusalTexts_data();
    void refusalTexts();
    void refusalTextOfHostileQuote();
    void logText_data();
    void logText();
};

void TestFeedCommon::initTestCase()
{
    // The feed's numbers don't follow the machine's locale: run everything under the Czech one.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QVERIFY2(!sampleLines().isEmpty(), "data/feed-samples.tsv not found or empty");
}

void TestFeedCommon::samples_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("expectation"); // index into sampleExpectations()
    for (int i = 0; i < int(sampleExpectations().size()); ++i) {
        const char* label = sampleExpectations()[size_t(i)].label;
        QTest::newRow(label) << QString::fromLatin1(label) << i;
    }
}

void TestFeedCommon::samples()
{
    QFETCH(QString, label);
    QFETCH(int, expectation);
    const QString line = sampleLine(label);
    QVERIFY2(!line.isEmpty(), "no such sample in the file");

    const FeedParseResult result = ParseFeedLine(line, common);
    QCOMPARE(result.status, FeedParseStatus::Ok);
    QCOMPARE(result.refusal, FeedRefusal::None);
    QCOMPARE(FeedRefusalText(result), QString());
    const auto& expected = sampleExpectations()[size_t(expectation)].members;
    QCOMPARE(int(expected.size()), int(members().size()) - 1); // all but averageTemperature
    for (const Expected& e : expected) {
        const FeedValue& v = result.reading.*(members().value(QString::fromLatin1(e.member)));
        const QByteArray what =
            QByteArray(e.member) + ": " + v.text.toUtf8() + " " + QByteArray::number(v.value);
        QVERIFY2(v.present == (e.text != nullptr), what.constData());
        if (!e.text)
            continue;
        QVERIFY2(std::abs(v.value - e.value) < 1e-9, what.constData());
        QCOMPARE(v.text, QString::fromUtf8(e.text));
    }
    // The day's average is the built-in layout's field 59: never read from this layout.
    QVERIFY(!result.reading.averageTemperature.present);
}

// Every line of the file is checked: a new one added without expectations fails here.
void TestFeedCommon::everySampleIsChecked()
{
    QStringList inFile;
    for (const auto& [label, line] : sampleLines())
        inFile.append(label);
    QStringList checked;
    for (const SampleExpectation& s : sampleExpectations())
        checked.append(QString::fromLatin1(s.label));
    checked.append(QStringLiteral("SYNTH_truncated_20_fields")); // refused, see sampleTextFields
    inFile.sort();
    checked.sort();
    QCOMPARE(inFile, checked);
}

void TestFeedCommon::sampleTextFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<FeedParseStatus>("status");
    QTest::addColumn<FeedRefusal>("refusal");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<double>("timeOfDay");
    QTest::addColumn<QString>("maxTime");
    QTest::addColumn<QString>("minTime");
    QTest::addColumn<QString>("hint");

    QTest::newRow("slash date") << QStringLiteral("SYNTH_59_slash") << FeedParseStatus::Ok
                                << FeedRefusal::None << QStringLiteral("21/06/25")
                                << QStringLiteral("14:05:00") << (14 * 3600 + 5 * 60) / 86400.0
                                << QStringLiteral("13:40") << QStringLiteral("04:51") << QString();
    QTest::newRow("dot date") << QStringLiteral("PUBLIC_dotdate_3") << FeedParseStatus::Ok
                              << FeedRefusal::None << QStringLiteral("10.08.18") << QStringLiteral("10:23:00")
                              << (10 * 3600 + 23 * 60) / 86400.0 << QStringLiteral("10:06")
                              << QStringLiteral("08:45") << QString();
    QTest::newRow("truncated") << QStringLiteral("SYNTH_truncated_20_fields") << FeedParseStatus::BadValues
                               << FeedRefusal::TooFewFields << QStringLiteral("21/06/25")
                               << QStringLiteral("14:05:00") << (14 * 3600 + 5 * 60) / 86400.0 << QString()
                               << QString() << QStringLiteral("Řádek má jen 20 polí (potřeba nejméně 57).");
}

void TestFeedCommon::sampleTextFields()
{
    QFETCH(QString, label);
    QFETCH(FeedParseStatus, status);
    QFETCH(FeedRefusal, refusal);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(double, timeOfDay);
    QFETCH(QString, maxTime);
    QFETCH(QString, minTime);
    QFETCH(QString, hint);

    const FeedParseResult result = ParseFeedLine(sampleLine(label), common);
    QCOMPARE(result.status, status);
    QCOMPARE(result.refusal, refusal);
    QCOMPARE(result.reading.date, date);
    QCOMPARE(result.reading.time, time);
    QCOMPARE(result.reading.timeOfDay, timeOfDay);
    QCOMPARE(result.reading.maxTemperatureTime, maxTime);
    QCOMPARE(result.reading.minTemperatureTime, minTime);
    QCOMPARE(FeedRefusalText(result), hint);
    if (status != FeedParseStatus::Ok) {
        // A refused line hands on its date and time only.
        for (auto it = members().cbegin(); it != members().cend(); ++it)
            QVERIFY2(!(result.reading.*(it.value())).present, qPrintable(it.key()));
    }
}

// Each unit name of fields 14 to 17, through one value it converts.
void TestFeedCommon::units_data()
{
    QTest::addColumn<int>("unitField");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("valueField");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("km/h") << 14 << QStringLiteral("km/h") << 6 << QStringLiteral("12.3")
                          << QStringLiteral("windSpeed") << 12.3 << QStringLiteral("12,3");
    QTest::newRow("kph") << 14 << QStringLiteral("kph") << 6 << QStringLiteral("12.3")
                         << QStringLiteral("windSpeed") << 12.3 << QStringLiteral("12,3");
    QTest::newRow("mph") << 14 << QStringLiteral("mph") << 6 << QStringLiteral("6")
                         << QStringLiteral("windSpeed") << 6 * 1.609344 << QStringLiteral("9,7");
    QTest::newRow("m/s") << 14 << QStringLiteral("m/s") << 6 << QStringLiteral("2.5")
                         << QStringLiteral("windSpeed") << 9.0 << QStringLiteral("9,0");
    QTest::newRow("kts") << 14 << QStringLiteral("kts") << 6 << QStringLiteral("4.4")
                         << QStringLiteral("windSpeed") << 4.4 * 1.852 << QStringLiteral("8,1");
    QTest::newRow("kts gust") << 14 << QStringLiteral("kts") << 33 << QStringLiteral("20")
                              << QStringLiteral("maxGust") << 37.04 << QStringLiteral("37,0");
    QTest::newRow("C") << 15 << QStringLiteral("C") << 3 << QStringLiteral("-3.2")
                       << QStringLiteral("temperature") << -3.2 << QStringLiteral("-3,2");
    QTest::newRow("F") << 15 << QStringLiteral("F") << 3 << QStringLiteral("40.8")
                       << QStringLiteral("temperature") << (40.8 - 32) * 5 / 9 << QStringLiteral("4,9");
    QTest::newRow("F below zero") << 15 << QStringLiteral("F") << 5 << QStringLiteral("-4")
                                  << QStringLiteral("dewPoint") << -20.0 << QStringLiteral("-20,0");
    QTest::newRow("F feels-like") << 15 << QStringLiteral("F") << 59 << QStringLiteral("50")
                                  << QStringLiteral("feelsLike") << 10.0 << QStringLiteral("10,0");
    QTest::newRow("F near zero has no sign")
        << 15 << QStringLiteral("F") << 55 << QStringLiteral("31.95") << QStringLiteral("apparentTemperature")
        << (31.95 - 32) * 5 / 9 << QStringLiteral("0,0");
    QTest::newRow("hPa") << 16 << QStringLiteral("hPa") << 11 << QStringLiteral("1013.25")
                         << QStringLiteral("pressure") << 1013.25 << QStringLiteral("1013,3");
    QTest::newRow("mb") << 16 << QStringLiteral("mb") << 11 << QStringLiteral("999.7")
                        << QStringLiteral("pressure") << 999.7 << QStringLiteral("999,7");
    QTest::newRow("in") << 16 << QStringLiteral("in") << 11 << QStringLiteral("30.255")
                        << QStringLiteral("pressure") << 30.255 * 33.8638866667 << QStringLiteral("1024,6");
    QTest::newRow("kPa") << 16 << QStringLiteral("kPa") << 11 << QStringLiteral("101.32")
                         << QStringLiteral("pressure") << 1013.2 << QStringLiteral("1013,2");
    QTest::newRow("in trend") << 16 << QStringLiteral("in") << 19 << QStringLiteral("-0.030")
                              << QStringLiteral("pressureTrend") << -0.03 * 33.8638866667
                              << QStringLiteral("-1,0");
    QTest::newRow("kPa trend") << 16 << QStringLiteral("kPa") << 19 << QStringLiteral("+0.12")
                               << QStringLiteral("pressureTrend") << 1.2 << QStringLiteral("+1,2");
    QTest::newRow("mm") << 17 << QStringLiteral("mm") << 10 << QStringLiteral("12.4")
                        << QStringLiteral("rainToday") << 12.4 << QStringLiteral("12,4");
    QTest::newRow("in rain") << 17 << QStringLiteral("in") << 10 << QStringLiteral("0.37")
                             << QStringLiteral("rainToday") << 0.37 * 25.4 << QStringLiteral("9,4");
    QTest::newRow("in rain rate") << 17 << QStringLiteral("in") << 9 << QStringLiteral("1.5")
                                  << QStringLiteral("rainRate") << 38.1 << QStringLiteral("38,1");
    QTest::newRow("humidity with a decimal") << 15 << QStringLiteral("F") << 4 << QStringLiteral("74.9")
                                             << QStringLiteral("humidity") << 74.9 << QStringLiteral("75");
    QTest::newRow("indoor humidity, decimal comma")
        << 15 << QStringLiteral("C") << 24 << QStringLiteral("40,2") << QStringLiteral("indoorHumidity")
        << 40.2 << QStringLiteral("40");
    QTest::newRow("decimal comma, converted")
        << 15 << QStringLiteral("F") << 27 << QStringLiteral("77,0") << QStringLiteral("maxTemperature")
        << 25.0 << QStringLiteral("25,0");
}

void TestFeedCommon::units()
{
    QFETCH(int, unitField);
    QFETCH(QString, unit);
    QFETCH(int, valueField);
    QFETCH(QString, valueText);
    QFETCH(QString, member);
    QFETCH(double, value);
    QFETCH(QString, text);

    QStringList fields = metricFields;
    fields[unitField - 1] = unit;
    fields[valueField - 1] = valueText;
    const FeedParseResult result = ParseFeedLine(fields.join(u' '), common);
    QCOMPARE(result.status, FeedParseStatus::Ok);
    const FeedValue& v = result.reading.*(members().value(member));
    QVERIFY(v.present);
    QVERIFY2(std::abs(v.value - value) < 1e-9, qPrintable(QString::number(v.value, 'g', 17)));
    QCOMPARE(v.text, text);
}

// Lines no station should write. Each row names a member that must come out missing, or the
// refusal; a refused line carries no value at all.
void TestFeedCommon::hostileLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<FeedParseStatus>("status");
    QTest::addColumn<FeedRefusal>("refusal");
    QTest::addColumn<QString>("missing"); // with Ok: the member that must be missing
    QTest::addColumn<QString>("hint");

    const QString ok = QStringLiteral("Ok");
    const QString oneAnd300Zeros = QStringLiteral("1") + QString(300, u'0');

    // The line's shape.
    QTest::newRow("empty") << QString() << FeedParseStatus::BadTime << FeedRefusal::BadTime << QString()
                           << QStringLiteral("Čas v řádku nelze přečíst.");
    QTest::newRow("only spaces") << QString(500, u' ') << FeedParseStatus::BadTime << FeedRefusal::BadTime
                                 << QString() << QStringLiteral("Čas v řádku nelze přečíst.");
    QTest::newRow("time 25:61") << metricWith(2, QStringLiteral("25:61")) << FeedParseStatus::BadTime
                                << FeedRefusal::BadTime << QString()
                                << QStringLiteral("Čas „25:61“ v řádku nelze přečíst.");
    QTest::newRow("time 23:59:60") << metricWith(2, QStringLiteral("23:59:60")) << FeedParseStatus::BadTime
                                   << FeedRefusal::BadTime << QString()
                                   << QStringLiteral("Čas „23:59:60“ v řádku nelze přečíst.");
    QTest::newRow("dash date") << metricWith(1, QStringLiteral("21-06-25")) << FeedParseStatus::Ok
                               << FeedRefusal::None << QString() << QString();
    QTest::newRow("day 32") << metricWith(1, QStringLiteral("32/06/25")) << FeedParseStatus::BadTime
                            << FeedRefusal::BadDate << QString()
                            << QStringLiteral("Datum „32/06/25“ v řádku nelze přečíst.");
    QTest::newRow("month 13") << metricWith(1, QStringLiteral("21.13.25")) << FeedParseStatus::BadTime
                              << FeedRefusal::BadDate << QString()
                              << QStringLiteral("Datum „21.13.25“ v řádku nelze přečíst.");
    QTest::newRow("mixed date separators")
        << metricWith(1, QStringLiteral("21/06.25")) << FeedParseStatus::BadTime << FeedRefusal::BadDate
        << QString() << QStringLiteral("Datum „21/06.25“ v řádku nelze přečíst.");
    QTest::newRow("four-digit year") << metricWith(1, QStringLiteral("21/06/2025"))
                                     << FeedParseStatus::BadTime << FeedRefusal::BadDate << QString()
                                     << QStringLiteral("Datum „21/06/2025“ v řádku nelze přečíst.");
    QTest::newRow("10 MB line") << metricFields.join(u' ') + QString(10 * 1024 * 1024, u' ')
                                << FeedParseStatus::BadValues << FeedRefusal::LineTooLong << QString()
                                << QStringLiteral("Řádek je delší než 65536 znaků.");
    QTest::newRow("56 fields") << QStringList(metricFields.mid(0, 56)).join(u' ')
                               << FeedParseStatus::BadValues << FeedRefusal::TooFewFields << QString()
                               << QStringLiteral("Řádek má jen 56 polí (potřeba nejméně 57).");
    QTest::newRow("3 fields") << QStringLiteral("21/06/25 14:05:00 24.3") << FeedParseStatus::BadValues
                              << FeedRefusal::TooFewFields << QString()
                              << QStringLiteral("Řádek má jen 3 pole (potřeba nejméně 57).");
    QTest::newRow("57 fields") << QStringList(metricFields.mid(0, 57)).join(u' ') << FeedParseStatus::Ok
                               << FeedRefusal::None << QStringLiteral("feelsLike") << QString();
    QTest::newRow("60 fields") << metricFields.join(u' ') + QStringLiteral(" 12.0") << FeedParseStatus::Ok
                               << FeedRefusal::None << QString() << QString();
    QTest::newRow("61 fields") << metricFields.join(u' ') + QStringLiteral(" 12.0 1")
                               << FeedParseStatus::BadValues << FeedRefusal::TooManyFields << QString()
                               << QStringLiteral("Řádek má 61 polí (nejvýše 60).");
    QTest::newRow("blanks after the last field")
        << metricFields.join(u' ') + QStringLiteral(" \t ") << FeedParseStatus::Ok << FeedRefusal::None
        << QString() << QString();
    // A second space makes an empty field and moves the units out of place.
    QTest::newRow("double space") << metricWith(11, QStringLiteral(" 1016.4")).chopped(5)
                                  << FeedParseStatus::BadValues << FeedRefusal::UnknownWindUnit << QString()
                                  << QStringLiteral("Neznámá jednotka rychlosti větru „2“.");

    // Units.
    QTest::newRow("wind in knots") << metricWith(14, QStringLiteral("knots")) << FeedParseStatus::BadValues
                                   << FeedRefusal::UnknownWindUnit << QString()
                                   << QStringLiteral("Neznámá jednotka rychlosti větru „knots“.");
    QTest::newRow("upper-case KTS") << metricWith(14, QStringLiteral("KTS")) << FeedParseStatus::BadValues
                                    << FeedRefusal::UnknownWindUnit << QString()
                                    << QStringLiteral("Neznámá jednotka rychlosti větru „KTS“.");
    QTest::newRow("kelvin") << metricWith(15, QStringLiteral("K")) << FeedParseStatus::BadValues
                            << FeedRefusal::UnknownTemperatureUnit << QString()
                            << QStringLiteral("Neznámá jednotka teploty „K“.");
    QTest::newRow("degree sign") << metricWith(15, QStringLiteral("°C")) << FeedParseStatus::BadValues
                                 << FeedRefusal::UnknownTemperatureUnit << QString()
                                 << QStringLiteral("Neznámá jednotka teploty „°C“.");
    QTest::newRow("pressure xyz") << metricWith(16, QStringLiteral("xyz")) << FeedParseStatus::BadValues
                                  << FeedRefusal::UnknownPressureUnit << QString()
                                  << QStringLiteral("Neznámá jednotka tlaku „xyz“.");
    QTest::newRow("empty pressure unit")
        << metricWith(16, QString()) << FeedParseStatus::BadValues << FeedRefusal::UnknownPressureUnit
        << QString() << QStringLiteral("Neznámá jednotka tlaku „“.");
    QTest::newRow("rain in cm") << metricWith(17, QStringLiteral("cm")) << FeedParseStatus::BadValues
                                << FeedRefusal::UnknownRainUnit << QString()
                                << QStringLiteral("Neznámá jednotka srážek „cm“.");

    // Values that are no numbers or can't be believed: missing, the rest shown.
    QTest::newRow("humidity 250") << metricWith(4, QStringLiteral("250")) << FeedParseStatus::Ok
                                  << FeedRefusal::None << QStringLiteral("humidity") << QString();
    QTest::newRow("humidity -1") << metricWith(4, QStringLiteral("-1")) << FeedParseStatus::Ok
                                 << FeedRefusal::None << QStringLiteral("humidity") << QString();
    QTest::newRow("indoor humidity 100.1")
        << metricWith(24, QStringLiteral("100.1")) << FeedParseStatus::Ok << FeedRefusal::None
        << QStringLiteral("indoorHumidity") << QString();
    QTest::newRow("humidity NaN") << metricWith(4, QStringLiteral("NaN")) << FeedParseStatus::Ok
                                  << FeedRefusal::None << QStringLiteral("humidity") << QString();
    QTest::newRow("dew point inf") << metricWith(5, QStringLiteral("inf")) << FeedParseStatus::Ok
                                   << FeedRefusal::None << QStringLiteral("dewPoint") << QString();
    QTest::newRow("dew point 1e308") << metricWith(5, QStringLiteral("1e308")) << FeedParseStatus::Ok
                                     << FeedRefusal::None << QStringLiteral("dewPoint") << QString();
    QTest::newRow("pressure 1 and 300 zeros") << metricWith(11, oneAnd300Zeros) << FeedParseStatus::Ok
                                              << FeedRefusal::None << QStringLiteral("pressure") << QString();
    QTest::newRow("pressure 9999.00") << metricWith(11, QStringLiteral("9999.00")) << FeedParseStatus::Ok
                                      << FeedRefusal::None << QStringLiteral("pressure") << QString();
    QTest::newRow("pressure 0.00") << metricWith(11, QStringLiteral("0.00")) << FeedParseStatus::Ok
                                   << FeedRefusal::None << QStringLiteral("pressure") << QString();
    QTest::newRow("pressure 849.9 hPa") << metricWith(11, QStringLiteral("849.9")) << FeedParseStatus::Ok
                                        << FeedRefusal::None << QStringLiteral("pressure") << QString();
    QTest::newRow("pressure 32.20 inHg") << imperialWith(11, QStringLiteral("32.20")) << FeedParseStatus::Ok
                                         << FeedRefusal::None << QStringLiteral("pressure") << QString();
    QTest::newRow("pressure 9999.00 inHg")
        << imperialWith(11, QStringLiteral("9999.00")) << FeedParseStatus::Ok << FeedRefusal::None
        << QStringLiteral("pressure") << QString();
    QTest::newRow("pressure trend 60 hPa")
        << metricWith(19, QStringLiteral("+60.0")) << FeedParseStatus::Ok << FeedRefusal::None
        << QStringLiteral("pressureTrend") << QString();
    QTest::newRow("negative wind") << metricWith(6, QStringLiteral("-1.0")) << FeedParseStatus::Ok
                                   << FeedRefusal::None << QStringLiteral("windSpeed") << QString();
    QTest::newRow("gust 300 m/s") << metricWith(33, QStringLiteral("300")) << FeedParseStatus::Ok
                                  << FeedRefusal::None << QStringLiteral("maxGust") << QString();
    QTest::newRow("rain -0.5") << metricWith(10, QStringLiteral("-0.5")) << FeedParseStatus::Ok
                               << FeedRefusal::None << QStringLiteral("rainToday") << QString();
    QTest::newRow("indoor 141 F") << imperialWith(23, QStringLiteral("141")) << FeedParseStatus::Ok
                                  << FeedRefusal::None << QStringLiteral("indoorTemperature") << QString();
    QTest::newRow("feels-like ---") << metricWith(59, QStringLiteral("---")) << FeedParseStatus::Ok
                                    << FeedRefusal::None << QStringLiteral("feelsLike") << QString();
    QTest::newRow("two decimal separators")
        << metricWith(27, QStringLiteral("1,0.5")) << FeedParseStatus::Ok << FeedRefusal::None
        << QStringLiteral("maxTemperature") << QString();
    QTest::newRow("max time 25:61") << metricWith(28, QStringLiteral("25:61")) << FeedParseStatus::Ok
                                    << FeedRefusal::None << QString() << QString();
    // Without the outside temperature the line has nothing to show.
    QTest::newRow("temperature 1e308")
        << metricWith(3, QStringLiteral("1e308")) << FeedParseStatus::BadValues << FeedRefusal::NoTemperature
        << QString() << QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
    QTest::newRow("temperature 1 and 300 zeros")
        << metricWith(3, oneAnd300Zeros) << FeedParseStatus::BadValues << FeedRefusal::NoTemperature
        << QString() << QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
    QTest::newRow("temperature 61 C")
        << metricWith(3, QStringLiteral("61")) << FeedParseStatus::BadValues << FeedRefusal::NoTemperature
        << QString() << QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
    QTest::newRow("temperature -90.1 C")
        << metricWith(3, QStringLiteral("-90.1")) << FeedParseStatus::BadValues << FeedRefusal::NoTemperature
        << QString() << QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
    QTest::newRow("temperature 60 C") << metricWith(3, QStringLiteral("60.0")) << FeedParseStatus::Ok
                                      << FeedRefusal::None << QString() << QString();
    QTest::newRow("temperature 140 F") << imperialWith(3, QStringLiteral("140")) << FeedParseStatus::Ok
                                       << FeedRefusal::None << QString() << QString();
    QTest::newRow("temperature 141 F")
        << imperialWith(3, QStringLiteral("141")) << FeedParseStatus::BadValues << FeedRefusal::NoTemperature
        << QString() << QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
    QTest::newRow("temperature ---") << metricWith(3, QStringLiteral("---")) << FeedParseStatus::BadValues
                                     << FeedRefusal::NoTemperature << QString()
                                     << QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
}

void TestFeedCommon::hostileLines()
{
    QFETCH(QString, line);
    QFETCH(FeedParseStatus, status);
    QFETCH(FeedRefusal, refusal);
    QFETCH(QString, missing);
    QFETCH(QString, hint);

    const FeedParseResult result = ParseFeedLine(line, common);
    QCOMPARE(result.status, status);
    QCOMPARE(result.refusal, refusal);
    QCOMPARE(FeedRefusalText(result), hint);
    QVERIFY(!result.reading.averageTemperature.present);
    for (auto it = members().cbegin(); it != members().cend(); ++it) {
        const FeedValue& v = result.reading.*(it.value());
        if (status != FeedParseStatus::Ok || it.key() == missing || it.key() == u"averageTemperature") {
            QVERIFY2(!v.present, qPrintable(it.key()));
            continue;
        }
        // Everything else of the made-up line is there and believable.
        QVERIFY2(v.present, qPrintable(it.key()));
        QVERIFY2(std::isfinite(v.value) && std::abs(v.value) <= 1090.0, qPrintable(it.key()));
        QVERIFY2(!v.text.isEmpty() && v.text.size() <= 7, qPrintable(it.key() + u' ' + v.text));
    }
    if (status == FeedParseStatus::Ok && missing.isEmpty() && line.contains(QStringLiteral("25:61")))
        QCOMPARE(result.reading.maxTemperatureTime, QString()); // not a time: not handed on
}

void TestFeedCommon::refusalTexts_data()
{
    QTest::addColumn<FeedLayout>("layout");
    QTest::addColumn<FeedRefusal>("refusal");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shown") << FeedLayout::Common << FeedRefusal::None << 0 << 0 << QString() << QString();
    QTest::newRow("1 field") << FeedLayout::Common << FeedRefusal::TooFewFields << 0 << 1 << QString()
                             << QStringLiteral("Řádek má jen 1 pole (potřeba nejméně 57).");
    QTest::newRow("4 fields") << FeedLayout::Common << FeedRefusal::TooFewFields << 0 << 4 << QString()
                              << QStringLiteral("Řádek má jen 4 pole (potřeba nejméně 57).");
    QTest::newRow("5 fields") << FeedLayout::Common << FeedRefusal::TooFewFields << 0 << 5 << QString()
                              << QStringLiteral("Řádek má jen 5 polí (potřeba nejméně 57).");
    QTest::newRow("58 fields, built-in") << FeedLayout::BuiltIn << FeedRefusal::TooFewFields << 0 << 58
                                         << QString() << QStringLiteral("Řádek má jen 58 polí (potřeba 59).");
    QTest::newRow("bad number") << FeedLayout::BuiltIn << FeedRefusal::BadNumber << 11 << 0
                                << QStringLiteral("1013,4") << QStringLiteral("Pole 11 „1013,4“ není číslo.");
    QTest::newRow("unknown station") << FeedLayout::BuiltIn << FeedRefusal::UnknownStation << 0 << 0
                                     << QString() << QStringLiteral("Neznámá stanice.");
}

void TestFeedCommon::refusalTexts()
{
    QFETCH(FeedLayout, layout);
    QFETCH(FeedRefusal, refusal);
    QFETCH(int, field);
    QFETCH(int, fieldCount);
    QFETCH(QString, fieldText);
    QFETCH(QString, expected);
    FeedParseResult parsed;
    parsed.layout = layout;
    parsed.refusal = refusal;
    parsed.field = field;
    parsed.fieldCount = fieldCount;
    parsed.fieldText = fieldText;
    QCOMPARE(FeedRefusalText(parsed), expected);
}

// Whatever a unit field holds, the hint quotes a short, printable part of it.
void TestFeedCommon::refusalTextOfHostileQuote()
{
    const QString unit = QStringLiteral("\x1b[2J\u202Ehx\nPa") + QString(10000, u'x');
    const FeedParseResult result = ParseFeedLine(metricWith(16, unit), common);
    QCOMPARE(result.refusal, FeedRefusal::UnknownPressureUnit);
    QCOMPARE(result.fieldText.size(), FeedQuoteLength);
    const QString hint = FeedRefusalText(result);
    QCOMPARE(hint, QStringLiteral("Neznámá jednotka tlaku „?[2J?hx?Paxxxxxx“."));
    QVERIFY(hint.size() <= FeedRefusalTextMaxLength);
}

void TestFeedCommon::logText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shown") << metricFields.join(u' ')
                           << QStringLiteral("station 7: shown, time \"14:05:00\"");
    QTest::newRow("bad time") << metricWith(2, QStringLiteral("25:61"))
                              << QStringLiteral("station 7: refused, time \"25:61\" unreadable");
    QTest::newRow("bad date") << metricWith(1, QStringLiteral("1/2"))
                              << QStringLiteral("station 7: refused, date \"1/2\" unreadable");
    QTest::newRow("too few fields")
        << QStringList(metricFields.mid(0, 20)).join(u' ')
        << QStringLiteral("station 7: refused, too few fields (20 of at least 57), time \"14:05:00\"");
    QTest::newRow("too many fields")
        << metricFields.join(u' ') + QStringLiteral(" 1 2 3")
        << QStringLiteral("station 7: refused, too many fields (62 of at most 60), time \"14:05:00\"");
    QTest::newRow("unknown unit, forged line")
        << metricWith(16, QStringLiteral("x\r\nstation7:shown"))
        << QStringLiteral(
               "station 7: refused, unknown pressure unit \"x??station7:show\", time \"14:05:00\"");
    QTest::newRow("line too long") << metricFields.join(u' ') + QString(MaxFeedLineLength, u' ')
                                   << QStringLiteral("station 7: refused, line too long, time \"14:05:00\"");
    QTest::newRow("no temperature")
        << metricWith(3, QStringLiteral("nan"))
        << QStringLiteral("station 7: refused, no believable temperature \"nan\", time \"14:05:00\"");
}

void TestFeedCommon::logText()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const FeedParseResult parsed = ParseFeedLine(line, common);
    QCOMPARE(FeedLogText(7, &parsed, false), expected);
}

VETRNIK_TEST_GUILESS_MAIN(TestFeedCommon)
#include "test_feed_common.moc"
