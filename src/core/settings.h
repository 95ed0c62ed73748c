#pragma once
// The settings file: one INI file, read and written by section and key. Every key has its default
// beside it; integers and booleans are written as decimal integers ("1"/"0"). Every read looks at
// the file as it is on disk, and every write is on disk when it returns (except inside a Batch,
// whose writes reach the disk together when it ends). A write changes only the lines of its keys:
// the rest of the file, comments and hand edits made while the widget runs included, stays as it is.
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

#include "core/ownstation.h"
#include "core/serveraddress.h"
#include "core/windowgeometry.h"
#include <optional>

class Settings : public QObject
{
    Q_OBJECT
  public:
    // The INI file at iniPath. A missing file is not an error: reads give defaults and the first
    // write creates it. presetPath, when given, is a read-only file whose keys stand in for keys
    // that iniPath lacks (the file beside an executable whose folder may not be written); every
    // write goes to iniPath.
    explicit Settings(const QString& iniPath, const QString& presetPath = QString(),
                      QObject* parent = nullptr);
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QString path() const;
    QString presetPath() const { return m_presetPath; }

    // Writes made while a Batch lives are kept in memory and reach the disk in one write when the
    // outermost Batch ends (the exit's many keys); reads meanwhile see them.
    class Batch
    {
      public:
        explicit Batch(Settings& settings);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now (the outermost one saves); false when that save failed.
        bool finish();

      private:
        Settings* m_settings;
        bool m_ok = true;
        bool m_done = false;
        friend class Settings;
    };

    // True once a write has failed. The first failure also emits saveFailed().
    bool hasSaveFailed() const { return m_saveFailed; }
    // How many times the file has been written (tests and diagnostics).
    int saveCount() const { return m_saveCount; }

    // Temporary files "<settings file name>.XXXXXX" (six random letters and digits) that an
    // interrupted save left beside iniPath and that are older than maxAgeSeconds are removed. Only
    // regular files of exactly that pattern, with both upper- and lower-case letters as random
    // names have, are touched. Returns the number removed.
    static int RemoveStaleTemporaries(const QString& iniPath, qint64 maxAgeSeconds);

  signals:
    // The settings could not be saved to path (emitted once, at the first failed write).
    void saveFailed(const QString& path);

  public:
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

    // Own stations: sections "vlastni1" to "vlastni4" (index 0 to 3), keys "nazev", "adresa",
    // "sirka", "delka", "vyska", "aladin", "predpoved", all empty by default. A section without a
    // usable address is no station; see OwnStationFromStored for the other values.
    static QString ownStationSection(int index);
    std::optional<OwnStation> ownStation(int index) const;
    // The stations there are, with their index, in index order.
    QList<std::pair<int, OwnStation>> ownStations() const;
    // Writes every key of the section in one write. False for an index outside 0..3, a station
    // whose address OwnStationAddressProblem refuses, or a failed write. The name is stored cleaned.
    bool setOwnStation(int index, const OwnStation& station);
    // Removes the section. A preset file that still holds the station gets an empty address over it.
    bool removeOwnStation(int index);

  private:
    struct Change
    {
        QString section;
        QString key; // empty: the whole section goes
        QString value;
    };
    std::optional<QString> stored(const QString& section, const QString& key) const;
    bool write(const QList<Change>& changes);
    bool save(const QList<Change>& changes);
    void reportFailure();

    QString m_path;
    QString m_presetPath;
    QList<Change> m_pending; // writes of the running batch
    int m_batchDepth = 0;
    bool m_batchFailed = false;
    bool m_saveFailed = false;
    int m_saveCount = 0;
};
