#include "app/ui/vetrnikapp.h"

#include <QApplication>
#include <QSessionManager>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaMethod>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/autostart.h"
#include "app/termination.h"
#include "app/ui/appshell.h"
#include "app/ui/filenotice.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/recovery.h"
#include "app/ui/settingswindow.h"
#include "app/ui/stationrefresher.h"
#include "core/stations.h"
#include "core/logging.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/timercount.h"
#include "net/webaccess.h"
#include "views/ui/viewsmodule.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/warningnotice.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"
#include "widgets/resources.h"

namespace {
const char* const kSettingsNoticeName = "settingsNotice";
constexpr qint64 kMaxCertificatesFileBytes = 4 * 1024 * 1024;
} // namespace

void VetrnikApp::setUpApplication()
{
    // Only the name: an application display name would be appended by the platform to every
    // window caption ("Vetrnik-Z.Hora 468 m n.m. - Vetrnik").
    QApplication::setApplicationName(QStringLiteral("Vetrnik"));
    // The desktop entry's name (Wayland's app id); on X11 the windows' class is "Vetrnik", which
    // the entry names as StartupWMClass. Docks so match the windows to the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Vetrnik"));
    // Closing the main window ends the widget; hiding it to the tray does not.
    QApplication::setQuitOnLastWindowClosed(false);
    InitVetrnikResources();
    QApplication::setWindowIcon(Pictures::AppIcon());
}

VetrnikApp::VetrnikApp(const QString& settingsPath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<Settings>(settingsPath, AppPaths::presetSettingsFile())),
      m_web(std::make_unique<WebAccess>())
{
    // A certificate file that cannot be used is said once; the widget goes on with the system's CAs.
    // Only a regular file of a sensible size is read (a device or a huge file would never end).
    const QString extraCertificates = m_settings->extraCertificatesFile();
    const QFileInfo certificatesInfo(extraCertificates);
    if (!extraCertificates.isEmpty() &&
        (!certificatesInfo.isFile() || certificatesInfo.size() > kMaxCertificatesFileBytes ||
         !m_web->addTrustedCertificates(extraCertificates)))
        QTimer::singleShot(0, this, [this, extraCertificates] {
            ShowFileNotice(m_main.get(), QStringLiteral("certificatesNotice"),
                           CertificatesUnreadableText(extraCertificates));
        });

    // Window creation order: loading window, main window, settings window, then the modules' windows.
    m_loading = new LoadingWindow;
    m_main = std::make_unique<MainWindow>();
    m_settingsWindow = std::make_unique<SettingsWindow>();
    m_shell = std::make_unique<AppShell>(*m_main, *m_loading, *m_settingsWindow, *m_settings, *m_web);

    ViewsModule::Hooks hooks;
    hooks.selectedStation = [this] { return m_shell->selectedStation(); };
    hooks.summerTimeOffset = [this] { return m_shell->SummerTimeOffset(); };
    hooks.meteogramPlaces = [this] { return m_shell->meteogramPlaces(); };
    m_views = std::make_unique<ViewsModule>(*m_web, *m_settings, hooks);
    m_warnings = std::make_unique<WarningsModule>(*m_web, *m_settings);
    connect(m_settings.get(), &Settings::saveFailed, this, [this](const QString& path) {
        ShowFileNotice(m_main.get(), QString::fromLatin1(kSettingsNoticeName), SettingsSaveFailedText(path));
    });

    MainWindow* main = m_main.get();
    ViewsModule* views = m_views.get();
    WarningsModule* warnings = m_warnings.get();
    connect(main, &MainWindow::helpClicked, views, &ViewsModule::toggleHelp);
    // Each picture window's link on the main window toggles its row of the views' table.
    const QMetaMethod linkActivated =
        views->metaObject()->method(views->metaObject()->indexOfSlot("linkActivated()"));
    for (const PictureWindowRow& row : views->rows()) {
        if (row.link.isEmpty())
            continue;
        const int signal = main->metaObject()->indexOfSignal(row.link.constData());
        if (signal >= 0)
            connect(main, main->metaObject()->method(signal), views, linkActivated);
        else
            qCWarning(lcApp) << "the main window has no link" << row.link << "for" << row.objectName;
    }
    connect(main, &MainWindow::warningsClicked, warnings, &WarningsModule::labelClicked);
    connect(main, &MainWindow::resetPositionsRequested, this, [views, warnings] {
        views->moveToResetPositions();
        warnings->moveToResetPosition();
    });
    connect(main, &MainWindow::closeRequested, this, [this] {
        shutdown();
        emit finished();
    });
    // The tray menu's "Ukončit" ends the widget as closing the main window does.
    connect(m_shell.get(), &AppShell::quitRequested, this, [this] {
        shutdown();
        emit finished();
    });
    connect(m_shell.get(), &AppShell::warningsRequested, warnings, &WarningsModule::openWindow);
    connect(main, &MainWindow::refreshRequested, m_shell.get(), &AppShell::refreshNow);
    connect(m_shell.get(), &AppShell::stationSwitched, views, &ViewsModule::stationSwitched);
    connect(m_shell.get(), &AppShell::started, warnings, &WarningsModule::start);
    // Start at login: the box shows what the system does each time the window shows, and again
    // after a click, so it shows a refused change as refused.
    // Each settings file has an entry of its own.
    const QString profile = settingsPath == AppPaths::settingsFile() ? QString() : settingsPath;
    auto autostart = std::make_shared<Autostart>(QCoreApplication::applicationFilePath(), profile);
    SettingsWindow* settingsWindow = m_settingsWindow.get();
    connect(settingsWindow, &SettingsWindow::aboutToShow, this,
            [settingsWindow, autostart] { settingsWindow->showStartAtLogin(autostart->isEnabled()); });
    connect(settingsWindow, &SettingsWindow::startAtLoginToggled, this, [settingsWindow, autostart](bool on) {
        const bool changed = autostart->setEnabled(on);
        settingsWindow->showStartAtLogin(autostart->isEnabled(), changed);
    });

    auto showCommunicationError = [main] { main->controls().commErrorPicture->show(); };
    connect(views, &ViewsModule::communicationError, main, showCommunicationError);
    connect(warnings, &WarningsModule::communicationError, main, showCommunicationError);
    connect(warnings, &WarningsModule::alertChanged, main, [main](bool alert) {
        main->controls().warningsLink->setTextColor(alert ? DesignColors::Red : DesignColors::Grey);
    });
    // A new bulletin with warnings reaches the user once through the tray ("vystraha" "oznameni");
    // a click on the notification opens the warnings window, which acknowledges as usual.
    connect(warnings, &WarningsModule::newWarnings, this, [this](const QString& text) {
        if (m_settings->warningNotification())
            m_shell->showTrayMessage(WarningNoticeTitle, text);
    });
    connect(m_shell->trayIcon(), &QSystemTrayIcon::messageClicked, warnings, &WarningsModule::openWindow);
    // After sleep or a network drop ("nastaveni" "obnova"): one minute refresh at once and the
    // open pictures anew, at most once per 10 s.
    m_recovery = std::make_unique<Recovery>();
    connect(m_shell.get(), &AppShell::started, m_recovery.get(), [this] {
        if (m_settings->catchUpAfterSleep())
            m_recovery->start();
    });
    connect(m_recovery.get(), &Recovery::catchUp, this, [this] {
        m_shell->minuteRefresh();
        m_views->refetchOpenPictures();
    });
    // With the trace on, each minute refresh also writes the timer events of the minute before it
    // (how often the idle widget's timers and Qt's own fire; on Windows, where the threads' context
    // switches cannot be read, the measure of an idle widget).
    if (qEnvironmentVariableIsSet("VETRNIK_TRACE")) {
        auto* timers = new TimerCount(this);
        QCoreApplication::instance()->installEventFilter(timers);
        connect(m_shell.get(), &AppShell::minuteRefreshDone, timers, [timers] {
            TraceMilestone(QByteArray("timer-events " + timers->take().toUtf8()).constData());
        });
    }
}

VetrnikApp::~VetrnikApp()
{
    shutdown();
    m_recovery.reset();
    // Modules first: their windows may refer to the settings and the network.
    m_warnings.reset();
    m_views.reset();
    m_shell.reset();
    m_settingsWindow.reset();
    m_main.reset();
    delete m_loading.data();
}

void VetrnikApp::start()
{
    m_shell->start();
}

void VetrnikApp::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The exit's writes reach the file in one save.
    Settings::Batch batch(*m_settings);
    m_shell->removeTrayIcon();
    m_shell->saveWindowPosition();
    m_views->savePositionsOnExit();
    m_warnings->saveOnExit();
    m_views->runHideStepsOnExit();
    m_shell->saveStationSettings();
}

void VetrnikApp::saveSession()
{
    if (m_shutDown)
        return;
    Settings::Batch batch(*m_settings);
    m_shell->saveWindowPosition();
    m_warnings->saveOnExit();
    m_shell->saveStationSettings();
}

void VetrnikApp::endWithTheSession()
{
    if (m_termination)
        return;
    m_termination = std::make_unique<TerminationSignals>();
    connect(m_termination.get(), &TerminationSignals::requested, this, [this](int signalNumber) {
        qCInfo(lcApp) << "ending on signal" << signalNumber;
        shutdown();
        // Not through finished(): a box the exit's failed save showed must not hold the end.
        QCoreApplication::exit(0);
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { saveSession(); });
}

void VetrnikApp::showMainWindow()
{
    // Not before the start-up has shown it: that first show belongs to the start-up.
    if (m_shell->isMainWindowShown())
        m_shell->showMainWindow();
}

void VetrnikApp::exitApplicationWhenFinished()
{
    // Not QCoreApplication::quit(): that closes every visible window before the loop ends.
    connect(this, &VetrnikApp::finished, qApp, [this] {
        // When the exit's save failed, its box is shown and the widget ends once it is closed.
        auto* notice =
            m_main ? m_main->findChild<QMessageBox*>(QString::fromLatin1(kSettingsNoticeName)) : nullptr;
        if (notice && notice->isVisible()) {
            connect(notice, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
            return;
        }
        QCoreApplication::exit(0);
    });
}

LoadingWindow* VetrnikApp::loadingWindow() const
{
    return m_loading.data();
}
