#include "bulletin.h"

// Minimal placeholder; the realistic generator replaces it.
QByteArray MakeStandinBulletin(const QDateTime& now, const QString&)
{
    const QByteArray sent = now.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss+01:00")).toLatin1();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<alert xmlns=\"urn:oasis:names:tc:emergency:cap:1.2\">\n"
           "  <sent>" + sent + "</sent>\n</alert>\n";
}
