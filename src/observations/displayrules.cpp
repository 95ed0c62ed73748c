/*
 * Decides how readings are shown, working on the displayed texts rather than raw numbers where the
 * two could disagree. The tone comes from the rounded temperature text, and staleness from the
 * label's own time, parsed to a fraction of a day and handed to IsStale. The tray tip keeps its
 * unit and stale mark by shortening what stands before them.
 */
#include "observations/displayrules.h"

#include "observations/format.h"
#include "observations/trend.h"

#include <QList>
#include <cmath>

namespace {

// Accepts digits only (no sign, no blanks inside), one or two of them.
std::optional<int> smallField(QStringView field)
{
    if (field.isEmpty() || field.size() > 2)
        return std::nullopt;
    int value = 0;
    for (QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

TemperatureTone ShownTemperatureTone(double value)
{
    if (!std::isfinite(value))
        return TemperatureTone::None;
    // The sign of the shown text decides: FormatTemperature never shows "-0,0".
    return FormatTemperature(value, 1).startsWith(u'-') ? TemperatureTone::Cold : TemperatureTone::Warm;
}

std::optional<double> TimeOfDayFromText(const QString& text)
{
    const QString t = text.trimmed();
    // The parts are views into t, which must outlive them. Empty parts are kept, so "12:" yields a
    // second, empty field that smallField refuses.
    const QList<QStringView> parts = QStringView(t).split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const std::optional<int> h = smallField(parts[0]);
    const std::optional<int> m = smallField(parts[1]);
    const std::optional<int> s = parts.size() == 3 ? smallField(parts[2]) : std::optional<int>(0);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59)
        return std::nullopt;
    // At most 86399 / 86400, so always below 1; "6:30" gives 23400 / 86400, about 0.271.
    return (*h * 3600 + *m * 60 + *s) / 86400.0;
}

bool IsStaleTimeText(const QString& label9Text, double pcTimeOfDay)
{
    const std::optional<double> t = TimeOfDayFromText(label9Text);
    // A label without a readable time counts as stale.
    if (!t)
        return true;
    return IsStale(pcTimeOfDay, *t); // the one staleness rule of the readings
}

QString TrayTipText(const QString& title, const QString& temperatureText, bool stale)
{
    const QString unit = stale ? QStringLiteral(" °C !!!") : QStringLiteral(" °C");
    QString head = title + QStringLiteral(" - ") + temperatureText;
    // The unit's length is reserved first: 7 characters when stale leave 120 for the head, 3
    // otherwise leave 124.
    const qsizetype room = TrayTipMaxLength - unit.size();
    if (head.size() > room) {
        qsizetype cut = room;
        // Never split a surrogate pair.
        if (cut > 0 && head.at(cut - 1).isHighSurrogate())
            --cut;
        head.truncate(cut);
    }
    return head + unit;
}
