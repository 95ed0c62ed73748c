#include "app/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char* const EntryName = "org.example.Vetrnik.desktop";

#ifdef Q_OS_WIN
const char* const RunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const RunValue = "Vetrnik";

// The Run key's value: the program in double quotes, then its arguments.
QString runCommand(const QString& program, const QStringList& arguments)
{
    QString command = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    for (const QString& a : arguments)
        command += QStringLiteral(" \"") + a + QLatin1Char('"');
    return command;
}
#endif

QString quoted(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escapedPercent = argument;
    escapedPercent.replace(QLatin1Char('%'), QStringLiteral("%%"));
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

Autostart::Autostart(const QString& program, const QStringList& arguments)
    : m_program(program), m_arguments(arguments)
{
}

QString Autostart::entryPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("autostart/") + QLatin1String(EntryName));
}

QString Autostart::execLine(const QString& program, const QStringList& arguments)
{
    QStringList parts{quoted(program)};
    for (const QString& a : arguments)
        parts << quoted(a);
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
        .arg(execLine(m_program, m_arguments));
}

bool Autostart::isEnabled() const
{
#ifdef Q_OS_WIN
    QSettings run(QLatin1String(RunKey), QSettings::NativeFormat);
    return !run.value(QLatin1String(RunValue)).toString().isEmpty();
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
        run.setValue(QLatin1String(RunValue), runCommand(m_program, m_arguments));
    else
        run.remove(QLatin1String(RunValue));
    run.sync();
    return run.status() == QSettings::NoError && isEnabled() == on;
#else
    const QString path = entryPath();
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entryText().toUtf8());
    return file.commit();
#endif
}
