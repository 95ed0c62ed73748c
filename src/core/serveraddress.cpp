#include "core/serveraddress.h"


QUrl BuildServerUrl(const QString& hostValue, Scheme scheme, const QString& path)
{
    QString value = hostValue.trimmed();
    QString schemeText = scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    const int sep = value.indexOf(QStringLiteral("://"));
    if (sep > 0) {
        schemeText = value.left(sep).toLower();
        value = value.mid(sep + 3);
    }
    // Only the authority of the setting counts: anything after it (a path, a query) is dropped so
    // that a setting can never change which path is asked for.
    // (A plain scan: every request builds its address here.)
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'/' || c == u'?' || c == u'#' || c == u'\\') {
            value.truncate(i);
            break;
        }
    }
    QString p = path;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return QUrl(schemeText + QStringLiteral("://") + value + p, QUrl::TolerantMode);
}
