#pragma once
// The ground most UI tests stand on: a scratch folder (the downloads go there), the stand-in on a
// loopback port, and a settings file in the folder whose server hosts point at the stand-in.
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>

#include "core/settings.h"
#include "standinserver.h"
#include "testsupport.h"

inline const QList<Server> AllServers = {Server::Data, Server::Chmu, Server::MapPortal,
                                         Server::ForecastService};

struct StandinRig
{
    ScratchFolder scratch;
    StandinServer server;
    bool started = false;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    // Open on ini from the start. A rig whose program opens the file itself closes it first
    // (closeSettings), so that only one Settings object has the file.
    std::unique_ptr<Settings> settings;

    // hosts: the servers sent to the stand-in; the others keep their defaults. prepare runs on the
    // settings after the hosts are written, before anything else reads the file.
    // A request of the test's own to the stand-in, asked now: it is answered only after the event
    // loop has gone round many times, so whatever the program had queued before has had its turn
    // (the positive event a test waits for where something must not happen). The stand-in logs it
    // as ProbePath. False when no answer came within timeoutMs.
    static inline const QString ProbePath = QStringLiteral("/zkouska-konce.txt");
    bool probe(int timeoutMs = 30000)
    {
        QNetworkAccessManager access;
        std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(server.httpUrl().resolved(QUrl(ProbePath)))));
        return QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs);
    }

    explicit StandinRig(const std::function<void(Settings&)>& prepare = {},
                        const QList<Server>& hosts = AllServers)
    {
        started = server.start(0, -1);
        if (!started)
            qWarning("the stand-in did not start on a loopback port");
        settings = std::make_unique<Settings>(ini);
        for (Server s : hosts)
            settings->setServerHost(s, server.httpUrl().toString());
        if (prepare)
            prepare(*settings);
    }

    // For rigs built where no check can fail the test (a constructor): ends the test program.
    void requireStarted() const
    {
        if (!started)
            qFatal("stand-in did not start");
    }

    // Closes the settings, with every write on disk, and gives the file's path.
    const QString& closeSettings()
    {
        settings.reset();
        return ini;
    }
};
