/*
 * Ties the main window, the settings windows and the tray to the station downloads. Clicks and
 * timer ticks go to the StationRefresher, which works with the FeedQueue; when it calls back, the
 * last-update label and the tray are brought up to date from the readings it holds. The selected
 * station lives in the refresher, and each switch also writes it to the settings. Own stations
 * travel from the settings to the refresher, the panel rows and the settings list in one reload.
 * The started and running flags decide whether a minute refresh may begin.
 */
#include "app/ui/appshell.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/readingsview.h"
#include "app/rules.h"
#include "app/ui/datasourceswindow.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/ownstationswindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/stationrefresher.h"
#include "app/ui/traypresenter.h"
#include "core/logging.h"
#include "core/ownstation.h"
#include "core/settings.h"
#include "core/stations.h"
#include "net/webaccess.h"
#include "observations/derived.h"
#include "observations/records.h"
#include "observations/summertime.h"
#include "observations/trayface.h"
#include "views/addresses.h"
#include "widgets/controls.h"
#include "widgets/plaintext.h"
#include "widgets/trayicon.h"

namespace {
constexpr int kMinuteRefreshMs = 60 * 1000;
} // namespace

// The queue and the refresher come first because the connections below use them, and the tray
// presenter must exist before its signals are connected. The own stations are loaded last, when
// every object that receives them is there.
AppShell::AppShell(MainWindow& main, LoadingWindow& loading, SettingsWindow& settingsWindow,
                   Settings& settings, WebAccess& web, QObject* parent)
    : QObject(parent), m_main(main), m_loading(&loading), m_settingsWindow(settingsWindow),
      m_settings(settings), m_web(web),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // Turns a station index into its feed address at the time of the request, so changed servers
    // or own stations count from the next request on. The lambda reads m_refresher, which is made
    // only after the queue, so it must not run before that. An own slot without a station gives an
    // empty URL.
    m_queue = std::make_unique<FeedQueue>(m_web, [this](int station) {
        if (IsOwnStationIndex(station)) {
            const std::optional<OwnStation>& own = m_refresher->ownStation(station);
            return own ? QUrl(own->address, QUrl::StrictMode) : QUrl();
        }
        return m_settings.serverUrl(Server::Data, Scheme::Https,
                                    QLatin1Char('/') + Station(station).feedFile);
    });
    m_refresher = std::make_unique<StationRefresher>(m_main, *m_queue);

    m_settingsWindow.showContact(m_settings.serverHost(Server::Data));
    m_minuteTimer = new QTimer(this);
    m_minuteTimer->setObjectName(QStringLiteral("Timer1"));
    m_minuteTimer->setInterval(kMinuteRefreshMs);
    connect(m_minuteTimer, &QTimer::timeout, this, &AppShell::minuteRefresh);
    connect(&m_main, &MainWindow::settingsClicked, this,
            [this] { m_settingsWindow.setVisible(!m_settingsWindow.isVisible()); });
    connect(&m_main, &MainWindow::webPageClicked, this, &AppShell::openWebPage);
    // A download the disk refused: the communication-error picture says so instead of blaming the
    // connection.
    connect(&m_web, &WebAccess::diskTrouble, &m_main, &MainWindow::showDiskTrouble);
    connect(&m_web, &WebAccess::diskRecovered, &m_main, &MainWindow::clearDiskTrouble);
    connect(&m_main, &MainWindow::newVersionClicked, this, &AppShell::openDownloadPage);
    connect(&m_main, &MainWindow::recordsClicked, this, &AppShell::ShowDailyRecords);
    connect(&m_main, &MainWindow::indoorReadingsRequested, this, &AppShell::ShowIndoorReadings);
    connect(&m_main, &MainWindow::shownAgain, this, &AppShell::onMainWindowShown);
    connect(&m_main, &MainWindow::stationRowClicked, this, [this](int station) {
        // The row marks the station's list entry and switches to it.
        m_settingsWindow.showState(station, m_alwaysOnTop);
        SwitchStation(station);
    });
    connect(&m_settingsWindow, &SettingsWindow::aboutToShow, this,
            [this] { m_settingsWindow.showState(selectedStation(), m_alwaysOnTop); });
    connect(&m_settingsWindow, &SettingsWindow::stationChosen, this, &AppShell::SwitchStation);
    connect(&m_settingsWindow, &SettingsWindow::alwaysOnTopToggled, this, &AppShell::setAlwaysOnTop);
    connect(&m_settingsWindow, &SettingsWindow::ownStationsRequested, this, &AppShell::showOwnStationsWindow);
    connect(&m_settingsWindow, &SettingsWindow::dataSourcesRequested, this, &AppShell::showDataSourcesWindow);
    // The first start that reads nothing says so where the readings would be, once the first try
    // has failed, and the line goes with the first good reading.
    connect(m_refresher.get(), &StationRefresher::stationShown, this, [this](int, bool ok) {
        // The flag is never cleared again: after one good reading, a later failure leaves the
        // first-start line hidden.
        if (ok) {
            m_anyReadingShown = true;
            m_main.hideFirstStartNotice();
        } else if (!m_anyReadingShown) {
            m_main.showFirstStartNotice(FirstStartNoticeText(m_settings.serverHost(Server::Data)));
        }
    });
    connect(&m_main, &MainWindow::ownStationsLinkClicked, this, &AppShell::showOwnStationsWindow);
    // The starter is looked up at the click and not bound here, so one set later through
    // setDemoStarter is the one that runs.
    connect(&m_main, &MainWindow::demoLinkClicked, this, [this] { m_startDemo(); });

    m_tray = std::make_unique<TrayPresenter>(m_main);
    connect(m_tray.get(), &TrayPresenter::showMainWindowRequested, this, &AppShell::showMainWindow);
    connect(m_tray.get(), &TrayPresenter::refreshRequested, this, &AppShell::refreshNow);
    connect(m_tray.get(), &TrayPresenter::warningsRequested, this, &AppShell::warningsRequested);
    connect(m_tray.get(), &TrayPresenter::quitRequested, this, &AppShell::quitRequested);
    connect(m_tray.get(), &TrayPresenter::settingsRequested, this, [this] {
        m_settingsWindow.show();
        m_settingsWindow.raise();
        m_settingsWindow.activateWindow();
    });
    m_tray->setTemperatureInIcon(m_settings.temperatureInIcon());
    // A second handler of the same signal: the other one fills in the station and the on-top
    // state, this one the two options. Both run each time the window is about to show.
    connect(&m_settingsWindow, &SettingsWindow::aboutToShow, this,
            [this] { m_settingsWindow.showOptions(m_tray->temperatureInIcon(), m_settings.warningNotification()); });
    connect(&m_settingsWindow, &SettingsWindow::temperatureInIconToggled, this,
            &AppShell::setTemperatureInIcon);
    connect(&m_settingsWindow, &SettingsWindow::warningNotificationToggled, this,
            [this](bool on) { m_settings.setWarningNotification(on); });
    // Without a notification area nothing could bring a hidden main window back.
    m_main.setHideAllowed([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    reloadOwnStations();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them. Members go in reverse order, so the refresher is destroyed before the queue it
// refers to.
AppShell::~AppShell() = default;

// Works out what changed, hands the new set to everyone, and only then repairs the selection and
// fetches. Before the start-up begins it stops after filling the lists, as it does when the
// constructor calls it.
void AppShell::reloadOwnStations()
{
    StationRefresher::OwnStations stations;
    QList<std::pair<int, QString>> rows;
    for (const auto& [slot, station] : m_settings.ownStations()) {
        // A slot number from the settings outside 0 to OwnStationCount - 1 would index past the
        // array.
        if (slot < 0 || slot >= OwnStationCount)
            continue;
        stations[size_t(slot)] = station;
        rows.append({StationOfOwnSlot(slot), station.name});
    }
    QList<int> changed;
    // This comparison needs the refresher's old set, so it has to come before setOwnStations. A
    // new station differs from its empty slot and is listed; a removed one is not, since there is
    // nothing to fetch. If slot 0 is unchanged, slot 1 edited and slot 2 removed, only slot 1's
    // station is in the list.
    for (int slot = 0; slot < OwnStationCount; ++slot) {
        const int station = StationOfOwnSlot(slot);
        if (stations[size_t(slot)] && stations[size_t(slot)] != m_refresher->ownStation(station))
            changed.append(station);
    }
    const int selected = selectedStation();
    const bool selectedChanged = changed.contains(selected);
    m_refresher->setOwnStations(stations);
    m_main.setOwnStationRows(rows);
    m_settingsWindow.setOwnStations(rows);
    m_settingsWindow.showState(selected, m_alwaysOnTop);
    if (!m_started && !m_starting)
        return;
    // The refresher already holds the new set, so a selected own station that was just removed
    // fails this test and station 0 takes over.
    if (!isSelectable(selected)) {
        m_settingsWindow.showState(0, m_alwaysOnTop);
        SwitchStation(0);
    } else if (selectedChanged) {
        // The name and the meteogram places may have changed although the index did not, so the
        // title and the button states are set again before the download answers.
        showSelectedStationFrame(selected);
        updateTrayTip();
    }
    // If the fallback to station 0 ran above, its own download is separate from this one, which
    // covers just the new and edited stations.
    if (!changed.isEmpty())
        m_refresher->RefreshStations(changed, [this](bool) {
            m_refresher->testLastUpdateLabel();
            updateTrayTip();
        });
}

QList<int> AppShell::refreshedStations() const
{
    QList<int> stations(OfferedStationRefreshOrder.begin(), OfferedStationRefreshOrder.end());
    for (int slot = 0; slot < OwnStationCount; ++slot)
        if (m_refresher->ownStation(StationOfOwnSlot(slot)))
            stations.append(StationOfOwnSlot(slot));
    return stations;
}

bool AppShell::isSelectable(int station) const
{
    // Own stations exist only while their slot is filled, so the answer can change with each
    // reload; for the built-in ones it depends on the index alone.
    if (IsOwnStationIndex(station))
        return m_refresher->ownStation(station).has_value();
    return IsOfferedStation(station);
}

void AppShell::showOwnStationsWindow()
{
    // The window is made and connected once and then reused, so reopening it does not add a second
    // connection that would reload twice for one change.
    if (!m_ownWindow) {
        m_ownWindow = std::make_unique<OwnStationsWindow>(m_settings, m_web);
        connect(m_ownWindow.get(), &OwnStationsWindow::stationsChanged, this, &AppShell::reloadOwnStations);
    }
    m_ownWindow->show();
    m_ownWindow->raise();
    m_ownWindow->activateWindow();
}

void AppShell::showDataSourcesWindow()
{
    if (!m_sourcesWindow) {
        m_sourcesWindow = std::make_unique<DataSourcesWindow>(m_settings, m_web);
        // New hosts are read by every request; the readings come from them at once.
        connect(m_sourcesWindow.get(), &DataSourcesWindow::serversChanged, this, &AppShell::refreshNow);
        // The settings window shows the data server's host, which would otherwise stay at the old
        // name until the next start.
        connect(m_sourcesWindow.get(), &DataSourcesWindow::serversChanged, this,
                [this] { m_settingsWindow.showContact(m_settings.serverHost(Server::Data)); });
    }
    m_sourcesWindow->show();
    m_sourcesWindow->raise();
    m_sourcesWindow->activateWindow();
}

// The station must already be the selected one: the title and groups follow the parameter, but
// meteogramPlaces() below reads the selection. SwitchStation therefore selects first and calls
// this second.
void AppShell::showSelectedStationFrame(int station)
{
    const std::optional<OwnStation> own =
        IsOwnStationIndex(station) ? m_refresher->ownStation(station) : std::nullopt;
    m_main.setWindowTitle(own ? OwnStationTitle(*own) : Station(station).title);
    // Rain and wind groups show for station 0 and for any own station, and are hidden for the
    // other built-in ones.
    m_main.SetRainGroupVisible(own || station == 0);
    m_main.SetWindGroupVisible(own || station == 0);
    // The graphs, the records and the station page come from the maker's servers, which know
    // nothing of an own station; its meteograms are there when it names their places.
    m_main.setMakerDataAvailable(
        !own, QStringLiteral("Pro vlastní stanici není k dispozici: grafy, rekordy a stránka stanice "
                             "jsou jen pro stanice autora."));
    // The two meteograms are judged apart: an own station with a forecast place but no positive
    // ALADIN number gets the forecast and not the ALADIN picture.
    const MeteogramPlaces places = meteogramPlaces();
    m_main.setAladinAvailable(places.aladinId > 0,
                              QStringLiteral("Meteogram ALADIN pro vlastní stanici bez čísla místa ALADIN "
                                             "není k dispozici (doplňte ho v okně Vlastní stanice…)."));
    m_main.setForecastAvailable(!places.forecastPlace.isEmpty(),
                                QStringLiteral("Předpověď pro vlastní stanici bez místa předpovědi není "
                                               "k dispozici (doplňte ho v okně Vlastní stanice…)."));
}

MeteogramPlaces AppShell::meteogramPlaces() const
{
    const int station = selectedStation();
    if (!IsOwnStationIndex(station))
        return BuiltInMeteogramPlaces(station);
    const std::optional<OwnStation>& own = m_refresher->ownStation(station);
    return own ? OwnMeteogramPlaces(own->aladinId, own->forecastPlace) : MeteogramPlaces{};
}

void AppShell::refreshNow()
{
    // The same guard applies as to a timer tick: the request is dropped, not queued, before the
    // start-up has ended or while a refresh is running.
    minuteRefresh();
}

int AppShell::selectedStation() const
{
    return m_refresher->selectedStation();
}

int AppShell::SummerTimeOffset() const
{
    return m_refresher->SummerTimeOffset();
}

void AppShell::minuteRefresh()
{
    if (m_minuteRunning || !m_started)
        return;
    // Set before the request and cleared only in the callback, so the refresher has to call back
    // after failures too; otherwise every later tick would be dropped.
    m_minuteRunning = true;
    TraceMilestone("minute-refresh-start");
    // The staleness of the last round is cleared before the new downloads and joined again once
    // they have all ended, so the mark is hidden in between.
    m_refresher->clearStaleness();
    m_main.controls().staleMark->hide();
    m_refresher->RefreshStations(refreshedStations(), [this](bool) {
        m_refresher->joinStaleness();
        m_refresher->testLastUpdateLabel();
        updateTrayTip();
        // Cleared before the signal goes out, so a listener that asks for another refresh at once
        // is not turned away.
        m_minuteRunning = false;
        TraceMilestone("minute-refresh-done");
        emit minuteRefreshDone();
    });
}

// Selects, saves and redraws the frame at once, then fetches the station and announces the switch
// when the fetch has ended, whether it succeeded or not. An index that is neither built-in nor a
// filled own slot leaves the selection and the settings as they were.
void AppShell::SwitchStation(int station)
{
    m_main.controls().averageLabel->setCaption(QString());
    if (!IsValidStation(station) && !isSelectable(station)) {
        m_refresher->testLastUpdateLabel();
        updateTrayTip();
        return;
    }
    m_refresher->setSelectedStation(station);
    m_settings.setSelectedStation(station); // on disk at once, not only at the exit
    showSelectedStationFrame(station);
    updateTrayTip(); // the new title at once
    // The index is captured by value: if the user switches from 1 to 2 before the answer for 1
    // arrives, the signal for 1 still carries 1 and not the current selection.
    m_refresher->RefreshStation(station, [this, station](bool) {
        m_refresher->testLastUpdateLabel();
        updateTrayTip();
        emit stationSwitched(station);
    });
}

// The tip's heading is the main window's title, so after a switch the frame must be set before
// this is called.
void AppShell::updateTrayTip()
{
    // The readings the main window shows, never its labels.
    m_tray->showTip(ReadingsTrayTip(m_main.windowTitle(), m_refresher->shownReadings()));
    updateTrayIconFace();
}

void AppShell::showMainWindow()
{
    // Only the minimised bit is removed, so a window that was maximised before comes back
    // maximised.
    m_main.setWindowState(m_main.windowState() & ~Qt::WindowMinimized);
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}

void AppShell::onMainWindowShown()
{
    // Showing the window again (from the tray) refreshes the selected station once.
    if (m_started && isSelectable(selectedStation()))
        m_refresher->RefreshStation(selectedStation());
}

void AppShell::setAlwaysOnTop(bool on)
{
    m_alwaysOnTop = on;
    m_main.setAlwaysOnTop(on);
    m_settings.setAlwaysOnTop(on); // on disk at once, not only at the exit
}

void AppShell::openWebPage()
{
    const int station = selectedStation();
    if (!IsValidStation(station))
        return; // an own station has no page on the maker's server
    m_openUrl(m_settings.serverUrl(Server::Data, Scheme::Http, StationWebPagePath(station)));
}

void AppShell::openDownloadPage()
{
    m_openUrl(m_settings.serverUrl(Server::Data, Scheme::Https, DownloadPagePath));
}

void AppShell::ShowDailyRecords()
{
    if (!IsValidStation(selectedStation()))
        return; // the records are the maker's station's
    // The notes are the server's text: shown as plain text.
    auto* box =
        new QMessageBox(QMessageBox::Information, DailyRecordsTitle, QString(), QMessageBox::Ok, &m_main);
    ShowPlainText(box, DailyRecordsText(m_refresher->dailyRecords()));
    box->setObjectName(QStringLiteral("recordsBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void AppShell::ShowIndoorReadings()
{
    // The indoor values come from station 0 whichever station is selected. Without a reading, or
    // when the reading yields no indoor text, no box appears.
    const std::optional<FeedReading>& reading = m_refresher->station0Reading();
    if (!reading)
        return;
    const std::optional<QString> text = IndoorReadingsText(*reading);
    if (!text)
        return;
    auto* box =
        new QMessageBox(QMessageBox::Information, IndoorReadingsTitle, QString(), QMessageBox::Ok, &m_main);
    ShowPlainText(box, *text);
    box->setObjectName(QStringLiteral("indoorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void AppShell::removeTrayIcon()
{
    m_tray->remove();
}

void AppShell::saveWindowPosition()
{
    // Reads the live window, so it has to run before the main window is destroyed.
    m_settings.setPosition(GeometrySections::Main, m_main.x(), m_main.y());
}

void AppShell::saveStationSettings()
{
    // Writes the values in use now, which also covers a selection or an on-top state that was set
    // without passing through SwitchStation or setAlwaysOnTop.
    m_settings.setSelectedStation(selectedStation());
    m_settings.setAlwaysOnTop(m_alwaysOnTop);
}

void AppShell::setTemperatureInIcon(bool on)
{
    m_tray->setTemperatureInIcon(on);
    m_settings.setTemperatureInIcon(on);
    // Before the start-up has filled the readings the icon keeps its fixed picture.
    if (m_started)
        updateTrayIconFace();
}

void AppShell::showTrayMessage(const QString& title, const QString& text)
{
    m_tray->showMessage(title, text);
}

void AppShell::setTrayMessageShower(std::function<void(const QString&, const QString&)> shower)
{
    m_tray->setMessageShower(std::move(shower));
}

QSystemTrayIcon* AppShell::trayIcon() const
{
    return m_tray->icon();
}

QMenu* AppShell::trayMenu() const
{
    return m_tray->menu();
}

bool AppShell::temperatureInIcon() const
{
    return m_tray->temperatureInIcon();
}

const TrayTemperatureIcon& AppShell::trayTemperature() const
{
    return m_tray->temperature();
}

void AppShell::updateTrayIconFace()
{
    // The same readings and stale test as the tip's; a failed download is what the
    // communication-error image shows (the feeds, the pictures and the warnings all show it;
    // isHidden: the main window may itself be hidden in the tray).
    const bool failed = !m_main.controls().commErrorPicture->isHidden();
    // The face is computed from the readings and the failure flag on each call, so calling it
    // again after any change is enough to bring the icon up to date.
    m_tray->showFace(ReadingsTrayFace(m_refresher->shownReadings(), failed));
}
