#pragma once
// The demo's servers: the stand-in program (vetrnik-standin, installed beside the widget or in
// ../libexec/vetrnik) started as a child on a free loopback port, plain HTTP only. It ends with the
// widget (and, on Linux, with the widget's process should that die first).
#include <QString>
#include <QUrl>
#include <memory>

class QProcess;

class DemoServers
{
  public:
    DemoServers();
    ~DemoServers();

    // Where the stand-in program is, or "" when it is not installed.
    static QString standinProgram();

    // Starts the stand-in and waits (at most timeoutMs) for the address it serves on. False with
    // errorText() when it is missing, does not start or does not say where it listens.
    bool start(int timeoutMs = 10000);
    QUrl url() const { return m_url; }
    QString errorText() const { return m_error; }

  private:
    std::unique_ptr<QProcess> m_process;
    QUrl m_url;
    QString m_error;
};

// The demo's title mark, appended by the platform to every window caption.
inline const QString DemoDisplayName = QStringLiteral("Vetrnik (ukázka)");
