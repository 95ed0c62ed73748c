/*
 * Checks a typed server host in steps and returns the sentence for the first rule it breaks, so
 * the order of the tests decides which message the user sees. The scheme is stripped first, and
 * the later tests look only at what remains.
 */
#include "core/serverhost.h"

#include <QUrl>

QString ServerHostProblem(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Adresa serveru je prázdná.");
    if (t.size() > ServerHostMaxLength)
        return QStringLiteral("Adresa serveru je příliš dlouhá.");
    for (QChar c : t) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return QStringLiteral("Adresa serveru nesmí obsahovat mezery ani řídicí znaky.");
    }
    QString rest = t;
    // Lower case serves only to recognise the scheme; the rest is cut from the text as typed.
    const QString lower = t.toLower();
    if (lower.startsWith(QLatin1String("http://")))
        rest = t.mid(7);
    else if (lower.startsWith(QLatin1String("https://")))
        rest = t.mid(8);
    else if (t.contains(QLatin1String("://")))
        return QStringLiteral("Podporována jsou jen schémata http a https.");
    // One closing slash is forgiven; a second one is caught below as a path.
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')))
        return QStringLiteral("Uveďte jen server (a port), bez cesty.");
    if (rest.contains(QLatin1Char('@')))
        return QStringLiteral("Adresa serveru nesmí obsahovat jméno ani heslo.");
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        // A colon with nothing after it fails here too, since empty text is no number.
        const int port = rest.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return QStringLiteral("Port musí být číslo od 1 do 65535.");
    }
    const QUrl url(QStringLiteral("http://") + rest, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Server „%1“ není platný název ani adresa.").arg(rest.left(60));
    return QString();
}
