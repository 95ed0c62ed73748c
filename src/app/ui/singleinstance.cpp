#include "app/ui/singleinstance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray kShowRequest = "show\n";
}

QString SingleInstance::serverName(const QString& settingsPath)
{
    QString path = QFileInfo(settingsPath).absoluteFilePath();
#ifdef Q_OS_WIN
    path = path.toLower(); // one file, whatever the letter case of its path
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("vetrnik-") + QString::fromLatin1(hash.left(24));
}

SingleInstance::SingleInstance(const QString& settingsPath, QObject* parent)
    : QObject(parent), m_name(serverName(settingsPath))
{
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::claim()
{
    if (m_probe || m_server)
        return;
    m_probe = new QLocalSocket(this);
    connect(m_probe, &QLocalSocket::connected, this, [this] {
        m_probe->write(kShowRequest);
        m_probe->disconnectFromServer(); // writes what is pending first
    });
    connect(m_probe, &QLocalSocket::disconnected, this, [this] {
        if (m_decided)
            return;
        m_decided = true;
        emit secondary();
    });
    connect(m_probe, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (m_decided || m_probe->state() == QLocalSocket::ConnectedState)
            return;
        becomePrimary();
    });
    m_probe->connectToServer(m_name);
}

void SingleInstance::becomePrimary()
{
    m_decided = true;
    m_probe->deleteLater();
    m_probe = nullptr;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Nobody answered, so a name left behind by a crashed run is stale: take it over.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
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
