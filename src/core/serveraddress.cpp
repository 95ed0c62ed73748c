#include "core/serveraddress.h"

#include <QRegularExpression>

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
    const int cut = value.indexOf(QRegularExpression(QStringLiteral("[/?#\\\\]")));
    if (cut >= 0)
        value.truncate(cut);
    QString p = path;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return QUrl(schemeText + QStringLiteral("://") + value + p, QUrl::TolerantMode);
}
