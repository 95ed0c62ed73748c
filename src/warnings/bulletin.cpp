/*
 * Turns an XML bulletin of weather warnings into display data in two stages. ReadBulletin walks
 * the XML once and keeps a record for each element of a Czech info block whose text names the
 * region. BuildWarningsView then drops records that announce nothing, are minor or have expired,
 * and turns the rest into lines, class levels and the outlook flag. Times pass between the stages
 * as display text, written by CapTimeDisplay and read back by DisplayTimeToDateTime, so the two
 * formats must change together.
 */
#include "bulletin.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Longest value kept from one element; longer texts are cut (the window shows one line each).
constexpr qsizetype MaxFieldLength = 1000;

// Only the ASCII letters a to z are turned to upper case; every other character stays as it is.
QString AsciiUpper(const QString& text)
{
    // "Žádn" becomes "ŽáDN". A search key with accents therefore has to go through this function
    // as well, as noneKey does, or it would not match.
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return out;
}

QString Field(const QString& text)
{
    // Runs of spaces, tabs and line breaks become one space, so an event title cannot upset the
    // tab-separated lines built from it later.
    return text.simplified().left(MaxFieldLength);
}

// Collects one info element and starts fresh at each opening tag, so nothing carries over. The
// number of region matches is the number of records the block yields; with 0 it is dropped.
struct InfoBlock
{
    bool czech = false;
    QString event, severity, onset, expires;
    int regionMatches = 0;
};

} // namespace

// The patterns are per thread: the reader runs on a pool thread while the window uses the same
// functions on the user-interface thread.
QString CapTimeDisplay(const QString& capTime)
{
    // The zone offset is matched but not applied: T16:05:00+02:00 is shown as 16:05:00. Text in
    // another form comes back trimmed and cut instead of being lost.
    static thread_local const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:[+-]\\d{2}:?\\d{2}|Z)?$"));
    const QString t = capTime.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return t.left(MaxFieldLength);
    return m.captured(3) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(1) +
           QStringLiteral("  ") + m.captured(4) + QLatin1Char(':') + m.captured(5) + QLatin1Char(':') +
           m.captured(6);
}

QString SeverityText(const QString& severity)
{
    static const struct
    {
        const char* key;
        const char16_t* text;
    } table[] = {
        {"EXTREME", u"extrémní stupeň nebezpečí"}, {"SEVERE", u"vysoký stupeň nebezpečí"},
        {"MODERATE", u"nízký stupeň nebezpečí"},   {"MINOR", u"žádné nebezpečí"},
        {"UNKNOWN", u"neznámé nebezpečí"},
    };
    // The whole word must match, in any ASCII case; other words give a null string. The MINOR text
    // matters beyond display, as BuildWarningsView filters on the "žádné" in it.
    const QString key = AsciiUpper(severity);
    for (const auto& row : table) {
        if (key == QLatin1String(row.key))
            return QString::fromUtf16(row.text);
    }
    return QString();
}

QString PlainEventLine(const QString& event, int maxLength)
{
    QString out;
    const QString text = event.simplified();
    out.reserve(text.size());
    for (QChar c : text) {
        // Markup characters are swapped one for one for look-alikes, so the text stays readable
        // but is not taken for tags or entities.
        if (c == QLatin1Char('<'))
            out += QChar(0x2039); // ‹
        else if (c == QLatin1Char('>'))
            out += QChar(0x203A); // ›
        else if (c == QLatin1Char('&'))
            out += QChar(0xFF06); // ＆
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    out = out.simplified();
    if (maxLength > 1 && out.size() > maxLength) {
        // One place is kept for the ellipsis: with a limit of 10, a text of 15 keeps at most 9
        // characters. A cut that would split a surrogate pair moves back by one. A limit of 1 or
        // less means no cutting.
        qsizetype cut = maxLength - 1;
        if (out.at(cut - 1).isHighSurrogate())
            --cut;
        out = out.left(cut).trimmed() + QChar(0x2026); // …
    }
    return out;
}

// The result is in local time. The validity checks catch what the digits alone allow, such as hour
// 25, and give an invalid value just as unreadable text does.
QDateTime DisplayTimeToDateTime(const QString& displayTime)
{
    static thread_local const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}) +(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(displayTime.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

BulletinReadResult ReadBulletin(const QByteArray& content)
{
    BulletinReadResult result;
    // Decoded up front so that stray bytes that are not UTF-8 become U+FFFD instead of ending the
    // read. The bulletin is always UTF-8; an encoding declaration is not honoured.
    QXmlStreamReader xml(QString::fromUtf8(content));

    bool inInfo = false;
    bool sawAlert = false;
    bool sawSent = false;
    InfoBlock block;
    QString text; // text of the innermost open element

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Cleared at each tag, so at the end tag of an element without children it holds that
            // element's content. The text can arrive in several pieces, so the pieces are
            // appended.
            text.clear();
            const QStringView name = xml.name();
            if (name == u"alert")
                sawAlert = true;
            if (name == u"info") {
                inInfo = true;
                block = InfoBlock();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView name = xml.name();
            if (name == u"info") {
                // Adds one equal record per region match. At the limit only the adding stops:
                // reading goes on, so the issue time and XML errors are still found.
                for (int i = 0; i < block.regionMatches; ++i) {
                    if (result.records.size() >= MaxWarningRecords) {
                        result.truncated = true;
                        break;
                    }
                    result.records.append({block.event, block.severity, block.onset,
                                           block.expires.isEmpty() ? NoExpiryText : block.expires});
                }
                inInfo = false;
            } else if (!inInfo) {
                if (name == u"sent") {
                    result.issued = CapTimeDisplay(text);
                    sawSent = true;
                }
            } else if (name == u"language") {
                // Has to come before the event element, whose text is kept only once the block is
                // known to be Czech. Both cs and cs-CZ count.
                block.czech = text.contains(QLatin1String("cs"));
            } else if (name == u"event") {
                if (block.czech)
                    block.event = Field(text);
            } else if (name == u"severity") {
                block.severity = Field(text);
            } else if (name == u"onset") {
                block.onset = CapTimeDisplay(text);
            } else if (name == u"expires") {
                block.expires = CapTimeDisplay(text);
            }
            // Any text of a Czech block naming the region counts: in practice the <areaDesc> lines.
            if (inInfo && block.czech && text.contains(RegionName))
                ++block.regionMatches;
            text.clear();
            break;
        }
        default:
            break;
        }
    }

    // A syntax error outranks a missing element. Records gathered before it stay in the result, so
    // only ok tells whether the reading was complete.
    if (xml.hasError()) {
        result.error = xml.errorString();
    } else if (!sawAlert) {
        result.error = QStringLiteral("no <alert> element");
    } else if (!sawSent) {
        result.error = QStringLiteral("no <sent> element");
    } else {
        result.ok = true;
    }
    return result;
}

// The index is also the place in classLevel and classEvent. The keys are compared with case, and a
// title holding two of them counts for both classes.
QString WarningClassKey(int classIndex)
{
    switch (classIndex) {
    case 0:
        return QStringLiteral("teploty");
    case 1:
        return QStringLiteral("bouřky");
    case 2:
        return QStringLiteral("déšť");
    case 3:
        return QStringLiteral("požár");
    default:
        return QString();
    }
}

WarningsView BuildWarningsView(const BulletinReadResult& r, const QDateTime& now)
{
    static const QString noneKey = AsciiUpper(QStringLiteral("Žádn"));
    static const QString minorText = QStringLiteral("žádné");
    static const QString outlookKey = QStringLiteral("Výhled");

    WarningsView view;
    for (qsizetype index = 0; index < r.records.size(); ++index) {
        const WarningRecord& rec = r.records.at(index);
        if (AsciiUpper(rec.event).contains(noneKey))
            continue;
        const QString severityText = SeverityText(rec.severity);
        if (severityText.contains(minorText))
            continue;
        // A warning whose expiry cannot be read stays listed, and so does one that expires exactly
        // now.
        const QDateTime expiry = DisplayTimeToDateTime(rec.expires);
        if (expiry.isValid() && now > expiry)
            continue;

        view.listedRecords << index;
        view.lines << rec.event + QStringLiteral("\t\t") + severityText;
        view.lines << QStringLiteral("Platnost OD: ") + rec.onset + QLatin1Char('\t') +
                          QStringLiteral("DO: ") + rec.expires;

        const QString level = AsciiUpper(rec.severity);
        for (int c = 0; c < WarningClassCount; ++c) {
            if (!rec.event.contains(WarningClassKey(c)))
                continue;
            // Each test on its own: the last one that matches is the image on top.
            int drawn = -1;
            if (level.contains(QLatin1String("MODERATE")))
                drawn = 0;
            if (level.contains(QLatin1String("SEVERE")))
                drawn = 1;
            if (level.contains(QLatin1String("EXTREME")))
                drawn = 2;
            if (drawn >= 0) { // a record without an image leaves the earlier one
                // The last record with an image decides for its class: Extreme followed by
                // Moderate ends at 0.
                view.classLevel[c] = drawn;
                view.classEvent[c] = rec.event;
            }
        }
        if (rec.event.contains(outlookKey))
            view.outlook = true;
        view.lines << QString() << QString();
    }
    view.issueLabel = QStringLiteral("Vydaná: ") + r.issued;
    // An empty list gets exactly two lines, a count that records, coming in fours, cannot produce.
    // AlertCondition relies on this.
    if (view.lines.isEmpty())
        view.lines << QString() << QStringLiteral(" Není v platnosti žádná výstraha.");
    return view;
}

QString ClassLevelText(int level)
{
    // The order matches the image numbers set in BuildWarningsView, so 1 gives the text for
    // SEVERE. A level outside 0 to 2 gives a null string.
    static const char* const severities[] = {"Moderate", "Severe", "Extreme"};
    if (level < 0 || level > 2)
        return QString();
    return SeverityText(QLatin1String(severities[level]));
}

QString ClassIconName(const QString& className, const QString& event, int level)
{
    const QString levelText = ClassLevelText(level);
    if (levelText.isEmpty())
        return QString();
    // Class "teploty" at level 1 with the event "Vysoké teploty" gives "teploty: Vysoké teploty,
    // vysoký stupeň nebezpečí". Without an event the middle part and its comma are left out.
    const QString line = PlainEventLine(event, ClassIconMaxEventLength);
    return className + QStringLiteral(": ") + (line.isEmpty() ? QString() : line + QStringLiteral(", ")) +
           levelText;
}

bool AlertCondition(const QString& acknowledged, const QString& issued, int listLineCount)
{
    // The issue texts are compared, so a bulletin with a new issue time alerts again after an
    // earlier one was acknowledged. A count of 2 is the list with no warning in force.
    return !issued.isEmpty() && acknowledged != issued && listLineCount != 2;
}
