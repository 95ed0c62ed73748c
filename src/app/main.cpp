#include <QApplication>
#include <memory>

#include "app/ui/singleinstance.h"
#include "app/ui/vetrnikapp.h"
#include "core/paths.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    VetrnikApp::setUpApplication();

    const QString settingsPath = AppPaths::settingsFile();
    SingleInstance instance(settingsPath);
    std::unique_ptr<VetrnikApp> widget;
    QObject::connect(&instance, &SingleInstance::secondary, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&instance, &SingleInstance::primary, &app, [&] {
        widget = std::make_unique<VetrnikApp>(settingsPath);
        widget->exitApplicationWhenFinished();
        // Ending the session quits without closing the main window: the exit steps run all the same.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, widget.get(), &VetrnikApp::shutdown);
        QObject::connect(&instance, &SingleInstance::showRequested, widget.get(),
                         &VetrnikApp::showMainWindow);
        widget->start();
    });
    instance.claim();
    const int rc = app.exec();
    widget.reset();
    return rc;
}
