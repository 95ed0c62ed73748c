#pragma once
// One running widget per settings file. The first start listens on a local socket named from a
// hash of the settings file's path; a second start finds it, asks it to show its main window and
// ends without touching any file.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject
{
    Q_OBJECT
  public:
    static QString serverName(const QString& settingsPath);

    explicit SingleInstance(const QString& settingsPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Looks for a running instance, from the event loop. Emits exactly one of primary() (none was
    // running: this one now listens) or secondary() (the running one was asked to show itself).
    void claim();

  signals:
    void primary();
    void secondary();
    // A later start asked this (primary) instance to show its main window.
    void showRequested();

  private:
    void becomePrimary();
    QString m_name;
    QLocalSocket* m_probe = nullptr;
    QLocalServer* m_server = nullptr;
    bool m_decided = false;
};
