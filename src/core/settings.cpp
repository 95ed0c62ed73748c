/*
 * Reads and writes the widget's settings in an ini file, with an optional read-only preset behind
 * it. A read looks at the writes still waiting in a batch, then at the user's file, then at the
 * preset, and finally falls back to a default. The files come through a process-wide cache that is
 * checked against the file's stamp on each read. A write loads the file afresh, applies its list
 * of changes and replaces the file in one step, so a list is stored whole or not at all. While a
 * Batch is open, writes only queue up, and the outermost one saves them together.
 */
#include "settings.h"

#include "core/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

namespace {
const QString kServers = QStringLiteral("servery");

// The document on disk. None when the file exists but cannot be read whole as a settings file (a
// folder in its place, no permission, more than IniDocument::MaxBytes): such a file is read as far
// as it can be but never written over. A missing file is an empty document.
std::optional<IniDocument> load(const QString& path, IniDocument* readable = nullptr)
{
    const QFileInfo info(path);
    // A dangling symbolic link does not "exist" but is still something in that place, so it goes
    // on to the next test and is refused instead of passing for an empty document.
    if (!info.exists() && !info.isSymLink())
        return IniDocument();
    // Only a regular file is opened: a FIFO or device in its place would block or never end.
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit is asked for, so that an oversized file can be told from one
    // that just fits.
    IniDocument doc = IniDocument::parse(file.read(IniDocument::MaxBytes + 1));
    // Copied out before the failure test below, because reads want whatever could be parsed even
    // when a save must not go ahead.
    if (readable)
        *readable = doc;
    if (doc.truncated() || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return doc;
}

// What reads see: the whole document, or what could be read of a damaged one. A file is parsed
// again only when it changed: its size, modification and status-change times and identity are
// compared on each read (a hand edit changes them; the widget's own save renames a new file in).
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    FileStamp s;
    s.exists = info.exists();
    // All missing files share this default stamp, so equal stamps alone don't prove there is a
    // file; readable() also tests exists.
    if (!s.exists)
        return s;
    s.size = info.size();
    s.modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    s.changed = info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch();
    return s;
}

struct CachedDocument
{
    FileStamp stamp;
    IniDocument document;
};

// Guards g_cache, which every Settings object in the process shares. It is not held while a file
// is parsed, so two threads may parse the same file at once; the later insert simply replaces the
// earlier.
QMutex g_cacheMutex;
QHash<QString, CachedDocument> g_cache;

IniDocument readable(const QString& path)
{
    const FileStamp stamp = stampOf(path);
    {
        QMutexLocker lock(&g_cacheMutex);
        const auto it = g_cache.constFind(path);
        if (it != g_cache.constEnd() && it->stamp == stamp && stamp.exists)
            return it->document;
    }
    IniDocument partial;
    IniDocument doc = [&] {
        if (std::optional<IniDocument> whole = load(path, &partial))
            return *whole;
        // Stays an empty document when the file could not even be opened.
        return partial;
    }();
    // Cached only when the file did not change while it was read.
    if (stamp.exists && stampOf(path) == stamp) {
        QMutexLocker lock(&g_cacheMutex);
        // A plain cap instead of an eviction order: dropping everything costs no more than parsing
        // the files again.
        if (g_cache.size() > 16)
            g_cache.clear();
        g_cache.insert(path, CachedDocument{stamp, doc});
    }
    return doc;
}

// save() calls this because a rewrite of equal size within one tick of the file clock could leave
// the stamp unchanged, and reads would then keep returning the old document.
void forget(const QString& path)
{
    QMutexLocker lock(&g_cacheMutex);
    g_cache.remove(path);
}

} // namespace

Settings::Settings(const QString& iniPath, const QString& presetPath, QObject* parent)
    : QObject(parent), m_path(iniPath), m_presetPath(presetPath)
{
    // A save interrupted by a kill leaves its temporary file; one older than a day is surely no
    // save in progress (another widget on the same file would be a second instance).
    RemoveStaleTemporaries(m_path, 24 * 3600);
}

Settings::~Settings() = default;

QString Settings::path() const
{
    return m_path;
}

int Settings::RemoveStaleTemporaries(const QString& iniPath, qint64 maxAgeSeconds)
{
    const QFileInfo ini(iniPath);
    const QDir folder = ini.absoluteDir();
    // The wildcard listing below accepts any six characters; this pattern narrows them to letters
    // and digits. The file name is escaped because its dot would otherwise match any character.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(ini.fileName()) +
                                     QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    const QStringList names = folder.entryList({ini.fileName() + QStringLiteral(".??????")},
                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QString& name : names) {
        // Random names mix upper- and lower-case letters; a user's "vetrnik.ini.backup" does not.
        const QString suffix = name.right(6);
        // A suffix equal to its own lower- or upper-case form lacks one of the two cases. "aB3xYz"
        // passes, while "backup" and "123456" are left alone.
        if (!pattern.match(name).hasMatch() || suffix.toLower() == suffix || suffix.toUpper() == suffix)
            continue;
        const QFileInfo info(folder.filePath(name));
        if (!info.isFile() || info.isSymLink())
            continue;
        const QDateTime modified = info.lastModified().toUTC();
        // A modification time in the future gives a negative age, so such a file is kept.
        if (!modified.isValid() || modified.secsTo(now) < maxAgeSeconds)
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

std::optional<QString> Settings::stored(const QString& section, const QString& key) const
{
    // The last pending write of the key wins.
    for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
        const Change& c = m_pending.at(i);
        if (c.section.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // The search ends here without asking the file, which still holds the section until the
        // batch is saved. Keys written after the removal were already met, since the scan runs
        // from newest to oldest.
        if (c.key.isEmpty())
            return std::nullopt; // the section was removed
        if (c.key.compare(key, Qt::CaseInsensitive) == 0)
            return IniDocument::storableValue(c.value);
    }
    // The preset is consulted key by key, only for keys the user's file lacks. A key found with an
    // empty value counts as found and hides the preset's.
    if (std::optional<QString> v = readable(m_path).value(section, key))
        return v;
    if (!m_presetPath.isEmpty())
        return readable(m_presetPath).value(section, key);
    return std::nullopt;
}

int Settings::readInt(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> v = stored(section, key);
    if (!v)
        return defaultValue;
    bool ok = false;
    const int value = v->trimmed().toInt(&ok, 10);
    // Text that is no whole decimal number, such as "12px", or one too large for int gives the
    // default, just as a missing key does. Base 10 is explicit, so "010" reads as 10.
    return ok ? value : defaultValue;
}

bool Settings::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const std::optional<QString> v = stored(section, key);
    if (!v)
        return defaultValue;
    bool ok = false;
    const int value = v->trimmed().toInt(&ok, 10);
    // Any number but 0 is true. Words such as "true" are no number and give the default.
    return ok ? value != 0 : defaultValue;
}

QString Settings::readText(const QString& section, const QString& key, const QString& defaultValue) const
{
    return stored(section, key).value_or(defaultValue);
}

// Emits saveFailed once: while m_saveFailed is set, further failures show only in the return
// values of write() and Batch::finish().
void Settings::reportFailure()
{
    if (m_saveFailed)
        return;
    m_saveFailed = true;
    emit saveFailed(m_path);
}

bool Settings::save(const QList<Change>& changes)
{
    // Loaded from disk, not taken from the cache, so that hand edits made meanwhile are kept and a
    // file that cannot be read whole is not replaced by its readable part.
    std::optional<IniDocument> doc = load(m_path);
    if (!doc)
        return false;
    // Applied in list order: removing a section and then setting a key in it leaves the section
    // with just that key. A refused value returns before the file is touched.
    for (const Change& c : changes) {
        if (c.key.isEmpty())
            doc->removeSection(c.section);
        else if (!doc->setValue(c.section, c.key, c.value))
            return false;
    }
    const QByteArray bytes = doc->serialize();
    forget(m_path); // whatever happens next, the next read looks at the file again
    // QSaveFile writes to a temporary file beside the target and renames it on commit(), so the
    // old settings stay in place until the new ones are complete.
    QSaveFile file(m_path);
    // Unbuffered, so that a full disk shows in write() rather than in a flush that commit() ignores.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // After cancelWriting(), commit() discards the temporary file and leaves the existing
        // settings as they were.
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit())
        return false;
    ++m_saveCount;
    return true;
}

bool Settings::write(const QList<Change>& changes)
{
    for (const Change& c : changes) {
        // Names are checked before anything is queued or saved, so one bad name refuses the whole
        // list, without the failure signal. An empty key is let through because it stands for
        // removing the section.
        if (!IniDocument::isWritableName(c.section) || (!c.key.isEmpty() && !IniDocument::isWritableName(c.key)))
            return false;
    }
    if (m_batchDepth > 0) {
        m_pending += changes;
        // True means only that the changes are queued. Whether they reach the disk is known when
        // the outermost Batch finishes.
        return true;
    }
    if (save(changes))
        return true;
    reportFailure();
    return false;
}

// Batches may nest; the depth counts those still open. The Settings object must outlive the batch,
// which keeps a pointer to it.
Settings::Batch::Batch(Settings& settings) : m_settings(&settings)
{
    ++m_settings->m_batchDepth;
}

Settings::Batch::~Batch()
{
    finish();
}

bool Settings::Batch::finish()
{
    // A second call returns the first result, so the destructor can follow an explicit finish()
    // without lowering the depth twice.
    if (m_done)
        return m_ok;
    m_done = true;
    Settings& s = *m_settings;
    // An inner batch leaves its changes to the outer one, so its result says nothing about the
    // disk.
    if (--s.m_batchDepth > 0)
        return m_ok;
    // The queue is emptied before saving. Reads from then on see the file, and changes whose save
    // fails are dropped rather than retried with the next batch.
    const QList<Change> changes = std::exchange(s.m_pending, {});
    if (!changes.isEmpty() && !s.save(changes)) {
        m_ok = false;
        s.reportFailure();
    }
    return m_ok;
}

bool Settings::writeInt(const QString& section, const QString& key, int value)
{
    return write({{section, key, QString::number(value)}});
}

bool Settings::writeBool(const QString& section, const QString& key, bool value)
{
    return write({{section, key, value ? QStringLiteral("1") : QStringLiteral("0")}});
}

bool Settings::writeText(const QString& section, const QString& key, const QString& value)
{
    return write({{section, key, value}});
}

int Settings::selectedStation() const
{
    // Own stations share this number: slot 2 is stored as OwnStationFirstIndex + 2. It is returned
    // as it stands in the file, with no range check here.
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

// The section's longKeys picks between two sets of key names, Left/Top/width/height and x/y/w/h.
// The setters below must pick the same way, or a saved position would not be found again. Without
// hasSize, width and height keep the defaults of StoredGeometry.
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
    // Both keys in one write: a position is never stored half.
    return write({{section, s.longKeys ? QStringLiteral("Left") : QStringLiteral("x"), QString::number(left)},
                  {section, s.longKeys ? QStringLiteral("Top") : QStringLiteral("y"), QString::number(top)}});
}

bool Settings::setGeometry(const GeometrySection& s, const StoredGeometry& g)
{
    const QString section = QString::fromLatin1(s.section);
    QList<Change> changes{
        {section, s.longKeys ? QStringLiteral("Left") : QStringLiteral("x"), QString::number(g.left)},
        {section, s.longKeys ? QStringLiteral("Top") : QStringLiteral("y"), QString::number(g.top)}};
    if (s.hasSize) {
        changes.append(
            {section, s.longKeys ? QStringLiteral("width") : QStringLiteral("w"), QString::number(g.width)});
        changes.append({section, s.longKeys ? QStringLiteral("height") : QStringLiteral("h"),
                        QString::number(g.height)});
    }
    // One write: all keys of the section, or (when the file cannot be written) none of them.
    return write(changes);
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
    // Reached only by a value outside the enum.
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
    // A blank entry counts as none, so clearing the field brings the default host back.
    return v.isEmpty() ? defaultServerHost(server) : v;
}

bool Settings::setServerHost(Server server, const QString& value)
{
    return writeText(kServers, serverKey(server), value);
}

QUrl Settings::serverUrl(Server server, Scheme scheme, const QString& path) const
{
    // A scheme inside the host setting beats the one passed in. The built-in default carries http,
    // so with it even a request made with Scheme::Https goes out over http.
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

namespace {
// These keys are the file format: renaming one would orphan what users have already stored under
// it.
const QString kOwnName = QStringLiteral("nazev");
const QString kOwnAddress = QStringLiteral("adresa");
const QString kOwnLatitude = QStringLiteral("sirka");
const QString kOwnLongitude = QStringLiteral("delka");
const QString kOwnAltitude = QStringLiteral("vyska");
const QString kOwnAladin = QStringLiteral("aladin");
const QString kOwnForecast = QStringLiteral("predpoved");

// Takes a slot, 0 to OwnStationCount - 1, unlike IsOwnStationIndex in ownstation.h, which differs
// only in its first letter and takes a station index. Passing a station index to the methods below
// would be refused or hit the wrong slot; OwnSlotOfStation converts.
bool isOwnStationIndex(int index)
{
    return index >= 0 && index < OwnStationCount;
}
} // namespace

QString Settings::ownStationSection(int index)
{
    // Slots count from 0 and sections from 1: slot 0 is "vlastni1".
    return QStringLiteral("vlastni%1").arg(index + 1);
}

std::optional<OwnStation> Settings::ownStation(int index) const
{
    if (!isOwnStationIndex(index))
        return std::nullopt;
    const QString section = ownStationSection(index);
    OwnStationText text;
    text.address = readText(section, kOwnAddress);
    // The address decides whether a slot is in use. A blank one means a free slot, whatever the
    // other keys hold; removeOwnStation() relies on this.
    if (text.address.trimmed().isEmpty())
        return std::nullopt;
    text.name = readText(section, kOwnName);
    text.latitude = readText(section, kOwnLatitude);
    text.longitude = readText(section, kOwnLongitude);
    text.altitude = readText(section, kOwnAltitude);
    text.aladin = readText(section, kOwnAladin);
    text.forecastPlace = readText(section, kOwnForecast);
    return OwnStationFromStored(text);
}

QList<std::pair<int, OwnStation>> Settings::ownStations() const
{
    QList<std::pair<int, OwnStation>> stations;
    for (int i = 0; i < OwnStationCount; ++i) {
        // Free slots are skipped, so the slot number travels with each station: with slots 0 and 2
        // in use the list holds pairs numbered 0 and 2, and a position in the list is not a slot.
        if (std::optional<OwnStation> s = ownStation(i))
            stations.append({i, *s});
    }
    return stations;
}

bool Settings::setOwnStation(int index, const OwnStation& station)
{
    // A wrong slot or an unusable address is refused before any write, so false here comes without
    // the failure signal.
    if (!isOwnStationIndex(index) || !OwnStationAddressProblem(station.address).isEmpty())
        return false;
    OwnStation kept = station;
    kept.name = CleanOwnStationName(station.name);
    const OwnStationText text = OwnStationToText(kept);
    const QString section = ownStationSection(index);
    // All seven keys go out in one write, including those of unset values, so that nothing of a
    // station stored earlier in this slot survives beside the new one.
    return write({{section, kOwnName, text.name},
                  {section, kOwnAddress, text.address},
                  {section, kOwnLatitude, text.latitude},
                  {section, kOwnLongitude, text.longitude},
                  {section, kOwnAltitude, text.altitude},
                  {section, kOwnAladin, text.aladin},
                  {section, kOwnForecast, text.forecastPlace}});
}

bool Settings::removeOwnStation(int index)
{
    if (!isOwnStationIndex(index))
        return false;
    const QString section = ownStationSection(index);
    QList<Change> changes{{section, QString(), QString()}};
    // With the section gone from the user's file, a station the preset defines in the same slot
    // would show through again. An empty address hides it, since ownStation() takes that as a free
    // slot. It has to follow the removal in the list, or it would be removed too.
    if (!m_presetPath.isEmpty() && readable(m_presetPath).value(section, kOwnAddress))
        changes.append({section, kOwnAddress, QString()});
    return write(changes);
}
