#include "feed.h"

#include "core/stations.h"

#include <QFile>
#include <QVarLengthArray>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The fields of a line, numbered from 1, split at single spaces. A field beyond the end of the
// line is missing, which reads as empty text. At most maxFields fields are split off; with
// lastTakesRest the last of them takes the rest of the line, otherwise what follows is kept aside
// for totalCount().
class FeedFields
{
  public:
    static constexpr int Capacity = CommonFeedMaxFields;
    static_assert(Capacity >= FeedFieldCount);

    FeedFields(QStringView line, int maxFields, bool lastTakesRest, bool dropExtraSpaceBeforeTemperature)
    {
        const char16_t* text = line.utf16();
        const qsizetype size = line.size();
        qsizetype pos = 0;
        for (int field = 1; field <= maxFields; ++field) {
            if (pos > size)
                break; // the line ended before this field
            if (field == 3 && dropExtraSpaceBeforeTemperature && pos < size && text[pos] == u' ')
                ++pos; // one extra space, once
            if (field == maxFields && lastTakesRest) {
                m_fields[field - 1] = line.mid(pos);
                m_count = field;
                pos = size + 1;
                break;
            }
            // A plain scan: the fields are short, and a library search per field costs more than
            // the scan itself.
            qsizetype end = pos;
            while (end < size && text[end] != u' ')
                ++end;
            m_fields[field - 1] = QStringView(text + pos, end - pos);
            m_count = field;
            pos = end + 1;
        }
        if (pos <= size)
            m_rest = line.mid(pos);
        m_hasRest = pos <= size;
    }

    QStringView operator[](int field) const { return field <= m_count ? m_fields[field - 1] : QStringView(); }
    bool has(int field) const { return field <= m_count; }
    int count() const { return m_count; }
    // All fields of the line, also those beyond maxFields (scans the rest of the line).
    qsizetype totalCount() const { return m_count + (m_hasRest ? 1 + m_rest.count(u' ') : 0); }

  private:
    std::array<QStringView, Capacity> m_fields;
    QStringView m_rest;
    int m_count = 0;
    bool m_hasRest = false;
};

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A feed number (see ParseFeedNumber); with decimalComma "," may stand for the decimal point.
std::optional<double> parseNumber(QStringView text, bool decimalComma = false)
{
    const char16_t* c = text.utf16();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(c[begin]))
        ++begin;
    while (end > begin && isBlank(c[end - 1]))
        --end;
    qsizetype pos = begin;
    const bool negative = pos < end && c[pos] == u'-';
    if (pos < end && (c[pos] == u'+' || c[pos] == u'-'))
        ++pos;
    // The digits as one integer while they fit in 15 significant digits (below 2^53, exact in a
    // double); leading zeros are not significant.
    std::uint64_t mantissa = 0;
    int significant = 0;
    auto digit = [&](char16_t ch) {
        if (significant == 0 && ch == u'0')
            return;
        if (++significant <= 15)
            mantissa = mantissa * 10 + (ch - u'0');
    };
    const qsizetype digitsStart = pos;
    while (pos < end && isAsciiDigit(c[pos]))
        digit(c[pos++]);
    if (pos == digitsStart)
        return std::nullopt;
    qsizetype fractionDigits = 0;
    if (pos < end && (c[pos] == u'.' || (decimalComma && c[pos] == u','))) {
        ++pos;
        const qsizetype fractionStart = pos;
        while (pos < end && isAsciiDigit(c[pos]))
            digit(c[pos++]);
        fractionDigits = pos - fractionStart;
        if (fractionDigits == 0)
            return std::nullopt;
    }
    if (pos != end)
        return std::nullopt;

    // Both the integer and the power of ten are exact, so one division rounds correctly: the same
    // double as the full conversion below gives.
    if (significant <= 15 && fractionDigits < qsizetype(std::size(kExactPowersOfTen))) {
        const double magnitude = double(mantissa) / kExactPowersOfTen[fractionDigits];
        return negative ? -magnitude : magnitude;
    }

    // Longer numbers: only ASCII is left; std::from_chars is locale independent but refuses a
    // leading "+" and knows only the decimal point.
    const qsizetype numberStart = c[begin] == u'+' ? begin + 1 : begin;
    QVarLengthArray<char, 64> ascii(end - numberStart);
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        const char16_t ch = c[numberStart + i];
        ascii[i] = ch == u',' ? '.' : static_cast<char>(ch);
    }
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (error != std::errc() || ptr != ascii.constData() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// One or two ASCII digits, the whole of text.
std::optional<int> timePart(QStringView text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<double> parseTime(QStringView text)
{
    // The colons by a plain scan: a time is a few characters.
    qsizetype first = -1;
    qsizetype second = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u':') {
            if (first < 0) {
                first = i;
            } else {
                second = i;
                break;
            }
        }
    }
    if (first < 0)
        return std::nullopt;
    const auto hours = timePart(text.left(first));
    const auto minutes = timePart(second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1));
    const auto seconds = second < 0 ? std::optional<int>(0) : timePart(text.mid(second + 1));
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    return (*hours * 3600 + *minutes * 60 + *seconds) / 86400.0;
}

// The display text of a feed number's field text: its first "." turned into ",", in one copy.
QString displayTextOf(QStringView text)
{
    QString shown(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(shown.data());
    const char16_t* in = text.utf16();
    qsizetype i = 0;
    for (; i < text.size() && in[i] != u'.'; ++i)
        out[i] = in[i];
    if (i < text.size())
        out[i++] = u',';
    for (; i < text.size(); ++i)
        out[i] = in[i];
    return shown;
}

bool readValue(const FeedFields& fields, int field, FeedValue& into)
{
    const QStringView text = fields[field];
    const auto value = parseNumber(text);
    if (!value)
        return false;
    into.value = *value;
    into.text = displayTextOf(text.trimmed());
    into.present = true;
    return true;
}

// What is measured, with the bounds a converted value must keep to be believed (inclusive) and the
// decimals of its display text.
enum class Quantity { Temperature, Humidity, Wind, Rain, Pressure, PressureChange };

struct QuantityRule
{
    double low, high;
    int decimals;
    bool plusSign;
};

constexpr QuantityRule rule(Quantity q)
{
    switch (q) {
    case Quantity::Temperature:
        return {-90.0, 60.0, 1, false};
    case Quantity::Humidity:
        return {0.0, 100.0, 0, false};
    case Quantity::Wind:
        return {0.0, 450.0, 1, false};
    case Quantity::Rain:
        return {0.0, 2000.0, 1, false};
    case Quantity::Pressure:
        return {850.0, 1090.0, 1, false};
    case Quantity::PressureChange:
        return {-50.0, 50.0, 1, true};
    }
    return {0.0, 0.0, 0, false};
}

struct FieldSlot
{
    int field;
    FeedValue FeedReading::*member;
    bool fullSetOnly;
    Quantity quantity; // a number beyond the quantity's bounds is not believed
};

// In field order, so that the first field that does not convert is the one that fails the parse.
constexpr FieldSlot numericFields[] = {
    {3, &FeedReading::temperature, false, Quantity::Temperature},
    {4, &FeedReading::humidity, false, Quantity::Humidity},
    {5, &FeedReading::dewPoint, false, Quantity::Temperature},
    {6, &FeedReading::windSpeed, true, Quantity::Wind},
    {9, &FeedReading::rainRate, true, Quantity::Rain},
    {10, &FeedReading::rainToday, true, Quantity::Rain},
    {11, &FeedReading::pressure, false, Quantity::Pressure},
    {19, &FeedReading::pressureTrend, false, Quantity::PressureChange},
    {23, &FeedReading::indoorTemperature, true, Quantity::Temperature},
    {24, &FeedReading::indoorHumidity, true, Quantity::Humidity},
    {27, &FeedReading::maxTemperature, false, Quantity::Temperature},
    {29, &FeedReading::minTemperature, false, Quantity::Temperature},
    {33, &FeedReading::maxGust, true, Quantity::Wind},
    {55, &FeedReading::apparentTemperature, true, Quantity::Temperature},
    {59, &FeedReading::averageTemperature, false, Quantity::Temperature},
};

// What a line of the common layout says in the units of its fields 14 to 17: the value in the
// widget's units is (value + offset) * scale. A change (the pressure trend) takes the scale alone.
struct Conversion
{
    double scale = 1.0;
    double offset = 0.0;
};

struct UnitName
{
    QStringView name;
    Conversion conversion;
};

constexpr UnitName windUnits[] = {
    {u"km/h", {1.0}}, {u"kph", {1.0}}, {u"mph", {1.609344}}, {u"m/s", {3.6}}, {u"kts", {1.852}},
};
constexpr UnitName temperatureUnits[] = {
    {u"C", {1.0}},
    {u"F", {5.0 / 9.0, -32.0}},
};
constexpr UnitName pressureUnits[] = {
    {u"hPa", {1.0}},
    {u"mb", {1.0}},
    {u"in", {33.8638866667}},
    {u"kPa", {10.0}},
};
constexpr UnitName rainUnits[] = {
    {u"mm", {1.0}},
    {u"in", {25.4}},
};

template <size_t N> std::optional<Conversion> unitConversion(QStringView text, const UnitName (&units)[N])
{
    for (const UnitName& unit : units) {
        if (text == unit.name)
            return unit.conversion;
    }
    return std::nullopt;
}


// A bounded value (|value| < 1e6) with 0 or 1 decimals and a decimal comma; "+" before a positive
// value when plusSign. Rounds half away from zero (1013.25 -> "1013,3"); a value that rounds to
// zero has no sign.
QString fixedText(double value, int decimals, bool plusSign)
{
    const long long rounded = std::llround(decimals == 0 ? value : value * 10.0);
    unsigned long long magnitude = static_cast<unsigned long long>(rounded < 0 ? -rounded : rounded);
    char16_t buffer[32];
    int end = int(std::size(buffer));
    if (decimals == 1) {
        buffer[--end] = char16_t(u'0' + magnitude % 10);
        buffer[--end] = u',';
        magnitude /= 10;
    }
    do {
        buffer[--end] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (rounded < 0)
        buffer[--end] = u'-';
    else if (rounded > 0 && plusSign)
        buffer[--end] = u'+';
    return QString(reinterpret_cast<const QChar*>(buffer + end), int(std::size(buffer)) - end);
}

struct CommonSlot
{
    int field;
    FeedValue FeedReading::*member;
    Quantity quantity;
};

constexpr CommonSlot commonFields[] = {
    {3, &FeedReading::temperature, Quantity::Temperature},
    {4, &FeedReading::humidity, Quantity::Humidity},
    {5, &FeedReading::dewPoint, Quantity::Temperature},
    {6, &FeedReading::windSpeed, Quantity::Wind},
    {9, &FeedReading::rainRate, Quantity::Rain},
    {10, &FeedReading::rainToday, Quantity::Rain},
    {11, &FeedReading::pressure, Quantity::Pressure},
    {19, &FeedReading::pressureTrend, Quantity::PressureChange},
    {23, &FeedReading::indoorTemperature, Quantity::Temperature},
    {24, &FeedReading::indoorHumidity, Quantity::Humidity},
    {27, &FeedReading::maxTemperature, Quantity::Temperature},
    {29, &FeedReading::minTemperature, Quantity::Temperature},
    {33, &FeedReading::maxGust, Quantity::Wind},
    {55, &FeedReading::apparentTemperature, Quantity::Temperature},
    {59, &FeedReading::feelsLike, Quantity::Temperature},
};

// A date d?m?yy with "/", "." or "-" as the separator, the same twice; day and month one or two
// digits, the year two.
bool isCommonDate(QStringView text)
{
    if (text.size() < 6 || text.size() > 8)
        return false;
    const qsizetype first = text.indexOf(u'/') >= 0   ? text.indexOf(u'/')
                            : text.indexOf(u'.') >= 0 ? text.indexOf(u'.')
                                                      : text.indexOf(u'-');
    if (first < 0)
        return false;
    const QChar separator = text[first];
    const qsizetype second = text.indexOf(separator, first + 1);
    if (second < 0)
        return false;
    const auto day = timePart(text.left(first));
    const auto month = timePart(text.mid(first + 1, second - first - 1));
    const QStringView year = text.mid(second + 1);
    return day && month && year.size() == 2 && timePart(year) && *day >= 1 && *day <= 31 && *month >= 1 &&
           *month <= 12;
}

void refuse(FeedParseResult& result, FeedRefusal refusal, int field = 0, QStringView text = {})
{
    result.refusal = refusal;
    result.field = field;
    result.fieldText = text.left(FeedQuoteLength).toString();
}

// Steps 1 and 2 of the built-in layout (see ParseFeedLine(line, stationIndex)).
FeedParseResult parseBuiltIn(const QString& line, const FeedFormat& format, bool validStation)
{
    FeedParseResult result;
    result.layout = FeedLayout::BuiltIn;
    const FeedFields fields(line, FeedFieldCount, true, format.extraSpaceBeforeTemperature);

    // Step 1: date and time.
    const auto timeOfDay = parseTime(fields[2]);
    if (!timeOfDay) {
        refuse(result, FeedRefusal::BadTime, 2, fields[2]);
        return result;
    }
    FeedReading& r = result.reading;
    r.date = fields[1].toString();
    r.time = fields[2].toString();
    r.timeOfDay = *timeOfDay;
    result.status = FeedParseStatus::BadValues;

    // Step 2: the station's numeric fields, all or nothing.
    if (!validStation) {
        refuse(result, FeedRefusal::UnknownStation);
        return result;
    }
    if (line.size() > MaxFeedLineLength) {
        refuse(result, FeedRefusal::LineTooLong);
        return result;
    }
    if (!fields.has(FeedFieldCount)) {
        refuse(result, FeedRefusal::TooFewFields);
        result.fieldCount = fields.count();
        return result;
    }
    // Read straight into the reading; a refused line takes back every value it had read.
    auto refuseValues = [&](FeedRefusal refusal, int field) {
        for (const FieldSlot& slot : numericFields)
            r.*slot.member = FeedValue();
        refuse(result, refusal, field, fields[field]);
        return result;
    };
    for (const FieldSlot& slot : numericFields) {
        if (slot.fullSetOnly && !format.fullFieldSet)
            continue;
        if (!readValue(fields, slot.field, r.*slot.member))
            return refuseValues(FeedRefusal::BadNumber, slot.field);
        // A number no weather has (1 and 300 zeros, a humidity of 250) is a broken line, not a
        // reading: refused like a field that is no number, never shown.
        const double value = (r.*slot.member).value;
        const QuantityRule bounds = rule(slot.quantity);
        if (!(value >= bounds.low && value <= bounds.high))
            return refuseValues(FeedRefusal::ImplausibleNumber, slot.field);
    }
    r.maxTemperatureTime = fields[28].toString();
    r.minTemperatureTime = fields[30].toString();
    result.status = FeedParseStatus::Ok;
    result.refusal = FeedRefusal::None;
    return result;
}

FeedParseResult parseCommon(const QString& line)
{
    FeedParseResult result;
    result.layout = FeedLayout::Common;
    QStringView view(line);
    while (!view.isEmpty() && isBlank(view.back()))
        view.chop(1); // blanks after the last field make no field
    const FeedFields fields(view, CommonFeedMaxFields, false, false);

    // Step 1: date and time.
    const auto timeOfDay = parseTime(fields[2]);
    if (!timeOfDay) {
        refuse(result, FeedRefusal::BadTime, 2, fields[2]);
        return result;
    }
    if (!isCommonDate(fields[1])) {
        refuse(result, FeedRefusal::BadDate, 1, fields[1]);
        return result;
    }
    FeedReading& r = result.reading;
    r.date = fields[1].toString();
    r.time = fields[2].toString();
    r.timeOfDay = *timeOfDay;
    result.status = FeedParseStatus::BadValues;

    // Step 2: the shape of the line and its units.
    if (line.size() > MaxFeedLineLength) {
        refuse(result, FeedRefusal::LineTooLong);
        return result;
    }
    if (fields.count() < CommonFeedMinFields) {
        refuse(result, FeedRefusal::TooFewFields);
        result.fieldCount = fields.count();
        return result;
    }
    const qsizetype total = fields.totalCount();
    if (total > CommonFeedMaxFields) {
        refuse(result, FeedRefusal::TooManyFields);
        result.fieldCount = int(total); // the line is at most MaxFeedLineLength long
        return result;
    }
    const auto wind = unitConversion(fields[14], windUnits);
    const auto temperature = unitConversion(fields[15], temperatureUnits);
    const auto pressure = unitConversion(fields[16], pressureUnits);
    const auto rain = unitConversion(fields[17], rainUnits);
    if (!wind || !temperature || !pressure || !rain) {
        const FeedRefusal refusal = !wind          ? FeedRefusal::UnknownWindUnit
                                    : !temperature ? FeedRefusal::UnknownTemperatureUnit
                                    : !pressure    ? FeedRefusal::UnknownPressureUnit
                                                   : FeedRefusal::UnknownRainUnit;
        const int field = !wind ? 14 : !temperature ? 15 : !pressure ? 16 : 17;
        refuse(result, refusal, field, fields[field]);
        return result;
    }

    // Step 3: the values, each on its own; one that can't be read or believed is missing.
    for (const CommonSlot& slot : commonFields) {
        if (!fields.has(slot.field))
            continue;
        const auto number = parseNumber(fields[slot.field], true);
        if (!number)
            continue;
        Conversion conversion;
        switch (slot.quantity) {
        case Quantity::Temperature:
            conversion = *temperature;
            break;
        case Quantity::Humidity:
            break;
        case Quantity::Wind:
            conversion = *wind;
            break;
        case Quantity::Rain:
            conversion = *rain;
            break;
        case Quantity::Pressure:
            conversion = *pressure;
            break;
        case Quantity::PressureChange:
            conversion = {pressure->scale, 0.0};
            break;
        }
        const double converted = (*number + conversion.offset) * conversion.scale;
        const QuantityRule bounds = rule(slot.quantity);
        if (!(converted >= bounds.low && converted <= bounds.high))
            continue;
        FeedValue& into = r.*slot.member;
        into.value = converted;
        into.text = fixedText(converted, bounds.decimals, bounds.plusSign);
        into.present = true;
    }
    if (!r.temperature.present) {
        // Refused: the values read so far go again.
        for (const CommonSlot& slot : commonFields)
            r.*slot.member = FeedValue();
        refuse(result, FeedRefusal::NoTemperature, 3, fields[3]);
        return result;
    }
    if (parseTime(fields[28]))
        r.maxTemperatureTime = fields[28].toString();
    if (parseTime(fields[30]))
        r.minTemperatureTime = fields[30].toString();
    result.status = FeedParseStatus::Ok;
    result.refusal = FeedRefusal::None;
    return result;
}

// Feed text as it may appear in a log line or a hint: cut to `length` characters, control and
// format characters (line breaks, escapes, direction overrides) and lone surrogates shown as "?".
QString quotable(const QString& text, int length)
{
    QString shown = text.left(length);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph ||
            c.isSurrogate())
            c = QLatin1Char('?');
    }
    return shown;
}

} // namespace

FeedParseResult ParseFeedLine(const QString& line, int stationIndex)
{
    const bool validStation = IsValidStation(stationIndex);
    FeedFormat format;
    format.layout = FeedLayout::BuiltIn;
    format.extraSpaceBeforeTemperature = validStation && Station(stationIndex).extraSpaceBeforeTemperature;
    format.fullFieldSet = validStation && Station(stationIndex).fullFieldSet;
    return parseBuiltIn(line, format, validStation);
}

FeedParseResult ParseFeedLine(const QString& line, const FeedFormat& format)
{
    if (format.layout == FeedLayout::Common)
        return parseCommon(line);
    return parseBuiltIn(line, format, true);
}

std::optional<QString> FeedFirstLine(const QByteArray& head, bool wholeFile)
{
    qsizetype end = head.indexOf('\n');
    if (end < 0) {
        if (!wholeFile || head.size() > MaxFeedLineLength)
            return std::nullopt; // the line goes on beyond what may be read
        end = head.size();
    }
    if (end > 0 && head[end - 1] == '\r')
        --end;
    if (end > MaxFeedLineLength)
        return std::nullopt;
    // The feed is ASCII; any other byte becomes a replacement character and fails where it matters.
    return QString::fromUtf8(head.constData(), end);
}

std::optional<QString> ReadFeedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The line, its CR LF, and one byte more to tell a complete file from a longer one.
    const qint64 limit = MaxFeedLineLength + 3;
    QByteArray head = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const bool wholeFile = head.size() < limit;
    return FeedFirstLine(head, wholeFile);
}

std::optional<double> ParseFeedNumber(const QString& text)
{
    return parseNumber(text);
}

std::optional<double> ParseTimeOfDay(const QString& text)
{
    return parseTime(text);
}

namespace {

// The reason of a refused common-layout line for the log, in front of the time.
QString commonRefusalLogText(const FeedParseResult& parsed)
{
    const QString quoted =
        QLatin1Char('"') + quotable(parsed.fieldText, FeedLogTimeLength) + QLatin1Char('"');
    switch (parsed.refusal) {
    case FeedRefusal::LineTooLong:
        return QStringLiteral("line too long");
    case FeedRefusal::TooFewFields:
        return QStringLiteral("too few fields (%1 of at least %2)")
            .arg(parsed.fieldCount)
            .arg(CommonFeedMinFields);
    case FeedRefusal::TooManyFields:
        return QStringLiteral("too many fields (%1 of at most %2)")
            .arg(parsed.fieldCount)
            .arg(CommonFeedMaxFields);
    case FeedRefusal::UnknownWindUnit:
        return QStringLiteral("unknown wind unit ") + quoted;
    case FeedRefusal::UnknownTemperatureUnit:
        return QStringLiteral("unknown temperature unit ") + quoted;
    case FeedRefusal::UnknownPressureUnit:
        return QStringLiteral("unknown pressure unit ") + quoted;
    case FeedRefusal::UnknownRainUnit:
        return QStringLiteral("unknown rain unit ") + quoted;
    case FeedRefusal::NoTemperature:
        return QStringLiteral("no believable temperature ") + quoted;
    case FeedRefusal::BadNumber:
        return QStringLiteral("field %1 ").arg(parsed.field) + quoted + QStringLiteral(" not a number");
    case FeedRefusal::ImplausibleNumber:
        return QStringLiteral("field %1 ").arg(parsed.field) + quoted + QStringLiteral(" beyond belief");
    default:
        return QStringLiteral("values unreadable");
    }
}

} // namespace

QString FeedLogText(int station, const FeedParseResult* parsed, bool stale)
{
    const QString head = QStringLiteral("station %1: ").arg(station);
    if (!parsed)
        return head + QStringLiteral("no line read (download failed or file unreadable)");
    const bool common = parsed->layout == FeedLayout::Common;
    const QString quoted =
        QLatin1Char('"') + quotable(parsed->reading.time, FeedLogTimeLength) + QLatin1Char('"');
    switch (parsed->status) {
    case FeedParseStatus::BadTime:
        if (common) {
            const QString field =
                QLatin1Char('"') + quotable(parsed->fieldText, FeedLogTimeLength) + QLatin1Char('"');
            if (parsed->refusal == FeedRefusal::BadDate)
                return head + QStringLiteral("refused, date ") + field + QStringLiteral(" unreadable");
            return head + QStringLiteral("refused, time ") + field + QStringLiteral(" unreadable");
        }
        return head + QStringLiteral("refused, time ") + quoted + QStringLiteral(" unreadable");
    case FeedParseStatus::BadValues:
        if (common)
            return head + QStringLiteral("refused, ") + commonRefusalLogText(*parsed) +
                   QStringLiteral(", time ") + quoted;
        return head + QStringLiteral("refused, values unreadable, time ") + quoted;
    case FeedParseStatus::Ok:
        break;
    }
    return head + QStringLiteral("shown, time ") + quoted + (stale ? QStringLiteral(", stale") : QString());
}

QString FeedRefusalText(const FeedParseResult& parsed)
{
    const QString quoted =
        QStringLiteral("„") + quotable(parsed.fieldText, FeedQuoteLength) + QStringLiteral("“");
    const bool common = parsed.layout == FeedLayout::Common;
    switch (parsed.refusal) {
    case FeedRefusal::None:
        return QString();
    case FeedRefusal::BadTime:
        if (parsed.fieldText.isEmpty())
            return QStringLiteral("Čas v řádku nelze přečíst.");
        return QStringLiteral("Čas ") + quoted + QStringLiteral(" v řádku nelze přečíst.");
    case FeedRefusal::BadDate:
        if (parsed.fieldText.isEmpty())
            return QStringLiteral("Datum v řádku nelze přečíst.");
        return QStringLiteral("Datum ") + quoted + QStringLiteral(" v řádku nelze přečíst.");
    case FeedRefusal::LineTooLong:
        return QStringLiteral("Řádek je delší než %1 znaků.").arg(MaxFeedLineLength);
    case FeedRefusal::TooFewFields: {
        // 1 to 4 "pole", otherwise "polí".
        const QString fields = parsed.fieldCount >= 1 && parsed.fieldCount <= 4 ? QStringLiteral("pole")
                                                                                : QStringLiteral("polí");
        return common ? QStringLiteral("Řádek má jen %1 %2 (potřeba nejméně %3).")
                            .arg(parsed.fieldCount)
                            .arg(fields)
                            .arg(CommonFeedMinFields)
                      : QStringLiteral("Řádek má jen %1 %2 (potřeba %3).")
                            .arg(parsed.fieldCount)
                            .arg(fields)
                            .arg(FeedFieldCount);
    }
    case FeedRefusal::TooManyFields:
        return QStringLiteral("Řádek má %1 polí (nejvýše %2).")
            .arg(parsed.fieldCount)
            .arg(CommonFeedMaxFields);
    case FeedRefusal::UnknownWindUnit:
        return QStringLiteral("Neznámá jednotka rychlosti větru ") + quoted + QLatin1Char('.');
    case FeedRefusal::UnknownTemperatureUnit:
        return QStringLiteral("Neznámá jednotka teploty ") + quoted + QLatin1Char('.');
    case FeedRefusal::UnknownPressureUnit:
        return QStringLiteral("Neznámá jednotka tlaku ") + quoted + QLatin1Char('.');
    case FeedRefusal::UnknownRainUnit:
        return QStringLiteral("Neznámá jednotka srážek ") + quoted + QLatin1Char('.');
    case FeedRefusal::BadNumber:
        return QStringLiteral("Pole %1 ").arg(parsed.field) + quoted + QStringLiteral(" není číslo.");
    case FeedRefusal::ImplausibleNumber:
        return QStringLiteral("Pole %1 ").arg(parsed.field) + quoted + QStringLiteral(" má nevěrohodnou hodnotu.");
    case FeedRefusal::NoTemperature:
        return QStringLiteral("Řádek neobsahuje věrohodnou venkovní teplotu.");
    case FeedRefusal::UnknownStation:
        return QStringLiteral("Neznámá stanice.");
    }
    return QString();
}

QString FeedDisplayText(const QString& fieldText)
{
    return displayTextOf(fieldText);
}
