#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/commandline.h"
#include "app/ui/demoservers.h"
#include "app/ui/singleinstance.h"
#include "app/ui/vetrnikapp.h"
#include "core/logging.h"
#include "core/paths.h"
#include "core/processend.h"
#include "core/settings.h"

namespace {
// Prints the command line's answer; the exit code that goes with it.
int answer(const CommandLine& line)
{
    const bool error = line.action == CommandLine::Action::Error;
    std::fputs(line.text.toLocal8Bit().constData(), error ? stderr : stdout);
    return error ? 2 : 0;
}

// The widget's run once the application object exists; everything it made (the widget, the
// single-instance lock, the demo's servers and scratch folder) is gone when it returns.
int Run(QApplication& app);
} // namespace

int main(int argc, char* argv[])
{
    // --help, --version and a wrong option answer without a display. Qt's own options (single dash,
    // whole words: -platform, -style ...) are not known here: a command line with one of them is
    // judged again once QApplication has taken them out.
    QStringList rawArguments;
    bool qtOptions = false;
    for (int i = 0; i < argc; ++i) {
        rawArguments << QString::fromLocal8Bit(argv[i]);
        const QString& a = rawArguments.last();
        qtOptions = qtOptions || (i > 0 && a.size() > 2 && a.startsWith(QLatin1Char('-')) &&
                                  !a.startsWith(QLatin1String("--")));
    }
    if (const CommandLine early = CommandLine::parse(rawArguments);
        early.action == CommandLine::Action::ShowHelp || early.action == CommandLine::Action::ShowVersion ||
        (early.action == CommandLine::Action::Error && !qtOptions))
        return answer(early);

    QApplication app(argc, argv);
    // Every setting is written and every file closed by now.
    return FinishProcess(Run(app));
}

namespace {
int Run(QApplication& app)
{
    const CommandLine line = CommandLine::parse(QCoreApplication::arguments());
    if (line.action != CommandLine::Action::Run)
        return answer(line);
    VetrnikApp::setUpApplication();

    QString settingsPath = AppPaths::settingsFile();
    // The demo: the stand-in servers as a child process and a scratch settings file pointed at
    // them, removed at the end; the user's own settings and downloads are never touched.
    DemoServers demoServers;
    QTemporaryDir demoFolder;
    if (line.demo) {
        if (!demoFolder.isValid() || !demoServers.start()) {
            const QString why = demoServers.errorText().isEmpty()
                                    ? QStringLiteral("Ukázku nelze spustit: chybí dočasná složka.")
                                    : demoServers.errorText();
            std::fputs(why.toLocal8Bit().constData(), stderr);
            std::fputs("\n", stderr);
            QMessageBox::warning(nullptr, DemoDisplayName, why);
            return 2;
        }
        settingsPath = demoFolder.filePath(QStringLiteral("vetrnik.ini"));
        AppPaths::setOverrideFolder(demoFolder.path());
        {
            Settings demoSettings(settingsPath);
            Settings::Batch batch(demoSettings);
            for (Server server : {Server::Data, Server::Chmu, Server::MapPortal, Server::ForecastService})
                demoSettings.setServerHost(server, demoServers.url().toString());
        }
        // Every window's caption says it is the demo.
        QGuiApplication::setApplicationDisplayName(DemoDisplayName);
    }
    if (!line.settingsFile.isEmpty()) {
        // A profile of its own: the given file, its downloads beside it, its own single instance.
        settingsPath = line.settingsFile;
        const QString folder = QFileInfo(settingsPath).absolutePath();
        QDir().mkpath(folder);
        AppPaths::setOverrideFolder(folder);
    }
    qCDebug(lcApp).noquote() << "settings file" << settingsPath << "downloads in" << AppPaths::dataFolder();
    SingleInstance instance(settingsPath);
    std::unique_ptr<VetrnikApp> widget;
    QObject::connect(&instance, &SingleInstance::secondary, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&instance, &SingleInstance::primary, &app, [&] {
        widget = std::make_unique<VetrnikApp>(settingsPath);
        widget->exitApplicationWhenFinished();
        widget->endWithTheSession();
        // Ending the session quits without closing the main window: the exit steps run all the same.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, widget.get(), &VetrnikApp::shutdown);
        QObject::connect(&instance, &SingleInstance::showRequested, widget.get(),
                         &VetrnikApp::showMainWindow);
        widget->start();
    });
    // Neither a lock nor a socket in the runtime folder: a second widget on this settings file could
    // start; said once, without holding up the start.
    QObject::connect(&instance, &SingleInstance::cannotPreventSecond, &app, [](const QString& folder) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vetrnik"),
                                    QStringLiteral("Druhému spuštění Vetrniku se stejným nastavením nelze "
                                                   "zabránit: do složky %1 nelze zapsat.")
                                        .arg(QDir::toNativeSeparators(folder)),
                                    QMessageBox::Ok);
        box->setObjectName(QStringLiteral("secondStartNotice"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextFormat(Qt::PlainText);
        box->open();
    });
    instance.claim();
    const int rc = app.exec();
    widget.reset();
    return rc;
}
} // namespace
