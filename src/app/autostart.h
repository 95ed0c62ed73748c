#pragma once
// Start at login, kept by the system itself so that it cannot drift from what the system does:
// on Linux an XDG autostart entry ($XDG_CONFIG_HOME/autostart/org.example.Vetrnik.desktop), on
// Windows the per-user Run key (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run).
// Each settings file (profile) has an entry of its own: the default file the plain name, any other
// file a name with a key made from the file's absolute path ("org.example.Vetrnik-1a2b3c4d.desktop",
// Run value "Vetrnik-1a2b3c4d") and "--settings FILE" on its command line, so that two profiles
// never see or remove each other's entry. Pure QtCore: no windows here.
#include <QString>
#include <QStringList>

class Autostart
{
  public:
    // program: the executable to start (absolute path); profileFile: the settings file of the
    // profile, empty for the default one.
    explicit Autostart(const QString& program, const QString& profileFile = {});

    // Whether the system starts the program at login, read from the system each time.
    bool isEnabled() const;
    // Writes or removes the entry. False when the system refused the change.
    bool setEnabled(bool on);

    // Linux: the autostart entry's path.
    QString entryPath() const;
    // The entry's name without ".desktop" (Linux) and the Run key's value name (Windows).
    QString entryName() const;
    // The key of a profile's entry name: 8 hex digits of the SHA-1 of the file's absolute path;
    // empty for the default profile.
    static QString profileKey(const QString& profileFile);
    // The arguments of the entry's command line.
    QStringList arguments() const;
    // Linux: the entry's text.
    QString entryText() const;
    // The command line as a desktop entry's Exec key wants it: each argument that needs it quoted
    // in double quotes, with '"', '`', '$' and '\' escaped, and '%' doubled.
    static QString execLine(const QString& program, const QStringList& arguments);

  private:
    QString m_program;
    QString m_profileFile;
};
