#pragma once
// The settings file: one INI file, read and written by section and key. Every key has its default
// beside it; integers and booleans are written as decimal integers ("1"/"0"); every write is synced
// to disk before it returns.
#include <QRect>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <memory>

// The four outside servers. Their hosts are settings (section "servery").
enum class Server { Data, Chmu, MapPortal, ForecastService };
// The scheme an address is given with; a host setting that carries a scheme overrides it.
enum class Scheme { Http, Https };

// Geometry of a window as stored: left, top and (where the section has them) width and height.
struct StoredGeometry
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One settings section of a window and its key style.
struct GeometrySection
{
    const char* section;
    bool longKeys; // "Left","Top","width","height" instead of "x","y","w","h"
    bool hasSize;  // width and height are stored too
    int defaultWidth;
    int defaultHeight;
};

namespace GeometrySections {
inline constexpr GeometrySection Main{"pozice", false, false, 0, 0};
inline constexpr GeometrySection Graphs{"poziceG", false, true, 740, 501};
inline constexpr GeometrySection Forecast{"poziceF", false, false, 0, 0};
inline constexpr GeometrySection Warnings{"poziceV", false, false, 0, 0};
inline constexpr GeometrySection Aladin{"poziceA", false, false, 0, 0};
inline constexpr GeometrySection Radar{"poziceR", true, true, 168, 147};
inline constexpr GeometrySection Cloudiness{"poziceO", true, true, 168, 166};
inline constexpr GeometrySection Map{"poziceM", true, true, 955, 600};
} // namespace GeometrySections

// The stored geometry of the image windows, by window.
namespace ImageWindowPositions {
using GeometrySections::Aladin;
using GeometrySections::Cloudiness;
using GeometrySections::Forecast;
using GeometrySections::Graphs;
using GeometrySections::Map;
using GeometrySections::Radar;
} // namespace ImageWindowPositions

class Settings
{
  public:
    // Opens (or prepares to create) the INI file at path. A missing file is not an error.
    explicit Settings(const QString& iniPath);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QString path() const;

    // Generic access. Reads never fail: missing or unreadable values give the default.
    // An integer that is not a whole number gives the default; a boolean is true for a non-zero integer.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QString readText(const QString& section, const QString& key,
                     const QString& defaultValue = QString()) const;
    // Writes return false when the file could not be written.
    bool writeInt(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool writeText(const QString& section, const QString& key, const QString& value);

    // Typed keys.
    int selectedStation() const; // "nastaveni" "mesto", 0
    bool setSelectedStation(int index);
    bool alwaysOnTop() const; // "nastaveni" "ontop", false
    bool setAlwaysOnTop(bool on);
    QString acknowledgedIssued() const; // "vystraha" "cislo", empty
    bool setAcknowledgedIssued(const QString& issued);
    // The tray icon shows the temperature instead of the fixed picture.
    bool temperatureInIcon() const; // "nastaveni" "teplotavikone", false
    bool setTemperatureInIcon(bool on);
    // A new bulletin with warnings for the region is announced once through the tray icon.
    bool warningNotification() const; // "vystraha" "oznameni", true
    bool setWarningNotification(bool on);
    // After the PC slept or the network came back: one refresh at once and the open pictures anew.
    bool catchUpAfterSleep() const; // "nastaveni" "obnova", true
    bool setCatchUpAfterSleep(bool on);

    StoredGeometry geometry(const GeometrySection& s) const;
    bool setGeometry(const GeometrySection& s, const StoredGeometry& g);
    // Position only ("x","y" or "Left","Top").
    bool setPosition(const GeometrySection& s, int left, int top);

    // Servers: section "servery", keys "data", "chmi", "mapa", "predpoved".
    // A value is a host with an optional port ("www.example.cz", "127.0.0.1:8080"); a value with
    // a scheme ("http://127.0.0.1:8080") replaces the scheme of every address of that server.
    QString serverHost(Server server) const;
    bool setServerHost(Server server, const QString& value);
    static QString defaultServerHost(Server server);
    static QString serverKey(Server server);
    // Address of path (starting with "/") on server, with the given scheme unless the host overrides it.
    QUrl serverUrl(Server server, Scheme scheme, const QString& path) const;

    // Extra trusted CA certificates, a PEM file ("servery" "certifikaty"); empty = none.
    QString extraCertificatesFile() const;
    bool setExtraCertificatesFile(const QString& pemPath);

  private:
    bool commit();
    std::unique_ptr<QSettings> m_ini;
};

// Builds the address of path on a host setting value (see Settings::serverHost).
QUrl BuildServerUrl(const QString& hostValue, Scheme scheme, const QString& path);
