#pragma once
// A loopback port where nothing listens and nothing else can start listening while this object
// lives: the socket is bound to it without listening, so a connection there is refused at once.
// (A port merely freed could be taken meanwhile by another test's server.)
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

class RefusingPort
{
  public:
    RefusingPort() { m_bound = m_socket.bind(QHostAddress::LocalHost, 0); }
    bool isBound() const { return m_bound && m_socket.localPort() != 0; }
    quint16 port() const { return m_socket.localPort(); }
    QString httpUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

  private:
    QTcpSocket m_socket;
    bool m_bound = false;
};
