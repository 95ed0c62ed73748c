/*
 * Turns a station's typed or stored text fields into an OwnStation and back. CheckOwnStation() is
 * the strict way in: it takes the fields in order and stops with a message at the first one that
 * fails. OwnStationFromStored() is the lenient one: only a bad address rejects the record, a
 * missing name falls back to the host, and numbers that do not parse are left unset. Both use the
 * same helpers and limits, and OwnStationToText() writes the fields back as text for them.
 */
#include "core/ownstation.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

// Besides control codes this covers invisible characters such as the soft hyphen and the
// zero-width space, which would make two names differ without showing it.
bool isDroppedCharacter(QChar c)
{
    const QChar::Category cat = c.category();
    return cat == QChar::Other_Control || cat == QChar::Other_Format ||
           cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}

// Removes control and format characters, folds blanks, trims and cuts to maxLength characters.
QString cleanText(const QString& text, int maxLength)
{
    QString out;
    // Only the start of a huge text can end up in the result; the rest is not even looked at.
    const QStringView view = QStringView(text).left(qMin<qsizetype>(text.size(), 64 * 1024));
    out.reserve(qMin<qsizetype>(view.size(), maxLength * 2));
    bool blank = false;
    for (const QChar c : view) {
        // Must come before the test for dropped characters: a tab is both a blank and a control
        // character, and "a\tb" should become "a b", not "ab".
        if (c.isSpace()) {
            // The blank is only remembered here and written before the next kept character, so
            // leading and trailing blanks never reach the result and a run of them becomes one.
            blank = !out.isEmpty();
            continue;
        }
        if (isDroppedCharacter(c))
            continue;
        if (blank) {
            out += QLatin1Char(' ');
            blank = false;
        }
        out += c;
        // Collecting beyond the limit shows the code below that the text was too long, and so that
        // a surrogate pair may have been split.
        if (out.size() >= maxLength + 1)
            break;
    }
    if (out.size() > maxLength) {
        out.truncate(maxLength);
        // With a limit of 10 and an emoji in units 10 and 11, the cut leaves its first half at the
        // end; that half goes too, leaving 9.
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    // The cut can fall right after a blank.
    return out.trimmed();
}

std::optional<int> parseBoundedInt(const QString& text, int low, int high)
{
    // Nine digits at most always fit an int (999999999 is below 2147483647), so toInt() cannot
    // overflow. Leading zeros count towards the nine.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!integer.match(t).hasMatch())
        return std::nullopt;
    const int v = t.toInt();
    if (v < low || v > high)
        return std::nullopt;
    return v;
}

QString coordinateText(double v)
{
    // Seven decimals are about a centimetre on the ground. The fixed format always has a decimal
    // point, so stripping zeros cannot eat into the whole part: 100 goes from "100.0000000" to
    // "100." to "100". A tiny negative value ends as "-0" and is written as "0".
    QString s = QString::number(v, 'f', 7);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace

QString CleanOwnStationName(const QString& name)
{
    return cleanText(name, OwnStationNameMaxLength);
}

// Returns the message for the first problem found, or an empty string for an acceptable address.
// The server part is taken apart by hand so that each fault gets its own message; QUrl's strict
// parser then has the last word.
QString OwnStationAddressProblem(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QStringLiteral("Zadejte adresu dat stanice.");
    if (a.size() > OwnStationAddressMaxLength)
        return QStringLiteral("Adresa je delší než %1 znaků.").arg(OwnStationAddressMaxLength);
    int schemeLength = 0;
    if (a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        schemeLength = 7;
    else if (a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        schemeLength = 8;
    else
        return QStringLiteral("Adresa musí začínat http:// nebo https://.");
    for (const QChar c : a) {
        if (c.isSpace() || isDroppedCharacter(c) || c == QLatin1Char('\\'))
            return QStringLiteral("Adresa obsahuje mezery, řídicí znaky nebo zpětné lomítko.");
    }
    const QString rest = a.mid(schemeLength);
    // The server part ends at the first of these characters, so an "@" later in the path or query
    // is allowed.
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const qsizetype end = rest.indexOf(authorityEnd);
    const QString authority = end < 0 ? rest : rest.left(end);
    if (authority.contains(QLatin1Char('@')))
        return QStringLiteral("Adresa nesmí obsahovat jméno ani heslo.");
    QString host = authority;
    QString port;
    bool hasPort = false;
    // An IPv6 address contains colons itself, so its port is looked for only after the bracket:
    // "[::1]:8080" gives the host "[::1]" and the port "8080".
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QStringLiteral("Adresa není platná.");
        host = authority.left(close + 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':')))
                return QStringLiteral("Adresa není platná.");
            hasPort = true;
            port = after.mid(1);
        }
    } else if (const qsizetype colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        // A colon with nothing after it still counts as a port, and the empty text then fails the
        // number check.
        host = authority.left(colon);
        hasPort = true;
        port = authority.mid(colon + 1);
    }
    if (host.isEmpty() || host == QLatin1String("[]"))
        return QStringLiteral("V adrese chybí server.");
    if (hasPort && !parseBoundedInt(port, 1, 65535).has_value())
        return QStringLiteral("Port v adrese musí být číslo od 1 do 65535.");
    // parseBoundedInt() accepts a sign, so "+80" passes the range check and has to be refused
    // here.
    if (hasPort && (port.startsWith(QLatin1Char('+')) || port.startsWith(QLatin1Char('-'))))
        return QStringLiteral("Port v adrese musí být číslo od 1 do 65535.");
    const QUrl url(a, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Adresa není platná.");
    return QString();
}

std::optional<double> ParseOwnStationCoordinate(const QString& text, double limit)
{
    // Takes a decimal point or comma but no exponent, so "50,0755" is accepted and "5e1" is not.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,3}([.,][0-9]{1,12})?$"));
    QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > limit)
        return std::nullopt;
    return v == 0.0 ? 0.0 : v; // no negative zero
}

OwnStationCheck CheckOwnStation(const OwnStationText& typed)
{
    OwnStationCheck check;
    OwnStation s;
    if (const QString problem = OwnStationAddressProblem(typed.address); !problem.isEmpty()) {
        check.problem = problem;
        return check;
    }
    s.address = typed.address.trimmed();
    s.name = CleanOwnStationName(typed.name);
    if (s.name.isEmpty()) {
        check.problem = QStringLiteral("Zadejte název stanice.");
        return check;
    }
    // Whether a field was filled in is noted apart from its value: an empty coordinate is allowed,
    // a filled one that does not parse is an error.
    const bool hasLatitude = !typed.latitude.trimmed().isEmpty();
    const bool hasLongitude = !typed.longitude.trimmed().isEmpty();
    if (hasLatitude) {
        s.latitude = ParseOwnStationCoordinate(typed.latitude, 90.0);
        if (!s.latitude) {
            check.problem = QStringLiteral("Zeměpisná šířka musí být číslo od -90 do 90.");
            return check;
        }
    }
    if (hasLongitude) {
        s.longitude = ParseOwnStationCoordinate(typed.longitude, 180.0);
        if (!s.longitude) {
            check.problem = QStringLiteral("Zeměpisná délka musí být číslo od -180 do 180.");
            return check;
        }
    }
    // Every coordinate filled in has parsed by now, so differing flags mean that exactly one was
    // given.
    if (hasLatitude != hasLongitude) {
        check.problem = QStringLiteral("Zadejte zeměpisnou šířku i délku, nebo ani jednu.");
        return check;
    }
    // Blank leaves the altitude unset; anything else must be a whole number within the limits.
    if (!typed.altitude.trimmed().isEmpty()) {
        s.altitude = parseBoundedInt(typed.altitude, OwnStationAltitudeMin, OwnStationAltitudeMax);
        if (!s.altitude) {
            check.problem = QStringLiteral("Nadmořská výška musí být celé číslo od %1 do %2 m.")
                                .arg(OwnStationAltitudeMin)
                                .arg(OwnStationAltitudeMax);
            return check;
        }
    }
    if (!typed.aladin.trimmed().isEmpty()) {
        s.aladinId = parseBoundedInt(typed.aladin, 1, OwnStationAladinIdMax);
        if (!s.aladinId) {
            check.problem = QStringLiteral("Číslo místa ALADIN musí být celé číslo od 1 do %1.")
                                .arg(OwnStationAladinIdMax);
            return check;
        }
    }
    // The place name cannot fail the check: it is cleaned and cut, and may be empty.
    s.forecastPlace = cleanText(typed.forecastPlace, OwnStationPlaceMaxLength);
    check.station = s;
    return check;
}

std::optional<OwnStation> OwnStationFromStored(const OwnStationText& stored)
{
    if (!OwnStationAddressProblem(stored.address).isEmpty())
        return std::nullopt;
    OwnStation s;
    s.address = stored.address.trimmed();
    s.name = CleanOwnStationName(stored.name);
    // The address check above has already required a host, so there is one to fall back on.
    if (s.name.isEmpty())
        s.name = CleanOwnStationName(QUrl(s.address).host());
    s.latitude = ParseOwnStationCoordinate(stored.latitude, 90.0);
    s.longitude = ParseOwnStationCoordinate(stored.longitude, 180.0);
    if (!s.latitude || !s.longitude) { // half a position is none
        s.latitude.reset();
        s.longitude.reset();
    }
    // A number that is missing or out of range is left unset here, without rejecting the station.
    s.altitude = parseBoundedInt(stored.altitude, OwnStationAltitudeMin, OwnStationAltitudeMax);
    s.aladinId = parseBoundedInt(stored.aladin, 1, OwnStationAladinIdMax);
    s.forecastPlace = cleanText(stored.forecastPlace, OwnStationPlaceMaxLength);
    return s;
}

OwnStationText OwnStationToText(const OwnStation& station)
{
    OwnStationText t;
    t.name = station.name;
    t.address = station.address;
    // Tests whether a value is present, not whether it is zero: latitude 0 is written as "0", an
    // unset one stays empty.
    if (station.latitude)
        t.latitude = coordinateText(*station.latitude);
    if (station.longitude)
        t.longitude = coordinateText(*station.longitude);
    if (station.altitude)
        t.altitude = QString::number(*station.altitude);
    if (station.aladinId)
        t.aladin = QString::number(*station.aladinId);
    t.forecastPlace = station.forecastPlace;
    return t;
}

QString OwnStationTitle(const OwnStation& station)
{
    QString title = QStringLiteral("Vetrnik-") + station.name;
    // An altitude of 0 is shown as well. arg() works on the added piece alone, so a "%1" in the
    // station's name stays untouched.
    if (station.altitude)
        title += QStringLiteral(" %1 m n.m.").arg(*station.altitude);
    return title;
}
