#include "settings.h"

#include <QRegularExpression>

namespace {
QString keyOf(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

const QString kServers = QStringLiteral("servery");
} // namespace

Settings::Settings(const QString& iniPath) : m_ini(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

Settings::~Settings()
{
    m_ini->sync();
}

QString Settings::path() const
{
    return m_ini->fileName();
}

int Settings::readInt(const QString& section, const QString& key, int defaultValue) const
{
    const QVariant v = m_ini->value(keyOf(section, key));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int value = v.toString().trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool Settings::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const QVariant v = m_ini->value(keyOf(section, key));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int value = v.toString().trimmed().toInt(&ok, 10);
    return ok ? value != 0 : defaultValue;
}

QString Settings::readText(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant v = m_ini->value(keyOf(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

bool Settings::commit()
{
    m_ini->sync();
    return m_ini->status() == QSettings::NoError;
}

bool Settings::writeInt(const QString& section, const QString& key, int value)
{
    m_ini->setValue(keyOf(section, key), QString::number(value));
    return commit();
}

bool Settings::writeBool(const QString& section, const QString& key, bool value)
{
    m_ini->setValue(keyOf(section, key), value ? QStringLiteral("1") : QStringLiteral("0"));
    return commit();
}

bool Settings::writeText(const QString& section, const QString& key, const QString& value)
{
    m_ini->setValue(keyOf(section, key), value);
    return commit();
}

int Settings::selectedStation() const
{
    return readInt(QStringLiteral("nastaveni"), QStringLiteral("mesto"), 0);
}

bool Settings::setSelectedStation(int index)
{
    return writeInt(QStringLiteral("nastaveni"), QStringLiteral("mesto"), index);
}

bool Settings::alwaysOnTop() const
{
    return readBool(QStringLiteral("nastaveni"), QStringLiteral("ontop"), false);
}

bool Settings::setAlwaysOnTop(bool on)
{
    return writeBool(QStringLiteral("nastaveni"), QStringLiteral("ontop"), on);
}

QString Settings::acknowledgedIssued() const
{
    return readText(QStringLiteral("vystraha"), QStringLiteral("cislo"));
}

bool Settings::setAcknowledgedIssued(const QString& issued)
{
    return writeText(QStringLiteral("vystraha"), QStringLiteral("cislo"), issued);
}

bool Settings::temperatureInIcon() const
{
    return readBool(QStringLiteral("nastaveni"), QStringLiteral("teplotavikone"), false);
}

bool Settings::setTemperatureInIcon(bool on)
{
    return writeBool(QStringLiteral("nastaveni"), QStringLiteral("teplotavikone"), on);
}

bool Settings::warningNotification() const
{
    return readBool(QStringLiteral("vystraha"), QStringLiteral("oznameni"), true);
}

bool Settings::setWarningNotification(bool on)
{
    return writeBool(QStringLiteral("vystraha"), QStringLiteral("oznameni"), on);
}

bool Settings::catchUpAfterSleep() const
{
    return readBool(QStringLiteral("nastaveni"), QStringLiteral("obnova"), true);
}

bool Settings::setCatchUpAfterSleep(bool on)
{
    return writeBool(QStringLiteral("nastaveni"), QStringLiteral("obnova"), on);
}

StoredGeometry Settings::geometry(const GeometrySection& s) const
{
    const QString section = QString::fromLatin1(s.section);
    StoredGeometry g;
    g.left = readInt(section, s.longKeys ? QStringLiteral("Left") : QStringLiteral("x"), 0);
    g.top = readInt(section, s.longKeys ? QStringLiteral("Top") : QStringLiteral("y"), 0);
    if (s.hasSize) {
        g.width =
            readInt(section, s.longKeys ? QStringLiteral("width") : QStringLiteral("w"), s.defaultWidth);
        g.height =
            readInt(section, s.longKeys ? QStringLiteral("height") : QStringLiteral("h"), s.defaultHeight);
    }
    return g;
}

bool Settings::setPosition(const GeometrySection& s, int left, int top)
{
    const QString section = QString::fromLatin1(s.section);
    return writeInt(section, s.longKeys ? QStringLiteral("Left") : QStringLiteral("x"), left) &&
           writeInt(section, s.longKeys ? QStringLiteral("Top") : QStringLiteral("y"), top);
}

bool Settings::setGeometry(const GeometrySection& s, const StoredGeometry& g)
{
    if (!setPosition(s, g.left, g.top))
        return false;
    if (!s.hasSize)
        return true;
    const QString section = QString::fromLatin1(s.section);
    return writeInt(section, s.longKeys ? QStringLiteral("width") : QStringLiteral("w"), g.width) &&
           writeInt(section, s.longKeys ? QStringLiteral("height") : QStringLiteral("h"), g.height);
}

QString Settings::serverKey(Server server)
{
    switch (server) {
    case Server::Data:
        return QStringLiteral("data");
    case Server::Chmu:
        return QStringLiteral("chmi");
    case Server::MapPortal:
        return QStringLiteral("mapa");
    case Server::ForecastService:
        return QStringLiteral("predpoved");
    }
    return QString();
}

QString Settings::defaultServerHost(Server)
{
    // The embedded default is the bundled stand-in on loopback (see README, "Servers"): a new
    // installation never talks to anything it was not pointed at.
    return QStringLiteral("http://127.0.0.1:18080");
}

QString Settings::serverHost(Server server) const
{
    const QString v = readText(kServers, serverKey(server)).trimmed();
    return v.isEmpty() ? defaultServerHost(server) : v;
}

bool Settings::setServerHost(Server server, const QString& value)
{
    return writeText(kServers, serverKey(server), value);
}

QUrl Settings::serverUrl(Server server, Scheme scheme, const QString& path) const
{
    return BuildServerUrl(serverHost(server), scheme, path);
}

QString Settings::extraCertificatesFile() const
{
    return readText(kServers, QStringLiteral("certifikaty")).trimmed();
}

bool Settings::setExtraCertificatesFile(const QString& pemPath)
{
    return writeText(kServers, QStringLiteral("certifikaty"), pemPath);
}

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
