/*
 * Picks the highest-ranked record among the view's listed indices and words it as one line: event,
 * level and, where known, validity. A severity becomes a rank first, so that levels can be
 * compared as numbers, and the winning rank then supplies the wording.
 */
#include "warnings/warningnotice.h"

namespace {

// 3 extreme, 2 severe, 1 moderate, 0 any other listed severity.
int levelRank(const QString& severity)
{
    const QString s = severity.trimmed().toUpper();
    if (s == QLatin1String("EXTREME"))
        return 3;
    if (s == QLatin1String("SEVERE"))
        return 2;
    if (s == QLatin1String("MODERATE"))
        return 1;
    return 0;
}

QString levelText(int rank)
{
    switch (rank) {
    case 3:
        return QStringLiteral("extrémní stupeň");
    case 2:
        return QStringLiteral("vysoký stupeň");
    case 1:
        return QStringLiteral("nízký stupeň");
    default:
        return QStringLiteral("neznámý stupeň");
    }
}

QString moment(const QDateTime& t, const QDateTime& now)
{
    const QString time = t.time().toString(QStringLiteral("H:mm"));
    // The day is named only when it differs from that of now: on 10.7., 18:00 today gives "18:00"
    // and 6:00 tomorrow gives "11.7. 6:00".
    if (t.date() == now.date())
        return time;
    return t.date().toString(QStringLiteral("d.M.")) + QLatin1Char(' ') + time;
}

} // namespace

QString WarningNoticeText(const BulletinReadResult& read, const WarningsView& view, const QDateTime& now)
{
    const WarningRecord* best = nullptr;
    int bestRank = -1;
    for (qsizetype index : view.listedRecords) {
        // The indices come from the view and the records from the read result, so an index that
        // does not fit the records is skipped.
        if (index < 0 || index >= read.records.size())
            continue;
        const WarningRecord& rec = read.records.at(index);
        const int rank = levelRank(rec.severity);
        // Strictly greater keeps the first record of equal rank, and the start at -1 lets a record
        // of rank 0 be chosen.
        if (rank > bestRank) {
            best = &rec;
            bestRank = rank;
        }
    }
    if (!best)
        return QString();

    QString text = PlainEventLine(best->event, WarningNoticeMaxEventLength) + QStringLiteral(" – ") +
                   levelText(bestRank);
    const QDateTime onset = DisplayTimeToDateTime(best->onset);
    const QDateTime expires = DisplayTimeToDateTime(best->expires);
    QString validity;
    // The blank at the end separates the start from the end; when no end follows, the trimmed()
    // below removes it.
    if (onset.isValid() && onset > now)
        validity = QStringLiteral("od ") + moment(onset, now) + QLatin1Char(' ');
    if (best->expires.trimmed() == NoExpiryText.trimmed())
        validity += QStringLiteral("do odvolání");
    else if (expires.isValid())
        validity += QStringLiteral("do ") + moment(expires, now);
    else
        validity = validity.trimmed();
    if (!validity.isEmpty())
        text += QStringLiteral(", ") + validity;
    return text.left(WarningNoticeMaxLength);
}
