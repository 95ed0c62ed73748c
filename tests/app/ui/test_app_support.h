#pragma once
// A widget shell wired to an in-process stand-in on a loopback port, with a scratch settings file
// and a fixed clock, for the shell's tests.
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/ui/appshell.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "core/clock.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "observations/feed.h"
#include "standinrig.h"
#include "weather.h"
#include "widgets/resources.h"

inline const QStringList kFeedPaths = {QStringLiteral("/realtime.txt"), QStringLiteral("/realtov.txt"),
                                       QStringLiteral("/realtd.txt"), QStringLiteral("/realtr.txt"),
                                       QStringLiteral("/realtj.txt")};

// The feed paths of a request log, in order.
inline QStringList FeedRequests(const QStringList& log)
{
    QStringList feeds;
    for (const QString& p : log)
        if (kFeedPaths.contains(p))
            feeds.append(p);
    return feeds;
}

// What the stand-in serves for station at the fixed moment, parsed.
inline FeedReading ServedReading(int station, const QDateTime& moment)
{
    const QString line = QString::fromLatin1(standin::FeedLine(station, moment)).trimmed();
    return ParseFeedLine(line, station).reading;
}

struct ShellRig : StandinRig
{
    std::unique_ptr<WebAccess> web;
    QPointer<LoadingWindow> loading;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<SettingsWindow> settingsWindow;
    std::unique_ptr<AppShell> shell;
    QList<QUrl> opened;

    // prepare runs on the settings file before the shell reads it.
    explicit ShellRig(const std::function<void(Settings&)>& prepare = {}) : StandinRig(prepare)
    {
        requireStarted();
        InitVetrnikResources();
        web = std::make_unique<WebAccess>();
        loading = new LoadingWindow;
        main = std::make_unique<MainWindow>();
        settingsWindow = std::make_unique<SettingsWindow>();
        shell = std::make_unique<AppShell>(*main, *loading, *settingsWindow, *settings, *web);
        shell->setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    ~ShellRig()
    {
        shell.reset();
        settingsWindow.reset();
        main.reset();
        delete loading.data();
    }

    // Runs the start-up to its end.
    bool start()
    {
        QSignalSpy started(shell.get(), &AppShell::started);
        shell->start();
        return started.wait(30000) || started.count() == 1;
    }
    bool minuteRefresh()
    {
        QSignalSpy done(shell.get(), &AppShell::minuteRefreshDone);
        shell->minuteRefresh();
        return done.wait(30000) || done.count() == 1;
    }
    bool switchStation(int station)
    {
        QSignalSpy done(shell.get(), &AppShell::stationSwitched);
        shell->SwitchStation(station);
        return done.wait(30000) || done.count() == 1;
    }
    const MainWindow::Controls& c() const { return main->controls(); }
};
