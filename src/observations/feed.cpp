#include "feed.h"

#include "core/stations.h"

#include <QFile>
#include <array>
#include <charconv>
#include <cmath>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The fields of a line, numbered from 1. A field beyond the end of the line is missing, which
// reads as empty text.
class FeedFields
{
  public:
    FeedFields(QStringView line, bool dropExtraSpaceBeforeTemperature)
    {
        qsizetype pos = 0;
        for (int field = 1; field <= FeedFieldCount; ++field) {
            if (pos > line.size())
                break; // the line ended before this field
            if (field == 3 && dropExtraSpaceBeforeTemperature && pos < line.size() && line[pos] == u' ')
                ++pos; // one extra space, once
            if (field == FeedFieldCount) {
                m_fields[field - 1] = line.mid(pos);
                m_count = field;
                break;
            }
            qsizetype end = line.indexOf(u' ', pos);
            if (end < 0)
                end = line.size();
            m_fields[field - 1] = line.mid(pos, end - pos);
            m_count = field;
            pos = end + 1;
        }
    }

    QStringView operator[](int field) const { return field <= m_count ? m_fields[field - 1] : QStringView(); }
    bool has(int field) const { return field <= m_count; }

  private:
    std::array<QStringView, FeedFieldCount> m_fields;
    int m_count = 0;
};

std::optional<double> parseNumber(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    qsizetype pos = begin;
    if (pos < end && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    const qsizetype digitsStart = pos;
    while (pos < end && isAsciiDigit(text[pos]))
        ++pos;
    if (pos == digitsStart)
        return std::nullopt;
    if (pos < end && text[pos] == u'.') {
        ++pos;
        const qsizetype fractionStart = pos;
        while (pos < end && isAsciiDigit(text[pos]))
            ++pos;
        if (pos == fractionStart)
            return std::nullopt;
    }
    if (pos != end)
        return std::nullopt;

    // Only ASCII is left; std::from_chars is locale independent but refuses a leading "+".
    const qsizetype numberStart = text[begin] == u'+' ? begin + 1 : begin;
    const QByteArray ascii = text.mid(numberStart, end - numberStart).toLatin1();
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
    const qsizetype first = text.indexOf(u':');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = text.indexOf(u':', first + 1);
    const auto hours = timePart(text.left(first));
    const auto minutes = timePart(second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1));
    const auto seconds = second < 0 ? std::optional<int>(0) : timePart(text.mid(second + 1));
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    return (*hours * 3600 + *minutes * 60 + *seconds) / 86400.0;
}

bool readValue(const FeedFields& fields, int field, FeedValue& into)
{
    const QStringView text = fields[field];
    const auto value = parseNumber(text);
    if (!value)
        return false;
    into.value = *value;
    into.text = FeedDisplayText(text.trimmed().toString());
    into.present = true;
    return true;
}

struct FieldSlot
{
    int field;
    FeedValue FeedReading::*member;
    bool fullSetOnly;
};

// In field order, so that the first field that does not convert is the one that fails the parse.
constexpr FieldSlot numericFields[] = {
    {3, &FeedReading::temperature, false},
    {4, &FeedReading::humidity, false},
    {5, &FeedReading::dewPoint, false},
    {6, &FeedReading::windSpeed, true},
    {9, &FeedReading::rainRate, true},
    {10, &FeedReading::rainToday, true},
    {11, &FeedReading::pressure, false},
    {19, &FeedReading::pressureTrend, false},
    {23, &FeedReading::indoorTemperature, true},
    {24, &FeedReading::indoorHumidity, true},
    {27, &FeedReading::maxTemperature, false},
    {29, &FeedReading::minTemperature, false},
    {33, &FeedReading::maxGust, true},
    {55, &FeedReading::apparentTemperature, true},
    {59, &FeedReading::averageTemperature, false},
};

} // namespace

FeedParseResult ParseFeedLine(const QString& line, int stationIndex)
{
    FeedParseResult result;
    const bool validStation = IsValidStation(stationIndex);
    const bool extraSpace = validStation && Station(stationIndex).extraSpaceBeforeTemperature;
    const bool fullSet = validStation && Station(stationIndex).fullFieldSet;
    const FeedFields fields(line, extraSpace);

    // Step 1: date and time.
    const auto timeOfDay = parseTime(fields[2]);
    if (!timeOfDay)
        return result;
    FeedReading& r = result.reading;
    r.date = fields[1].toString();
    r.time = fields[2].toString();
    r.timeOfDay = *timeOfDay;
    result.status = FeedParseStatus::BadValues;

    // Step 2: the station's numeric fields, all or nothing.
    if (!validStation || line.size() > MaxFeedLineLength || !fields.has(FeedFieldCount))
        return result;
    FeedReading values = r;
    for (const FieldSlot& slot : numericFields) {
        if (slot.fullSetOnly && !fullSet)
            continue;
        if (!readValue(fields, slot.field, values.*slot.member))
            return result;
    }
    values.maxTemperatureTime = fields[28].toString();
    values.minTemperatureTime = fields[30].toString();
    r = std::move(values);
    result.status = FeedParseStatus::Ok;
    return result;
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

QString FeedLogText(int station, const FeedParseResult* parsed, bool stale)
{
    const QString head = QStringLiteral("station %1: ").arg(station);
    if (!parsed)
        return head + QStringLiteral("no line read (download failed or file unreadable)");
    QString time = parsed->reading.time.left(FeedLogTimeLength);
    for (QChar& c : time) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph ||
            c.isSurrogate())
            c = QLatin1Char('?');
    }
    const QString quoted = QLatin1Char('"') + time + QLatin1Char('"');
    switch (parsed->status) {
    case FeedParseStatus::BadTime:
        return head + QStringLiteral("refused, time ") + quoted + QStringLiteral(" unreadable");
    case FeedParseStatus::BadValues:
        return head + QStringLiteral("refused, values unreadable, time ") + quoted;
    case FeedParseStatus::Ok:
        break;
    }
    return head + QStringLiteral("shown, time ") + quoted + (stale ? QStringLiteral(", stale") : QString());
}

QString FeedDisplayText(const QString& fieldText)
{
    QString shown = fieldText;
    const qsizetype point = shown.indexOf(u'.');
    if (point >= 0)
        shown[point] = u',';
    return shown;
}
