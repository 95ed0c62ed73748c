#pragma once
// A loopback HTTP server for the bytes the stand-in does not make (hostile pictures, feeds with
// markup in their fields): each path set here answers 200 with its body, every other path 404.
// One request per connection. Listens on 127.0.0.1 only.
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class BodyServer : public QObject
{
  public:
    BodyServer()
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool isListening() const { return m_listening; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void setBody(const QString& path, const QByteArray& body) { m_bodies.insert(path, body); }
    QStringList log; // decoded paths, in arrival order

  private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            if (request.size() > 64 * 1024) {
                socket->abort();
                return;
            }
            socket->setProperty("request", request);
            if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() >= 2 ? QUrl(QString::fromLatin1(words[1])).path() : QString();
            log.append(path);
            const auto it = m_bodies.constFind(path);
            const QByteArray body = it != m_bodies.constEnd() ? *it : QByteArray();
            const QByteArray status = it != m_bodies.constEnd() ? "200 OK" : "404 Not Found";
            socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    bool m_listening = false;
    QHash<QString, QByteArray> m_bodies;
};
