// Renders the widget's windows against an in-process stand-in and writes PNG screenshots:
//   vetrnik-screenshots [--dark-palette] [output folder]   (default: ./screenshots)
//   vetrnik-screenshots --tray-desktop NAME [output folder]
// --dark-palette sets a dark system palette first (as a dark desktop theme would), to see that
// every window keeps its designed colours. --tray-desktop runs the widget with the temperature in
// the tray icon on a display that has a notification area (for example a virtual display with a
// tray panel): once the new warning's notification shows, it writes the whole screen as NAME.png.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise, with a scratch settings
// file and scratch download folder, so it touches nothing of an installed widget.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/ui/datasourceswindow.h"
#include "app/ui/demoservers.h"
#include "app/ui/ownstationswindow.h"
#include "net/webaccess.h"
#include "app/rules.h"
#include "app/ui/appshell.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/ownstation.h"
#include "core/paths.h"
#include "core/settings.h"
#include "observations/trayface.h"
#include "standinserver.h"
#include "views/ui/viewsmodule.h"
#include "widgets/controls.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/resources.h"
#include "widgets/trayicon.h"

namespace {
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

bool save(QWidget* w, const QDir& folder, const QString& name)
{
    if (!w)
        return false;
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool ok = w->grab().save(path);
    out() << (ok ? "wrote " : "FAILED ") << path << " (" << w->width() << "x" << w->height() << ")\n";
    out().flush();
    return ok;
}

// The tray icon with the temperature, as a notification area shows it: one row per face, the sizes
// 16, 22 and 32 px at 1x and then at 2x, on a light and on a dark panel. A copy enlarged four times
// (nearest pixel) shows the pixels.
bool saveTraySheets(const QDir& folder)
{
    const QList<TrayFace> faces = {TrayFaceFor(QStringLiteral(" 12,4"), false, false),
                                   TrayFaceFor(QStringLiteral("-12,6"), false, false),
                                   TrayFaceFor(QStringLiteral(" -0,4"), false, false),
                                   TrayFaceFor(QStringLiteral(" 29,5"), true, false),
                                   TrayFaceFor(QStringLiteral(" -3,5"), false, true),
                                   TrayFaceFor(QStringLiteral("--,-"), false, false)};
    const QList<std::pair<int, qreal>> sizes = {{16, 1}, {22, 1}, {32, 1}, {16, 2}, {22, 2}, {32, 2}};
    const int cell = 72;
    bool ok = true;
    for (const auto& [name, panel] :
         {std::pair{"tray-light", QColor(240, 240, 240)}, std::pair{"tray-dark", QColor(32, 34, 37)}}) {
        QImage sheet(cell * int(sizes.size()), cell * int(faces.size()), QImage::Format_ARGB32);
        sheet.fill(panel);
        QPainter p(&sheet);
        for (int row = 0; row < faces.size(); ++row) {
            for (int col = 0; col < sizes.size(); ++col) {
                const auto [size, ratio] = sizes.at(col);
                QPixmap pm = TrayPictures::TemperaturePixmap(faces.at(row), size, ratio);
                pm.setDevicePixelRatio(1); // one device pixel per sheet pixel
                p.drawPixmap(col * cell + (cell - pm.width()) / 2, row * cell + (cell - pm.height()) / 2, pm);
            }
        }
        p.end();
        for (const auto& [suffix, scale] : {std::pair{"", 1}, std::pair{"-x4", 4}}) {
            const QString path = folder.filePath(QString::fromLatin1(name) + QString::fromLatin1(suffix) +
                                                 QStringLiteral(".png"));
            const bool saved = sheet.scaled(sheet.size() * scale).save(path);
            out() << (saved ? "wrote " : "FAILED ") << path << "\n";
            ok = ok && saved;
        }
    }
    out().flush();
    return ok;
}

// A scratch settings file and download folder, and the stand-in on a loopback port that every
// server host of the settings points at, so that nothing of an installed widget is touched.
struct StandinScene
{
    QTemporaryDir scratch;
    StandinServer server;
    QString ini;
    bool started = false;

    // prepare runs on the settings file before the widget reads it.
    explicit StandinScene(const std::function<void(Settings&)>& prepare = {})
    {
        AppPaths::setOverrideFolder(scratch.path());
        started = server.start(0, -1);
        if (!started) {
            out() << "the stand-in did not start\n";
            return;
        }
        ini = scratch.filePath(QStringLiteral("vetrnik.ini"));
        Settings settings(ini);
        for (Server s : {Server::Data, Server::Chmu, Server::MapPortal, Server::ForecastService})
            settings.setServerHost(s, server.httpUrl().toString());
        if (prepare)
            prepare(settings);
    }
    ~StandinScene() { AppPaths::setOverrideFolder(QString()); }
};

// The notification bubble a notification area without a notification service shows (Qt draws it
// itself), or null while none is shown.
QWidget* shownNotification()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QBalloonTip"))
            return w;
    }
    return nullptr;
}

// The widget as it lives on a desktop: its temperature in the tray icon and a new warning's
// notification, written as one picture of the whole screen.
int shootTrayDesktop(const QDir& folder, const QString& name)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        out() << "no notification area on this display: nothing written\n";
        return 3;
    }
    StandinScene scene([](Settings& settings) { settings.setTemperatureInIcon(true); });
    if (!scene.started)
        return 1;
    VetrnikApp widget(scene.ini);
    int rc = 2;
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        waited += 250;
        if (!shownNotification() && waited < 15000)
            return;
        poll.stop();
        // A moment for the bubble and the icon to be painted.
        QTimer::singleShot(700, &poll, [&] {
            const QString path = folder.filePath(name + QStringLiteral(".png"));
            const bool shown = shownNotification() != nullptr;
            const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
            out() << (ok ? "wrote " : "FAILED ") << path
                  << (shown ? "" : " (no notification was shown within 15 s)") << "\n";
            out().flush();
            rc = ok && shown ? 0 : 2;
            QCoreApplication::exit(rc);
        });
    });
    QObject::connect(widget.shell(), &AppShell::started, &poll, [&] { poll.start(250); });
    widget.start();
    QCoreApplication::exec();
    return rc;
}

// A window with a caption strip above it that says what its title bar would: the window's title and
// the application's display name after it, as the platform adds it (the offscreen platform draws no
// decorations of its own).
bool saveWithCaption(QWidget* w, const QDir& folder, const QString& name)
{
    const QPixmap body = w->grab();
    const int strip = 24;
    QString caption = w->windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty() &&
        QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName())
        caption += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    const QFont font = DesignFont(12);
    // In the window's own units, at its pixel ratio.
    const qreal ratio = body.devicePixelRatio();
    const QSize bodySize = (QSizeF(body.size()) / ratio).toSize();
    const int width = qMax(bodySize.width(), QFontMetrics(font).horizontalAdvance(caption) + 12);
    QImage picture(QSize(width, bodySize.height() + strip) * ratio, QImage::Format_ARGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(225, 225, 225));
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(6, 0, width - 12, strip), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p.drawPixmap(0, strip, body);
    p.end();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool ok = picture.save(path);
    out() << (ok ? "wrote " : "FAILED ") << path << " (" << caption << ")\n";
    out().flush();
    return ok;
}

// Runs the steps one after another: each after its pause, and once nothing is downloading any
// more (bounded, so that a stuck download still gives its pictures).
using Steps = QList<std::pair<int, std::function<void()>>>;
void runSteps(std::shared_ptr<Steps> steps, QObject* context, std::function<bool()> idle, int waitedMs = 0)
{
    if (steps->isEmpty())
        return;
    const int delay = waitedMs == 0 ? steps->first().first : 100;
    QTimer::singleShot(delay, context, [steps, context, idle, waitedMs, delay] {
        const int waited = waitedMs + delay;
        if (!idle() && waited < 20000) {
            runSteps(steps, context, idle, waited);
            return;
        }
        auto step = steps->takeFirst().second;
        step();
        runSteps(steps, context, idle);
    });
}
// The demo as `vetrnik --demo` runs it: the installed stand-in program as a child process on a
// free port, a scratch settings file pointed at it, and the demo's mark in every caption.
int shootDemo(const QDir& folder, QApplication& app)
{
    DemoServers servers;
    QTemporaryDir scratch;
    if (!scratch.isValid() || !servers.start()) {
        out() << "FAILED demo: " << servers.errorText() << "\n";
        return 2;
    }
    AppPaths::setOverrideFolder(scratch.path());
    const QString ini = scratch.filePath(QStringLiteral("vetrnik.ini"));
    {
        Settings settings(ini);
        for (Server s : {Server::Data, Server::Chmu, Server::MapPortal, Server::ForecastService})
            settings.setServerHost(s, servers.url().toString());
    }
    QGuiApplication::setApplicationDisplayName(DemoDisplayName);
    int rc = 2;
    {
        VetrnikApp demo(ini);
        auto steps = std::make_shared<Steps>();
        steps->append({1000, [&] {
                           rc = saveWithCaption(demo.mainWindow(), folder, QStringLiteral("demo")) ? 0 : 2;
                           QCoreApplication::exit(rc);
                       }});
        auto idle = [&] { return !demo.shell()->feedQueue().isBusy(); };
        QObject::connect(demo.shell(), &AppShell::started, &app, [&] { runSteps(steps, &app, idle); });
        demo.start();
        app.exec();
    }
    QGuiApplication::setApplicationDisplayName(QString());
    AppPaths::setOverrideFolder(QString());
    return rc;
}
} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform's own screen is 800 x 800, smaller than the designed sizes of the map
    // and ALADIN windows (which never outgrow their screen): a desktop-sized screen instead.
    QTemporaryDir screenFolder;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString description = screenFolder.filePath(QStringLiteral("screen.json"));
        QFile file(description);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(description));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vetrnik"));
    QApplication::setQuitOnLastWindowClosed(false);
    InitVetrnikResources();

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out() << "usage: vetrnik-screenshots [--dark-palette] [output folder]\n"
                 "       vetrnik-screenshots --tray-desktop NAME [output folder]\n"
                 "Writes PNG screenshots of every window against an in-process stand-in\n"
                 "(default folder: ./screenshots).\n";
        return 0;
    }
    if (args.removeAll(QStringLiteral("--dark-palette")) > 0) {
        QPalette dark;
        const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(g, QPalette::Window, window);
            dark.setColor(g, QPalette::Button, window);
            dark.setColor(g, QPalette::Base, base);
            dark.setColor(g, QPalette::WindowText, text);
            dark.setColor(g, QPalette::ButtonText, text);
            dark.setColor(g, QPalette::Text, text);
            dark.setColor(g, QPalette::Light, QColor(80, 80, 80));
            dark.setColor(g, QPalette::Dark, QColor(25, 25, 25));
            dark.setColor(g, QPalette::Mid, QColor(45, 45, 45));
        }
        QApplication::setPalette(dark);
    }
    QString trayDesktop;
    if (const qsizetype at = args.indexOf(QStringLiteral("--tray-desktop")); at >= 0 && at + 1 < args.size()) {
        trayDesktop = args.at(at + 1);
        args.remove(at, 2);
    }
    // What is left is the folder: an option this tool does not know is not taken for one.
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1Char('-')))) {
        out() << "vetrnik-screenshots: unknown argument " << args.first() << " (see --help)\n";
        return 2;
    }
    const QString outFolder = args.isEmpty() ? QStringLiteral("screenshots") : args.first();
    QDir folder(outFolder);
    if (!folder.mkpath(QStringLiteral("."))) {
        out() << "cannot create " << outFolder << "\n";
        return 1;
    }
    if (!trayDesktop.isEmpty())
        return shootTrayDesktop(folder, trayDesktop);

    if (!saveTraySheets(folder))
        return 1;

    // Two own stations beside the built-in ones: one publishing in imperial units, one with dotted
    // dates in metric units.
    StandinScene scene([](Settings& s) {
        const QString host = s.serverHost(Server::Data);
        auto own = [&](int slot, const QString& name, const char* feed, double latitude, double longitude,
                       int altitude) {
            OwnStation station;
            station.name = name;
            station.address = host + QStringLiteral("/vlastni/") + QLatin1String(feed);
            station.latitude = latitude;
            station.longitude = longitude;
            station.altitude = altitude;
            s.setOwnStation(slot, station);
        };
        own(0, QStringLiteral("Na zahradě"), "imperial.txt", 49.1953, 14.4394, 468);
        own(1, QStringLiteral("Chata"), "dotdate.txt", 48.8422839, 14.5, 520);
    });
    if (!scene.started)
        return 1;
    scene.server.setVersionText(QStringLiteral("3,01")); // show the new-version picture too

    VetrnikApp widget(scene.ini);
    // The loading window is closed by the start-up; a second one is made for its picture.
    LoadingWindow loading;
    int failures = 0;
    auto shoot = [&](QWidget* w, const char* name) {
        if (!save(w, folder, QString::fromLatin1(name)))
            ++failures;
    };

    Settings windowSettings(scene.ini);
    WebAccess windowWeb;
    OwnStationsWindow ownStations(windowSettings, windowWeb);
    DataSourcesWindow dataSources(windowSettings, windowWeb);
    MainWindow firstStart;
    auto steps = std::make_shared<Steps>();
    MainWindow* main = widget.mainWindow();
    ViewsModule* views = widget.views();
    steps->append({1500, [&] {
                       shoot(main, "main-collapsed");
                       loading.showCentred();
                   }});
    steps->append({300, [&] {
                       shoot(&loading, "loading");
                       loading.hide();
                       main->togglePanel();
                   }});
    steps->append({300, [&] {
                       shoot(main, "main-expanded");
                       // The own station that publishes in imperial units, shown in metric.
                       widget.shell()->SwitchStation(OwnStationFirstIndex);
                   }});
    steps->append({500, [&] {
                       if (!saveWithCaption(main, folder, QStringLiteral("main-own-station")))
                           ++failures;
                       widget.shell()->SwitchStation(0);
                       widget.settingsWindow()->show();
                   }});
    steps->append({300, [&] {
                       shoot(widget.settingsWindow(), "settings");
                       widget.settingsWindow()->hide();
                       views->toggleHelp();
                       // Every picture window through its own link (the cloudiness comes with the radar).
                       for (const PictureWindowRow& row : views->rows()) {
                           if (row.openedWith.isEmpty())
                               views->toggle(row.objectName);
                       }
                       widget.warnings()->labelClicked();
                   }});
    steps->append({1000, [&] {
                       shoot(views->window("TForm4"), "help");
                       for (const PictureWindowRow& row : views->rows())
                           shoot(views->window(row.objectName.constData()), row.name.constData());
                       shoot(widget.warnings()->window(), "warnings");
                       // The own-stations window: a good try (an imperial feed read in metric)...
                       ownStations.show();
                       ownStations.findChild<QLineEdit*>(QStringLiteral("adresa"))
                           ->setText(scene.server.httpUrl().toString() + QStringLiteral("/vlastni/imperial.txt"));
                       ownStations.findChild<QLineEdit*>(QStringLiteral("nazev"))->setText(QStringLiteral("Na zahradě"));
                       ownStations.findChild<QLineEdit*>(QStringLiteral("sirka"))->setText(QStringLiteral("49,1953"));
                       ownStations.findChild<QLineEdit*>(QStringLiteral("delka"))->setText(QStringLiteral("14,4394"));
                       ownStations.findChild<QLineEdit*>(QStringLiteral("vyska"))->setText(QStringLiteral("468"));
                       ownStations.findChild<QPushButton*>(QStringLiteral("vyzkouset"))->click();
                   }});
    steps->append({300, [&] {
                       shoot(&ownStations, "own-stations-good-try");
                       // ...and a failed one (a web page where the feed should be).
                       ownStations.findChild<QLineEdit*>(QStringLiteral("adresa"))
                           ->setText(scene.server.httpUrl().toString() + QStringLiteral("/vlastni/html.txt"));
                       ownStations.findChild<QPushButton*>(QStringLiteral("vyzkouset"))->click();
                   }});
    steps->append({300, [&] {
                       shoot(&ownStations, "own-stations-failed-try");
                       ownStations.hide();
                       dataSources.show();
                       dataSources.findChild<QPushButton*>(QStringLiteral("try_data"))->click();
                       dataSources.findChild<QLineEdit*>(QStringLiteral("host_mapa"))->setText(QStringLiteral("ftp://mapy"));
                       dataSources.findChild<QPushButton*>(QStringLiteral("try_mapa"))->click();
                   }});
    steps->append({300, [&] {
                       shoot(&dataSources, "data-sources");
                       dataSources.hide();
                       // The first start's line, as a start whose data server does not answer shows it.
                       firstStart.showFirstStartNotice(FirstStartNoticeText(QStringLiteral("127.0.0.1:18080")));
                       firstStart.controls().commErrorPicture->show();
                       firstStart.show();
                   }});
    steps->append({300, [&] {
                       shoot(&firstStart, "first-start");
                       QCoreApplication::exit(failures == 0 ? 0 : 2);
                   }});
    auto idle = [&] {
        return !widget.shell()->feedQueue().isBusy() && !views->isBusy() && !widget.warnings()->isBusy() &&
               !ownStations.isTrying() && !dataSources.isTrying(0) && !dataSources.isTrying(2);
    };
    QObject::connect(widget.shell(), &AppShell::started, &app, [&] { runSteps(steps, &app, idle); });
    widget.start();
    const int rc = app.exec();
    if (rc != 0)
        return rc;
    return shootDemo(folder, app);
}
