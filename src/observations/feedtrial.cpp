#include "observations/feedtrial.h"

#include "observations/feed.h"

#include <QStringList>

namespace {

bool looksLikeMarkup(const QByteArray& body)
{
    const QByteArray start = body.left(512).trimmed();
    // A UTF-8 byte-order mark before the markup changes nothing.
    const QByteArray text = start.startsWith("\xEF\xBB\xBF") ? start.mid(3).trimmed() : start;
    return text.startsWith('<');
}

QString valueText(const FeedValue& v, const QString& unit)
{
    return v.present ? v.text + QLatin1Char(' ') + unit : QStringLiteral("nezjištěn");
}

} // namespace

FeedTrial JudgeFeedTrial(const QByteArray& body)
{
    FeedTrial trial;
    if (body.trimmed().isEmpty()) {
        trial.text = QStringLiteral("Soubor na adrese je prázdný.");
        return trial;
    }
    if (looksLikeMarkup(body)) {
        trial.text = QStringLiteral("Na adrese je webová stránka, ne data stanice (řádek realtime.txt).");
        return trial;
    }
    const std::optional<QString> line = FeedFirstLine(body, true);
    if (!line) {
        trial.text = QStringLiteral("První řádek je delší než %1 znaků, nejsou to data stanice.")
                         .arg(MaxFeedLineLength);
        return trial;
    }
    const FeedParseResult parsed = ParseFeedLine(*line, FeedFormat{FeedLayout::Common});
    if (parsed.status != FeedParseStatus::Ok) {
        trial.text = QStringLiteral("Data nelze použít: ") + FeedRefusalText(parsed);
        return trial;
    }
    // The line was read: its units are among the known ones and the time and date are valid, so
    // nothing quoted here can be longer than a few characters.
    const QStringList fields = line->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString units = fields.size() >= 17 ? fields.mid(13, 4).join(QStringLiteral(", ")) : QString();
    const FeedReading& r = parsed.reading;
    trial.ok = true;
    trial.text = QStringLiteral("Přečteno: %1 %2, teplota %3, tlak %4. Jednotky v datech: %5.")
                     .arg(r.date, r.time, valueText(r.temperature, QStringLiteral("°C")),
                          valueText(r.pressure, QStringLiteral("hPa")), units);
    trial.text.truncate(FeedTrialTextMaxLength);
    return trial;
}
