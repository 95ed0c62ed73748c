/*
 * Rewrites a response body so that its text fields carry the markup constant. WithMarkup picks the
 * rewriter, by exact path for the records and version files and by content for bulletins and
 * station feeds, and returns other bodies as they are. The rewriters depend on the body alone and
 * keep its separators and line endings in place.
 */
#include "hostile.h"

#include <QList>
#include <QRegularExpression>

namespace standin {
namespace {

QByteArray FeedWithMarkup(const QByteArray& body)
{
    // "dd/mm/yy hh:mm:ss …": the first two fields.
    const qsizetype dateEnd = body.indexOf(' ');
    const qsizetype timeEnd = dateEnd < 0 ? -1 : body.indexOf(' ', dateEnd + 1);
    if (timeEnd < 0)
        return body;
    const QByteArray date = body.left(dateEnd);
    const QByteArray time = body.mid(dateEnd + 1, timeEnd - dateEnd - 1);
    QByteArray picture = Markup;
    // A space here would add a field and shift those that follow; the tab keeps the field count.
    picture.replace(' ', '\t');
    return "<b>" + date + "</b>" + ' ' + picture + time + body.mid(timeEnd);
}

QByteArray RecordsWithMarkup(const QByteArray& body)
{
    // Rows "d.m.<TAB>min<TAB>note<TAB>max<TAB>note" ending with CR LF: both notes.
    QList<QByteArray> rows = body.split('\n');
    for (QByteArray& row : rows) {
        const bool cr = row.endsWith('\r');
        if (cr)
            row.chop(1);
        QList<QByteArray> fields = row.split('\t');
        // Rows with fewer than five fields, such as the empty one after a final line break, pass
        // through unchanged.
        if (fields.size() >= 5) {
            fields[2] = Markup + fields[2];
            fields[4] = Markup + fields[4];
            row = fields.join('\t');
        }
        if (cr)
            row.append('\r');
    }
    return rows.join('\n');
}

QByteArray VersionWithMarkup(const QByteArray& body)
{
    return Markup + body;
}

QByteArray BulletinWithMarkup(const QByteArray& body)
{
    // Matches opening tags without attributes; the markup goes directly after the tag, ahead of
    // the original text.
    static const QRegularExpression textElement(
        QStringLiteral("<(senderName|event|headline|description|instruction|areaDesc)>"));
    QString xml = QString::fromUtf8(body);
    QString escaped = QString::fromLatin1(Markup).toHtmlEscaped();
    xml.replace(textElement, QStringLiteral("<\\1>") + escaped);
    return xml.toUtf8();
}

bool LooksLikeFeed(const QByteArray& body)
{
    // The seconds are optional, but the space after the time is required, which ensures the second
    // space FeedWithMarkup looks for.
    static const QRegularExpression feed(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d(:\\d\\d)? "));
    return feed.match(QString::fromLatin1(body.left(40))).hasMatch();
}

} // namespace

QByteArray WithMarkup(const QString& path, const QByteArray& body)
{
    if (path == QLatin1String("/meteo/ZH/rekordy.txt"))
        return RecordsWithMarkup(body);
    if (path == QLatin1String("/verze/Vetrnik.txt"))
        return VersionWithMarkup(body);
    if (path.endsWith(QLatin1String(".xml")) && body.contains("<alert"))
        return BulletinWithMarkup(body);
    if (LooksLikeFeed(body))
        return FeedWithMarkup(body);
    return body;
}

} // namespace standin
