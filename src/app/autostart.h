#pragma once
// Start at login, kept by the system itself so that it cannot drift from what the system does:
// on Linux an XDG autostart entry ($XDG_CONFIG_HOME/autostart/org.example.Vetrnik.desktop), on
// Windows the per-user Run key (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run).
// Pure QtCore: no windows here.
#include <QString>
#include <QStringList>

class Autostart
{
  public:
    // program: the executable to start (absolute path); arguments: given to it as they are.
    explicit Autostart(const QString& program, const QStringList& arguments = {});

    // Whether the system starts the program at login, read from the system each time.
    bool isEnabled() const;
    // Writes or removes the entry. False when the system refused the change.
    bool setEnabled(bool on);

    // Linux: the autostart entry's path.
    static QString entryPath();
    // Linux: the entry's text.
    QString entryText() const;
    // The command line as a desktop entry's Exec key wants it: each argument that needs it quoted
    // in double quotes, with '"', '`', '$' and '\' escaped, and '%' doubled.
    static QString execLine(const QString& program, const QStringList& arguments);

  private:
    QString m_program;
    QStringList m_arguments;
};
