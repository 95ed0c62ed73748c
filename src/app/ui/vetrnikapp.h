#pragma once
// The whole widget: creates the windows in their order (loading window, main window, settings
// window, then the picture and warnings windows of their modules), wires them together, runs the
// start-up and, when the main window is closed, the exit steps in their order.
#include <QObject>
#include <QPointer>
#include <memory>

class TerminationSignals;
class AppShell;
class LoadingWindow;
class MainWindow;
class Recovery;
class Settings;
class SettingsWindow;
class ViewsModule;
class WarningsModule;
class WebAccess;

class VetrnikApp : public QObject
{
    Q_OBJECT
  public:
    // Application-wide settings made once, before any window exists: the application's name
    // "Vetrnik" (no display name, so window captions are shown exactly as set), its icon, and that
    // hiding the last visible window does not end the widget.
    static void setUpApplication();

    explicit VetrnikApp(const QString& settingsPath, QObject* parent = nullptr);
    ~VetrnikApp() override;

    void start();
    // The exit steps: tray icon removed, main window position, the picture windows' and the
    // warnings window's positions, the station and always-on-top settings. Runs once.
    void shutdown();
    // Writes the main and warnings windows' positions and the station settings without ending:
    // the session manager's request to save before a logout that may still be cancelled.
    void saveSession();
    // The end of the session: SIGTERM, SIGINT and SIGHUP run the exit steps and end the event loop;
    // the session manager's request to save runs saveSession().
    void endWithTheSession();

    MainWindow* mainWindow() const { return m_main.get(); }
    SettingsWindow* settingsWindow() const { return m_settingsWindow.get(); }
    LoadingWindow* loadingWindow() const; // null once the start-up has closed it
    AppShell* shell() const { return m_shell.get(); }
    ViewsModule* views() const { return m_views.get(); }
    WarningsModule* warnings() const { return m_warnings.get(); }
    Settings* settings() const { return m_settings.get(); }
    WebAccess* web() const { return m_web.get(); }
    Recovery* recovery() const { return m_recovery.get(); }

    // Second start of the widget: bring the main window to the front.
    void showMainWindow();

    // Ends the application's event loop once finished() is emitted, without closing the other
    // windows first: the exit steps have stored what is kept, and the windows' own close steps
    // (the warnings window's close acknowledges its bulletin) are the user's, not the exit's.
    void exitApplicationWhenFinished();

  signals:
    // The main window was closed and the exit steps have run: the application should end.
    void finished();

  private:
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TerminationSignals> m_termination;
    std::unique_ptr<WebAccess> m_web;
    QPointer<LoadingWindow> m_loading;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<ViewsModule> m_views;
    std::unique_ptr<WarningsModule> m_warnings;
    std::unique_ptr<Recovery> m_recovery;
    bool m_shutDown = false;
};
