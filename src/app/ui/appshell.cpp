#include "app/ui/appshell.h"

#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "app/readingsview.h"
#include "app/rules.h"
#include "app/ui/datasourceswindow.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/ownstationswindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/stationrefresher.h"
#include "core/clock.h"
#include "core/ownstation.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/stations.h"
#include "net/webaccess.h"
#include "observations/derived.h"
#include "observations/records.h"
#include "observations/summertime.h"
#include "observations/trayface.h"
#include "views/addresses.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"
#include "widgets/plaintext.h"
#include "widgets/trayicon.h"

namespace {
constexpr int kMinuteRefreshMs = 60 * 1000;
// Small server files are read up to a bound; anything larger is not what we asked for.
constexpr qint64 kMaxVersionFileBytes = 4 * 1024;
constexpr qint64 kMaxRecordsFileBytes = 1024 * 1024;
constexpr qint64 kMaxSummerTimeFileBytes = 4 * 1024;

std::optional<QByteArray> readBounded(const QString& path, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.read(maxBytes);
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Milestones of the start-up and the minute refresh on stderr, only when VETRNIK_TRACE is set in
// the environment: the start-up benchmark times the real process by them.
void TraceMilestone(const char* what)
{
    static const bool on = qEnvironmentVariableIsSet("VETRNIK_TRACE");
    if (on) {
        std::fprintf(stderr, "vetrnik-trace %s\n", what);
        std::fflush(stderr);
    }
}

QString firstLine(const QByteArray& bytes)
{
    qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}
} // namespace

AppShell::AppShell(MainWindow& main, LoadingWindow& loading, SettingsWindow& settingsWindow,
                   Settings& settings, WebAccess& web, QObject* parent)
    : QObject(parent), m_main(main), m_loading(&loading), m_settingsWindow(settingsWindow),
      m_settings(settings), m_web(web),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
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
        if (ok) {
            m_anyReadingShown = true;
            m_main.hideFirstStartNotice();
        } else if (!m_anyReadingShown) {
            m_main.showFirstStartNotice(FirstStartNoticeText(m_settings.serverHost(Server::Data)));
        }
    });
    connect(&m_main, &MainWindow::ownStationsLinkClicked, this, &AppShell::showOwnStationsWindow);
    connect(&m_main, &MainWindow::demoLinkClicked, this, [this] { m_startDemo(); });

    m_tray = new QSystemTrayIcon(Pictures::AppIcon(), this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showMainWindow();
    });
    buildTrayMenu();
    m_trayTemperature = std::make_unique<TrayTemperatureIcon>(*m_tray);
    m_temperatureInIcon = m_settings.temperatureInIcon();
    connect(&m_settingsWindow, &SettingsWindow::aboutToShow, this,
            [this] { m_settingsWindow.showOptions(m_temperatureInIcon, m_settings.warningNotification()); });
    connect(&m_settingsWindow, &SettingsWindow::temperatureInIconToggled, this,
            &AppShell::setTemperatureInIcon);
    connect(&m_settingsWindow, &SettingsWindow::warningNotificationToggled, this,
            [this](bool on) { m_settings.setWarningNotification(on); });
    m_showTrayMessage = [this](const QString& title, const QString& text) {
        if (QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible())
            m_tray->showMessage(title, text, QSystemTrayIcon::Warning);
    };
    // Without a notification area nothing could bring a hidden main window back.
    m_main.setHideAllowed([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    reloadOwnStations();
}

AppShell::~AppShell() = default;

void AppShell::reloadOwnStations()
{
    StationRefresher::OwnStations stations;
    QList<std::pair<int, QString>> rows;
    for (const auto& [slot, station] : m_settings.ownStations()) {
        if (slot < 0 || slot >= OwnStationCount)
            continue;
        stations[size_t(slot)] = station;
        rows.append({StationOfOwnSlot(slot), station.name});
    }
    QList<int> changed;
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
    if (!isSelectable(selected)) {
        m_settingsWindow.showState(0, m_alwaysOnTop);
        SwitchStation(0);
    } else if (selectedChanged) {
        showSelectedStationFrame(selected);
        updateTrayTip();
    }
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
    if (IsOwnStationIndex(station))
        return m_refresher->ownStation(station).has_value();
    return IsOfferedStation(station);
}

void AppShell::showOwnStationsWindow()
{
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
        connect(m_sourcesWindow.get(), &DataSourcesWindow::serversChanged, this,
                [this] { m_settingsWindow.showContact(m_settings.serverHost(Server::Data)); });
    }
    m_sourcesWindow->show();
    m_sourcesWindow->raise();
    m_sourcesWindow->activateWindow();
}

void AppShell::showSelectedStationFrame(int station)
{
    const std::optional<OwnStation> own =
        IsOwnStationIndex(station) ? m_refresher->ownStation(station) : std::nullopt;
    m_main.setWindowTitle(own ? OwnStationTitle(*own) : Station(station).title);
    m_main.SetRainGroupVisible(own || station == 0);
    m_main.SetWindGroupVisible(own || station == 0);
    // The graphs, the records and the station page come from the maker's servers, which know
    // nothing of an own station; its meteograms are there when it names their places.
    m_main.setMakerDataAvailable(
        !own, QStringLiteral("Pro vlastní stanici není k dispozici: grafy, rekordy a stránka stanice "
                             "jsou jen pro stanice autora."));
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

void AppShell::buildTrayMenu()
{
    // The right click opens the menu where desktop users look for these commands.
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* action = m_trayMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction* showHide = add("trayShowHide", TrayMenuShow, [this] {
        if (m_main.isVisible())
            m_main.hide();
        else
            showMainWindow();
    });
    add("trayRefresh", TrayMenuRefresh, [this] { refreshNow(); });
    add("trayWarnings", TrayMenuWarnings, [this] { emit warningsRequested(); });
    add("traySettings", TrayMenuSettings, [this] {
        m_settingsWindow.show();
        m_settingsWindow.raise();
        m_settingsWindow.activateWindow();
    });
    m_trayMenu->addSeparator();
    add("trayQuit", TrayMenuQuit, [this] { emit quitRequested(); });
    // The first entry names what it will do with the main window now.
    connect(m_trayMenu.get(), &QMenu::aboutToShow, this,
            [this, showHide] { showHide->setText(m_main.isVisible() ? TrayMenuHide : TrayMenuShow); });
    m_tray->setContextMenu(m_trayMenu.get());
}

void AppShell::refreshNow()
{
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

void AppShell::start()
{
    if (m_starting || m_started)
        return;
    m_starting = true;
    m_ownVersion = OwnVersionText();

    // The settings and the clock are at hand at once: everything the feeds are applied with is set
    // before any download can arrive.
    ApplyHintSettings();
    m_refresher->setToday(Clock::now().date());
    m_refresher->clearStaleness();
    int selected = m_settings.selectedStation();
    // Only the four offered stations and the own stations there are can be chosen; any other
    // stored value (station 4, a number out of range, a removed own station) starts with the
    // default station, as a fresh installation would.
    if (!isSelectable(selected))
        selected = 0;
    m_refresher->setSelectedStation(selected);
    setAlwaysOnTop(m_settings.alwaysOnTop());
    m_refresher->resetTrend(Clock::now().time().toString(QStringLiteral("H:mm:ss")));
    showSelectedStationFrame(selected);

    // All downloads start now; only their results wait for what they depend on. The feeds are
    // applied once the day's records (station 0's record test) and the summer-time offset (the
    // sun times) are known. Nothing depends on the version check: its picture comes when it does.
    // The version file is asked for last: over HTTP/1.1 Qt opens at most six connections to a
    // server, and the seventh request waits for a free one.
    m_refresher->hold();
    m_startupFilesPending = 2;
    LoadDailyRecords([this] { startupFileDone(); });
    LoadSummerTimeOffset([this] { startupFileDone(); });
    m_refresher->RefreshStations(
        refreshedStations() << selected, [this](bool) { startupFinish(); },
        [](int position, bool) {
            if (position == OfferedStationCount - 1)
                TraceMilestone("stations-shown");
        });
    CheckForNewVersion();

    // A slow or silent server must not keep the widget off the screen: the main window is shown
    // after this long at the latest, and the readings fill in as they arrive.
    QTimer::singleShot(MainWindowDeadlineMs, this, [this] {
        if (m_starting && !m_mainShown)
            showMainWindowAtStartup();
    });
}

void AppShell::CheckForNewVersion()
{
    const QUrl url = m_settings.serverUrl(Server::Data, Scheme::Http, VersionFilePath);
    const QString local = AppPaths::localFile(versionFileName());
    m_web.DownloadToFile(
        url, local, this,
        [this, local](bool ok) {
            const std::optional<QByteArray> bytes =
                ok ? readBounded(local, kMaxVersionFileBytes) : std::optional<QByteArray>();
            if (bytes) {
                QFile::remove(local);
                const QString announced = firstLine(*bytes);
                if (IsNewerVersion(m_ownVersion, announced)) {
                    Picture* newVersion = m_main.controls().newVersionPicture;
                    SetHint(newVersion, NewVersionHint(announced));
                    newVersion->show();
                }
            }
            emit versionChecked();
        },
        /*purgeCache=*/false);
}

void AppShell::LoadDailyRecords(std::function<void()> next)
{
    const QDate today = Clock::now().date();
    FetchFresh(
        m_web, m_settings.serverUrl(Server::Data, Scheme::Https, RecordsPath), recordsFileName(), this,
        [this, today](const QString& path) {
            const std::optional<QByteArray> bytes = readBounded(path, kMaxRecordsFileBytes);
            if (!bytes)
                return false;
            if (const std::optional<DailyRecords> r = ParseDailyRecords(*bytes, today.day(), today.month()))
                m_refresher->setDailyRecords(*r);
            return true;
        },
        [next = std::move(next)](bool) { next(); });
}

void AppShell::LoadSummerTimeOffset(std::function<void()> next)
{
    FetchFresh(
        m_web, m_settings.serverUrl(Server::Data, Scheme::Https, SummerTimeTablePath), summerTimeFileName(),
        this,
        [this](const QString& path) {
            const std::optional<QByteArray> bytes = readBounded(path, kMaxSummerTimeFileBytes);
            if (!bytes)
                return false;
            m_refresher->setSummerTimeOffset(ParseSummerTimeOffset(*bytes));
            return true;
        },
        [next = std::move(next)](bool) { next(); });
}

void AppShell::startupFileDone()
{
    if (--m_startupFilesPending > 0)
        return;
    if (m_mainShown) {
        // The main window is already there: the readings go straight into it.
        m_refresher->release();
        return;
    }
    if (m_loading)
        m_loading->showCentred();
    // Let the loading window be drawn before the station readings are applied.
    QTimer::singleShot(0, this, [this] { m_refresher->release(); });
}

void AppShell::startupFinish()
{
    m_refresher->joinStaleness();
    if (!m_mainShown)
        showMainWindowAtStartup();
    else
        updateTrayTip(); // the tip shown early carried the placeholders
    m_minuteTimer->start();
    m_starting = false;
    m_started = true;
    TraceMilestone("startup-done");
    emit started(m_acknowledgedIssued);
}

void AppShell::showMainWindowAtStartup()
{
    if (m_loading) {
        m_loading->hide();
        m_loading->deleteLater();
    }
    m_tray->setToolTip(QStringLiteral("empty"));
    // A notification area that appears later (a panel started after the widget) gets the icon
    // then: Qt adds a visible icon as soon as the area exists.
    m_tray->show();
    updateTrayTip();
    m_acknowledgedIssued = m_settings.acknowledgedIssued();
    const QRect screen = m_main.screen() ? m_main.screen()->availableVirtualGeometry() : QRect();
    const StoredGeometry pos =
        BoundedGeometry(m_settings.geometry(GeometrySections::Main), GeometrySections::Main, screen, {}, {});
    m_main.move(pos.left, pos.top);
    // The start-up refreshes the selected station itself: this first show asks for nothing more.
    m_mainShown = true;
    m_main.show();
    TraceMilestone("main-window-shown");
}

void AppShell::minuteRefresh()
{
    if (m_minuteRunning || !m_started)
        return;
    m_minuteRunning = true;
    TraceMilestone("minute-refresh-start");
    m_refresher->clearStaleness();
    m_main.controls().staleMark->hide();
    m_refresher->RefreshStations(refreshedStations(), [this](bool) {
        m_refresher->joinStaleness();
        m_refresher->testLastUpdateLabel();
        updateTrayTip();
        m_minuteRunning = false;
        TraceMilestone("minute-refresh-done");
        emit minuteRefreshDone();
    });
}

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
    m_refresher->RefreshStation(station, [this, station](bool) {
        m_refresher->testLastUpdateLabel();
        updateTrayTip();
        emit stationSwitched(station);
    });
}

void AppShell::updateTrayTip()
{
    // The readings the main window shows, never its labels.
    m_tray->setToolTip(ReadingsTrayTip(m_main.windowTitle(), m_refresher->shownReadings()));
    updateTrayIconFace();
}

void AppShell::showMainWindow()
{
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
    m_tray->hide();
}

void AppShell::saveWindowPosition()
{
    m_settings.setPosition(GeometrySections::Main, m_main.x(), m_main.y());
}

void AppShell::saveStationSettings()
{
    m_settings.setSelectedStation(selectedStation());
    m_settings.setAlwaysOnTop(m_alwaysOnTop);
}

void AppShell::setTemperatureInIcon(bool on)
{
    m_temperatureInIcon = on;
    m_settings.setTemperatureInIcon(on);
    // Before the start-up has filled the readings the icon keeps its fixed picture.
    if (m_started)
        updateTrayIconFace();
}

void AppShell::showTrayMessage(const QString& title, const QString& text)
{
    if (m_showTrayMessage)
        m_showTrayMessage(title, text);
}

void AppShell::updateTrayIconFace()
{
    if (!m_temperatureInIcon) {
        m_trayTemperature->showFixed(Pictures::AppIcon());
        return;
    }
    // The same readings and stale test as the tip's; a failed download is what the
    // communication-error image shows (the feeds, the pictures and the warnings all show it;
    // isHidden: the main window may itself be hidden in the tray).
    const bool failed = !m_main.controls().commErrorPicture->isHidden();
    m_trayTemperature->show(ReadingsTrayFace(m_refresher->shownReadings(), failed));
}
