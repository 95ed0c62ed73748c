/*
 * Turns starting at login on and off by writing, deleting and reading back one entry in the
 * system: a desktop file, or a Run value on Windows. The profile's path decides both the entry's
 * name and its --settings argument, and isEnabled() and setEnabled() meet on the same entry
 * because both take its name from entryName(). The object holds no on/off state, only the program
 * and the profile path, from which the texts are built at each call.
 */
#include "app/autostart.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char* const EntryBaseName = "org.example.Vetrnik";

#ifdef Q_OS_WIN
const char* const RunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const RunValueBase = "Vetrnik";

// The Run key's value: the program in double quotes, then its arguments.
QString runCommand(const QString& program, const QStringList& arguments)
{
    QString command = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    for (const QString& a : arguments)
        command += QStringLiteral(" \"") + a + QLatin1Char('"');
    return command;
}
#endif

// Quotes one argument for an Exec line: percent signs are doubled first, quoted or not, then an
// argument with a reserved character is wrapped and four kinds of character inside it get a
// backslash. 50%.ini becomes 50%%.ini without quotes; a$b becomes "a\$b" with them.
QString quoted(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escapedPercent = argument;
    escapedPercent.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument must become a pair of quotes, or it would vanish between the spaces of the
    // joined line.
    bool needsQuotes = escapedPercent.isEmpty();
    for (QChar c : escapedPercent)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return escapedPercent;
    QString out = QStringLiteral("\"");
    for (QChar c : escapedPercent) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}
} // namespace

Autostart::Autostart(const QString& program, const QString& profileFile)
    : m_program(program), m_profileFile(profileFile)
{
}

QString Autostart::profileKey(const QString& profileFile)
{
    if (profileFile.isEmpty())
        return {};
    // Making the path absolute first gives a relative and an absolute spelling of one file the
    // same key. Another hash or length would rename the entries, and those already written would
    // no longer be found.
    const QByteArray path = QFileInfo(profileFile).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(8));
}

QStringList Autostart::arguments() const
{
    if (m_profileFile.isEmpty())
        return {};
    return {QStringLiteral("--settings"), QFileInfo(m_profileFile).absoluteFilePath()};
}

QString Autostart::entryName() const
{
    const QString key = profileKey(m_profileFile);
#ifdef Q_OS_WIN
    const QString base = QLatin1String(RunValueBase);
#else
    const QString base = QLatin1String(EntryBaseName);
#endif
    return key.isEmpty() ? base : base + QLatin1Char('-') + key;
}

QString Autostart::entryPath() const
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("autostart/") + entryName() + QStringLiteral(".desktop"));
}

QString Autostart::execLine(const QString& program, const QStringList& arguments)
{
    QStringList parts{quoted(program)};
    for (const QString& a : arguments)
        parts << quoted(a);
    // The arguments are quoted before the join, because the separating spaces must stay outside
    // the quotes. The second escaping comes last and turns the \$ made by quoted() into \\$.
    QString line = parts.join(QLatin1Char(' '));
    // A desktop entry's string values escape the backslash once more.
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return line;
}

QString Autostart::entryText() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vetrnik\n"
                          "Comment=Weather widget\n"
                          "Exec=%1\n"
                          "Icon=vetrnik\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execLine(m_program, arguments()));
}

bool Autostart::isEnabled() const
{
#ifdef Q_OS_WIN
    QSettings run(QLatin1String(RunKey), QSettings::NativeFormat);
    return !run.value(entryName()).toString().isEmpty();
#else
    // An entry the user switched off in the desktop's own settings says Hidden=true.
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = entry.read(64 * 1024);
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l == "Hidden=true" || l == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
#endif
}

bool Autostart::setEnabled(bool on)
{
#ifdef Q_OS_WIN
    QSettings run(QLatin1String(RunKey), QSettings::NativeFormat);
    if (on)
        run.setValue(entryName(), runCommand(m_program, arguments()));
    else
        run.remove(entryName());
    // sync() writes the change out before status() is asked; reading the entry back then confirms
    // that it took effect.
    run.sync();
    return run.status() == QSettings::NoError && isEnabled() == on;
#else
    const QString path = entryPath();
    // Removing an entry that does not exist counts as success.
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves the former entry whole; commit() also returns false when write() failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entryText().toUtf8());
    return file.commit();
#endif
}
