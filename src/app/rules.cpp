/*
 * Writes version numbers as decimal-comma text and compares them as numbers, so the announced line
 * and the own text go through the same parser. Text that does not parse counts as "not newer",
 * which keeps a damaged or empty version file from raising the hint.
 */
#include "app/rules.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace {

// A decimal number with an optional decimal comma: "3", "3,01", "-1,5". Blanks around are ignored.
std::optional<double> commaNumber(const QString& text)
{
    // The anchors demand the whole text, so "3,01 beta" and ",5" are refused.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+(,[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale expects a point, hence the swap: "3,01" is read as 3.01 on every machine.
    const double value = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString OwnVersionText(int major, int minor)
{
    // The padding keeps the numeric order right: minor 7 gives "3,07", below "3,10", while a bare
    // "3,7" would compare as higher.
    QString text = QString::asprintf("%d.%02d", major, minor);
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space >= 0)
        text.remove(space, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text[point] = QLatin1Char(',');
    return text;
}

QString OwnVersionText()
{
    return OwnVersionText(VETRNIK_VERSION_MAJOR, VETRNIK_VERSION_MINOR);
}

bool IsNewerVersion(const QString& own, const QString& announcedFirstLine)
{
    const std::optional<double> mine = commaNumber(own);
    const std::optional<double> announced = commaNumber(announcedFirstLine);
    if (!mine || !announced)
        return false;
    return *mine < *announced;
}

QString NewVersionHint(const QString& announcedFirstLine)
{
    QString version = announcedFirstLine;
    // Only line ends are cut, so "3,02\r\n" does not break the hint's first line in two.
    while (version.endsWith(QLatin1Char('\r')) || version.endsWith(QLatin1Char('\n')))
        version.chop(1);
    return QStringLiteral("Vetrnik v.") + version +
           QStringLiteral("\nJe k dispozici nová verze programu.\n >> klikni <<");
}
