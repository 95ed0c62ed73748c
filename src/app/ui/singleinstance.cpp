#include "app/ui/singleinstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace {
const QByteArray kShowRequest = "show\n";
// A start that finds the lock taken tries this often to reach the running widget (which may be
// between taking the lock and listening) before it ends anyway.
constexpr int kConnectAttempts = 30;
constexpr int kConnectRetryMs = 100;

// Whether a lock's host name is this machine, as QLockFile names it: on Windows by the computer's
// NetBIOS name (COMPUTERNAME, upper case, "VM"), which is not the DNS host name QSysInfo gives
// ("vm"); elsewhere by the host name.
bool IsThisHost(const QString& lockHost)
{
#ifdef Q_OS_WIN
    const QString computer = qEnvironmentVariable("COMPUTERNAME");
    return lockHost.compare(computer, Qt::CaseInsensitive) == 0 ||
           lockHost.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
#else
    return lockHost == QSysInfo::machineHostName();
#endif
}
} // namespace

QString SingleInstance::serverName(const QString& settingsPath)
{
    QString path = QDir::cleanPath(QFileInfo(settingsPath).absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toLower(); // one file, whatever the letter case of its path
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("vetrnik-") + QString::fromLatin1(hash.left(24));
}

namespace {
QString g_runtimeFolderOverride;
QString g_lockFolderOverride;
} // namespace

void SingleInstance::setRuntimeFolderForTests(const QString& folder)
{
    g_runtimeFolderOverride = folder;
}

void SingleInstance::setLockFolderForTests(const QString& folder)
{
    g_lockFolderOverride = folder;
}

QString SingleInstance::runtimeFolder()
{
    if (!g_runtimeFolderOverride.isEmpty())
        return g_runtimeFolderOverride;
    // On Unix $XDG_RUNTIME_DIR (or a 0700 folder Qt makes and checks for the user; Qt gives none
    // when someone else owns it); never the shared temporary folder itself.
    static const QString folder = [] {
#ifdef Q_OS_WIN
        // Windows has no runtime folder of its own (Qt gives the home folder): the local app data.
        QString f;
#else
        QString f = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
        if (f.isEmpty())
            f = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

SingleInstance::SingleInstance(const QString& settingsPath, QObject* parent)
    : QObject(parent), m_name(serverName(settingsPath))
{
#ifdef Q_OS_WIN
    // A pipe name; the runtime folder's hash makes it the user's own.
    m_socket = m_name + QLatin1Char('-') +
               QString::fromLatin1(
                   QCryptographicHash::hash(runtimeFolder().toLower().toUtf8(), QCryptographicHash::Sha256)
                       .toHex()
                       .left(12));
#else
    // A full path: the socket file lives in the user's own runtime folder.
    m_socket = QDir(runtimeFolder()).filePath(m_name);
#endif
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() const
{
    const QString folder = g_lockFolderOverride.isEmpty() ? runtimeFolder() : g_lockFolderOverride;
    return QDir(folder).filePath(m_name + QStringLiteral(".lock"));
}

void SingleInstance::claim()
{
    if (m_lock || m_probe || m_server)
        return;
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Held for as long as the widget runs: never stale by age, only when its process is gone.
    m_lock->setStaleLockTime(0);
    QTimer::singleShot(0, this, [this] {
        if (m_lock->tryLock(0)) {
            becomePrimary();
            return;
        }
        // Taken by another start, or no lock can be made here at all (a read-only or full runtime
        // folder): either way a running widget may answer on the socket, and then this start ends.
        m_lockMissing = m_lock->error() != QLockFile::LockFailedError;
        if (m_lockMissing)
            m_lock.reset();
        askRunningInstance();
    });
}

void SingleInstance::askRunningInstance()
{
    m_probe = new QLocalSocket(this);
    connect(m_probe, &QLocalSocket::connected, this, [this] {
        m_probe->write(kShowRequest);
        m_probe->disconnectFromServer(); // writes what is pending first
    });
    connect(m_probe, &QLocalSocket::disconnected, this, [this] { decideSecondary(); });
    connect(m_probe, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (m_decided || m_probe->state() == QLocalSocket::ConnectedState)
            return;
        if (++m_attempts >= kConnectAttempts) {
            nobodyAnswered();
            return;
        }
        QTimer::singleShot(kConnectRetryMs, this, [this] {
            if (!m_decided)
                m_probe->connectToServer(m_socket);
        });
    });
    m_probe->connectToServer(m_socket);
}

void SingleInstance::nobodyAnswered()
{
    if (m_decided)
        return;
    if (m_lockMissing) {
        // No lock here and no widget on the socket: run, unprotected.
        becomePrimary();
        return;
    }
    // The lock is taken and nobody answers. A lock that names a live process of this host is a
    // widget that has not listened yet (or whose socket went away): end, as before. A lock that
    // cannot be read (a folder, an empty or damaged file) or names another host would block every
    // start for good: it is stale, moved aside and taken over.
    qint64 pid = 0;
    QString host, application;
    const bool readable = m_lock->getLockInfo(&pid, &host, &application);
    if (readable && pid > 0 && IsThisHost(host)) {
        decideSecondary();
        return;
    }
    const QString path = lockFilePath();
    const QString aside = path + QStringLiteral(".stale-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!QFile::rename(path, aside)) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        m_lockMissing = true;
    }
    if (m_probe)
        m_probe->abort();
    becomePrimary();
}

void SingleInstance::decideSecondary()
{
    if (m_decided)
        return;
    m_decided = true;
    emit secondary();
}

void SingleInstance::becomePrimary()
{
    m_decided = true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, this is the only instance: a socket file left by a run that was killed is
    // stale and may go. Without the lock, another's socket is left alone.
    if (m_lock)
        QLocalServer::removeServer(m_socket);
    const bool listening = m_server->listen(m_socket);
    // Without the lock a second widget can only be kept off by the socket, and without both not at
    // all: said once, naming the folder.
    if (!m_lock && !listening)
        emit cannotPreventSecond(runtimeFolder());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("show"))
                    emit showRequested();
            });
        }
    });
    emit primary();
}
