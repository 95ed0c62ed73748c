// The shell's start-up sequence: the loading window, the first downloads (the four stations, the
// own stations, the version file, the records and the summer-time table) started together, the
// main window shown once the selected station's readings are applied (or at the deadline), the own
// stations' rows after it, and the hand-over to the minute refresh.
#include "app/ui/appshell.h"

#include <QFile>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/readingsview.h"
#include "app/rules.h"
#include "app/ui/feedqueue.h"
#include "app/ui/loadingwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stationrefresher.h"
#include "app/ui/traypresenter.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/stations.h"
#include "net/webaccess.h"
#include "observations/records.h"
#include "observations/summertime.h"
#include "widgets/controls.h"

namespace {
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

QString firstLine(const QByteArray& bytes)
{
    qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}
} // namespace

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
    // The offered stations and the selected one once more, then the own stations: the main window
    // comes as soon as the selected station's readings are in it again, and an own station on a
    // slow server of its own fills its row in later instead of keeping the window off the screen.
    QList<int> order = refreshedStations();
    order.insert(OfferedStationCount, selected);
    m_refresher->RefreshStations(
        order, [this](bool) { startupFinish(); },
        [this](int position, bool) {
            if (position == OfferedStationCount - 1)
                TraceMilestone("stations-shown");
            if (position == OfferedStationCount && m_starting && !m_mainShown)
                showMainWindowAtStartup();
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
    m_tray->showTip(QStringLiteral("empty"));
    // A notification area that appears later (a panel started after the widget) gets the icon
    // then: Qt adds a visible icon as soon as the area exists.
    m_tray->showIcon();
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
