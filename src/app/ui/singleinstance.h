#pragma once
// One running widget per settings file. The first start takes a lock file and listens on a local
// socket, both named from a hash of the settings file's path and kept in the user's own runtime
// folder (not a shared temporary folder where another user could take the name first). A later
// start that finds the lock taken asks the running widget to show its main window and ends without
// touching any file. The lock decides alone: a start that could not take it never becomes the
// running widget, however the socket behaves, so starts that race leave exactly one widget, with
// two exceptions that would otherwise block every start: when no lock can be made at all (a
// read-only or full runtime folder) a start asks the socket and runs if nobody answers; and a lock
// that cannot be read or names another host is moved aside and taken over once nobody answers.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class SingleInstance : public QObject
{
    Q_OBJECT
  public:
    // The socket and lock name for a settings file: the same for one file however its path is
    // written, different for different files.
    static QString serverName(const QString& settingsPath);
    // The per-user folder that holds the lock file and (on Unix) the socket.
    static QString runtimeFolder();

    explicit SingleInstance(const QString& settingsPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Looks for a running instance, from the event loop. Emits exactly one of primary() (none was
    // running: this one holds the lock and listens) or secondary() (another holds the lock; it was
    // asked to show itself if it answered within a few seconds).
    void claim();

    // Tests point the lock and the socket at a folder of their own (empty: the real one).
    static void setRuntimeFolderForTests(const QString& folder);
    // The same for the lock file alone (a lock that cannot be made while the socket works).
    static void setLockFolderForTests(const QString& folder);

    // Where the lock file and the socket are (for tests).
    QString lockFilePath() const;
    QString socketName() const { return m_socket; }

  signals:
    void primary();
    void secondary();
    // A later start asked this (primary) instance to show its main window.
    void showRequested();
    // Became primary with neither a lock nor a listening socket in folder: a later start cannot
    // find this one. Emitted at most once, right before primary().
    void cannotPreventSecond(const QString& folder);

  private:
    void becomePrimary();
    void askRunningInstance();
    void decideSecondary();
    void nobodyAnswered();

    QString m_name;
    QString m_socket;
    std::unique_ptr<QLockFile> m_lock;
    QLocalSocket* m_probe = nullptr;
    QLocalServer* m_server = nullptr;
    int m_attempts = 0;
    bool m_decided = false;
    bool m_lockMissing = false; // no lock could be made in the runtime folder
};
