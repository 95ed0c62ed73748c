/*
 * Builds the two contact lines by passing the stored host setting through the same URL builder and
 * cutting the visible text to length. A setting that gives no valid URL becomes an empty host,
 * which each line handles itself.
 */
#include "core/about.h"

#include <QRegularExpression>
#include <QUrl>

#include "core/settings.h"

namespace About {

namespace {
QString bounded(const QString& text)
{
    // The ellipsis counts towards the limit: 41 characters become the first 39 and "…", 40 in all.
    return text.size() <= MaxHostShown ? text : text.left(MaxHostShown - 1) + QChar(0x2026);
}

QUrl addressOf(const QString& dataHost)
{
    const QUrl url = BuildServerUrl(dataHost, Scheme::Https, QStringLiteral("/"));
    return url.isValid() ? url : QUrl();
}
} // namespace

QString productLine()
{
    return QStringLiteral("VETRNIK 3.0");
}

QString authorLine()
{
    return QStringLiteral("meteostanice Zdarná Hora a okolí");
}

QString emailLine(const QString& dataHost)
{
    const QString host = addressOf(dataHost).host();
    if (host.isEmpty())
        return QStringLiteral("e-mail : ");
    // An address literal is written in brackets after the "@".
    static const QRegularExpression ipv4(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    // host() leaves the port out, so a colon here means an IPv6 address.
    const bool address = host.contains(QLatin1Char(':')) || ipv4.match(host).hasMatch();
    return QStringLiteral("e-mail : ") +
           bounded(QStringLiteral("webmaster@") + (address ? QLatin1Char('[') + host + QLatin1Char(']') : host));
}

QString webLine(const QString& dataHost)
{
    const QUrl url = addressOf(dataHost);
    if (url.host().isEmpty())
        return QString();
    // port() is -1 when none was given.
    return bounded(url.port() > 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host());
}

} // namespace About
