#pragma once
// The application shell's work around the main window: the start-up sequence (appshellstartup.cpp),
// the minute refresh, the station switch, the version check and the records and indoor boxes; the
// tray icon is drawn by its TrayPresenter from the readings the shell hands it. Every sequence is
// an asynchronous chain that runs its steps in order and never blocks the event loop. The picture
// and warnings windows are not known here; their hooks are the signals below.
#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <QList>
#include <memory>

#include "views/addresses.h"

class FeedQueue;
class LoadingWindow;
class MainWindow;
class DataSourcesWindow;
class OwnStationsWindow;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class Settings;
class SettingsWindow;
class StationRefresher;
class TrayPresenter;
class TrayTemperatureIcon;
class WebAccess;

class AppShell : public QObject
{
    Q_OBJECT
  public:
    // Local copy of the version file (in AppPaths::dataFolder()).
    static QString versionFileName() { return QStringLiteral("Vetrnik.txt"); }
    static QString recordsFileName() { return QStringLiteral("rekordy.txt"); }
    static QString summerTimeFileName() { return QStringLiteral("lcas.txt"); }

    AppShell(MainWindow& main, LoadingWindow& loading, SettingsWindow& settingsWindow, Settings& settings,
             WebAccess& web, QObject* parent = nullptr);
    ~AppShell() override;

    // The main window is shown this long after the start at the latest, whatever the servers do.
    static constexpr int MainWindowDeadlineMs = 1500;

    // Runs the start-up sequence; emits started() at its end.
    void start();
    bool isStarted() const { return m_started; }
    // The start-up has shown the main window (at its end, or early when the servers are slow).
    bool isMainWindowShown() const { return m_mainShown; }
    // Brings the main window to the front: restored if minimised, shown, raised and activated (a
    // left click on the tray icon, the tray menu's "Zobrazit", a second start of the widget).
    void showMainWindow();

    // Timer1's tick: the four offered stations, then the staleness join, the last-update test and
    // the tray tip. A tick while the previous one still runs is dropped.
    void minuteRefresh();
    bool isMinuteRefreshRunning() const { return m_minuteRunning; }
    // One minute refresh at once (the tray menu's "Obnovit", F5 in the main window).
    void refreshNow();
    // The tray icon's context menu.
    QMenu* trayMenu() const;

    // Reads the own stations from the settings again: their panel rows, their list entries and
    // the refresh follow at once; a removed selected station switches to station 0, a new or
    // changed one is fetched.
    void reloadOwnStations();
    // The stations a minute refresh fetches, in order: the offered built-in ones, then the own ones.
    QList<int> refreshedStations() const;
    // Whether station can be selected: an offered built-in station or an own station that exists.
    bool isSelectable(int station) const;
    // The own-stations window, made when first asked for ("Vlastní stanice…").
    void showOwnStationsWindow();
    void showDataSourcesWindow();
    OwnStationsWindow* ownStationsWindow() const { return m_ownWindow.get(); }
    DataSourcesWindow* dataSourcesWindow() const { return m_sourcesWindow.get(); }

    void SwitchStation(int station);
    int selectedStation() const;
    // Where the selected station's meteograms are (an own station's as the user named them).
    MeteogramPlaces meteogramPlaces() const;
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    int SummerTimeOffset() const;
    QString ownVersionText() const { return m_ownVersion; }

    StationRefresher& refresher() const { return *m_refresher; }
    FeedQueue& feedQueue() const { return *m_queue; }
    QSystemTrayIcon* trayIcon() const;
    TrayPresenter& tray() const { return *m_tray; }
    // "Timer1", one minute: each tick is minuteRefresh; started at the end of the start-up.
    QTimer* minuteRefreshTimer() const { return m_minuteTimer; }
    void updateTrayTip();
    // "Teplota v ikoně": the tray icon shows the selected station's temperature ("nastaveni"
    // "teplotavikone"); off, it shows the fixed picture.
    void setTemperatureInIcon(bool on);
    bool temperatureInIcon() const;
    const TrayTemperatureIcon& trayTemperature() const;

    // A desktop notification through the tray icon: shown only where there is a notification area
    // and the icon is in it. Tests replace how it is shown.
    void showTrayMessage(const QString& title, const QString& text);
    void setTrayMessageShower(std::function<void(const QString&, const QString&)> shower);

    // How the first-start line's "Ukázka" starts the demo (a second program); tests replace it.
    void setDemoStarter(std::function<void()> starter) { m_startDemo = std::move(starter); }

    // How web pages are opened (the default browser); tests replace it.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // Exit steps, run by the owner in the order of the main window's destruction.
    void removeTrayIcon();
    void saveWindowPosition();  // "pozice"
    void saveStationSettings(); // "nastaveni": "mesto", "ontop"

  signals:
    // The start-up sequence has ended; acknowledgedIssued is "vystraha" "cislo" read at start-up.
    void started(const QString& acknowledgedIssued);
    // A station switch has refreshed the new station (graphs window and forecast window follow).
    void stationSwitched(int station);
    // A minute refresh has ended.
    void minuteRefreshDone();
    // The start-up's new-version check has ended (nothing waits for it; its picture shows when a
    // newer version is announced).
    void versionChecked();
    // The tray menu's "Výstrahy" and "Ukončit".
    void warningsRequested();
    void quitRequested();

  private:
    // Start-up steps. The downloads start together; each step runs when what it needs is there.
    void CheckForNewVersion();
    void LoadDailyRecords(std::function<void()> next);
    void LoadSummerTimeOffset(std::function<void()> next);
    void startupFileDone(); // the records or the summer-time table has been read (or failed)
    void showMainWindowAtStartup();
    void startupFinish();

    void openWebPage();
    void openDownloadPage();
    void ShowDailyRecords();
    void ShowIndoorReadings();
    void onMainWindowShown();
    void setAlwaysOnTop(bool on);
    void updateTrayIconFace();
    void showSelectedStationFrame(int station); // title, groups and the maker's controls

    MainWindow& m_main;
    QPointer<LoadingWindow> m_loading;
    SettingsWindow& m_settingsWindow;
    Settings& m_settings;
    WebAccess& m_web;
    std::unique_ptr<FeedQueue> m_queue;
    std::unique_ptr<StationRefresher> m_refresher;
    QTimer* m_minuteTimer = nullptr;
    std::unique_ptr<TrayPresenter> m_tray;
    std::unique_ptr<OwnStationsWindow> m_ownWindow;
    std::unique_ptr<DataSourcesWindow> m_sourcesWindow; // made on first use
    bool m_anyReadingShown = false; // a station's readings have been shown since start
    std::function<void()> m_startDemo = [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--demo")});
    };
    std::function<bool(const QUrl&)> m_openUrl;
    QString m_ownVersion;
    bool m_alwaysOnTop = false;
    QString m_acknowledgedIssued;
    int m_startupFilesPending = 0;
    bool m_starting = false;
    bool m_mainShown = false;
    bool m_started = false;
    bool m_minuteRunning = false;
};
