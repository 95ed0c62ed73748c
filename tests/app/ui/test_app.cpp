// The widget shell against the stand-in: start-up order, the readings block, staleness, the
// communication-error image, station switches, the tray tip, the version check and the boxes.
#include <QColor>
#include <QFile>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/rules.h"
#include "app/ui/feedqueue.h"
#include "app/ui/stationrefresher.h"
#include "core/stations.h"
#include "observations/derived.h"
#include "observations/format.h"
#include "observations/records.h"
#include "observations/trend.h"
#include "refusingport.h"
#include "test_app_support.h"
#include "widgets/controls.h"
#include "testmain.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));

QList<int> ShownStations(const QSignalSpy& shown)
{
    QList<int> stations;
    for (const QList<QVariant>& args : shown)
        stations.append(args.at(0).toInt());
    return stations;
}
} // namespace

class TestApp : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void startupRequestOrder_data();
    void startupRequestOrder();
    void firstStartDefaults();
    void minuteRefreshOrder();
    void feedRequestsMerge();
    void readingsOfSelectedStation_data();
    void readingsOfSelectedStation();
    void staleStationLightsItsLamp_data();
    void staleStationLightsItsLamp();
    void communicationErrorImage_data();
    void communicationErrorImage();
    void diskTroubleNamedInTheHint();
    void stationSwitch_data();
    void stationSwitch();
    void failedSwitchKeepsOldReadings();
    void trayTip_data();
    void trayTip();
    void versionCheck_data();
    void versionCheck();
    void indoorBox_data();
    void indoorBox();
    void recordsBox();
    void settingsWindowMarksStation_data();
    void settingsWindowMarksStation();
    void settingsWrittenAtExit();
    void webPageButton_data();
    void webPageButton();
    void trayClicks();
    void startupWithoutNetwork();
    void temperatureTrendPicture();
    void stationRowClickSwitches();
    void recordHighlight_data();
    void recordHighlight();
    void storedPositionRestored_data();
    void storedPositionRestored();
    void switchJudgesLastUpdate_data();
    void switchJudgesLastUpdate();
    void staleMessagesJoined_data();
    void staleMessagesJoined();
    void loadingWindowDuringDownloads();
    void readingOfYesterdayIsCurrent();
    void startupDateKeptPastMidnight();
    void schemesWithSchemelessHosts();
};

void TestApp::startupRequestOrder_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("selectedFeed");
    QTest::addColumn<QString>("title");
    QTest::newRow("station 0") << 0 << "/realtime.txt"
                               << "Vetrnik-Z.Hora 468 m n.m.";
    QTest::newRow("station 1") << 1 << "/realtov.txt"
                               << "Vetrnik-O.Ves 534 m n.m.";
    QTest::newRow("station 2") << 2 << "/realtd.txt"
                               << "Vetrnik-Dubina 514 m n.m.";
    QTest::newRow("station 3") << 3 << "/realtr.txt"
                               << "Vetrnik-Radoměř 539 m n.m.";
    // Station 4 is not offered: a stored 4 starts like a fresh installation.
    QTest::newRow("stored 4") << 4 << "/realtime.txt"
                              << "Vetrnik-Z.Hora 468 m n.m.";
    QTest::newRow("stored -1") << -1 << "/realtime.txt"
                               << "Vetrnik-Z.Hora 468 m n.m.";
}

void TestApp::startupRequestOrder()
{
    QFETCH(int, stored);
    QFETCH(QString, selectedFeed);
    QFETCH(QString, title);
    ShellRig rig([stored](Settings& s) { s.setSelectedStation(stored); });
    QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
    QSignalSpy versionChecked(rig.shell.get(), &AppShell::versionChecked);
    QVERIFY(rig.start());
    // The version check is asked for last and may end after the start-up.
    QVERIFY(versionChecked.count() == 1 || versionChecked.wait(30000));
    // The downloads run side by side, so they reach the server in any order; the feeds are shown
    // in the order of the start-up, the selected station last. Its second refresh, asked for in
    // the same go as its first, joins that download: one request, shown twice.
    QStringList expected = {QStringLiteral("/verze/Vetrnik.txt"),
                            QStringLiteral("/meteo/ZH/rekordy.txt"),
                            QStringLiteral("/download/Letnicas.txt"),
                            QStringLiteral("/realtime.txt"),
                            QStringLiteral("/realtd.txt"),
                            QStringLiteral("/realtov.txt"),
                            QStringLiteral("/realtr.txt")};
    QStringList log = rig.server.requestLog();
    log.sort();
    expected.sort();
    QCOMPARE(log, expected);
    const int selected = int(kFeedPaths.indexOf(selectedFeed));
    QCOMPARE(ShownStations(shown), (QList<int>{0, 2, 1, 3, selected}));
    QCOMPARE(rig.main->windowTitle(), title);
    const bool station0 = selectedFeed == QLatin1String("/realtime.txt");
    QCOMPARE(rig.c().rainRateLabel->isVisibleTo(rig.main.get()), station0);
    QCOMPARE(rig.c().windSpeedLabel->isVisibleTo(rig.main.get()), station0);
    QVERIFY(rig.main->isVisible());
    QVERIFY(rig.loading.isNull() || !rig.loading->isVisible());
    QVERIFY(rig.shell->minuteRefreshTimer()->isActive());
    // No download is left behind in the data folder.
    for (const QString& name :
         {QStringLiteral("realtime.txt"), QStringLiteral("realtov.txt"), QStringLiteral("realtd.txt"),
          QStringLiteral("realtr.txt"), QStringLiteral("rekordy.txt"), QStringLiteral("lcas.txt"),
          QStringLiteral("Vetrnik.txt")})
        QVERIFY2(!QFile::exists(rig.scratch.file(name)), qPrintable(name));
}

void TestApp::firstStartDefaults()
{
    ShellRig rig;
    QVERIFY(rig.start());
    QCOMPARE(rig.shell->selectedStation(), 0);
    QVERIFY(!rig.main->isAlwaysOnTop());
    QCOMPARE(rig.main->pos(), QPoint(0, 0));
    QVERIFY(!rig.main->isPanelExpanded());
    QCOMPARE(rig.main->height(), MainWindow::CollapsedClientHeight);
    QCOMPARE(rig.c().stationPanel->height(), MainWindow::CollapsedPanelHeight);
}

void TestApp::minuteRefreshOrder()
{
    ShellRig rig([](Settings& s) { s.setSelectedStation(3); });
    QVERIFY(rig.start());
    rig.server.clearLog();
    // Timer1's tick runs the minute refresh.
    QSignalSpy done(rig.shell.get(), &AppShell::minuteRefreshDone);
    QVERIFY(QMetaObject::invokeMethod(rig.shell->minuteRefreshTimer(), "timeout"));
    QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
    QVERIFY(done.wait(30000) || done.count() == 1);
    QStringList expected = {QStringLiteral("/realtime.txt"), QStringLiteral("/realtd.txt"),
                            QStringLiteral("/realtov.txt"), QStringLiteral("/realtr.txt")};
    QStringList log = rig.server.requestLog();
    log.sort();
    expected.sort();
    QCOMPARE(log, expected);
    QCOMPARE(ShownStations(shown), (QList<int>{0, 2, 1, 3}));
}

void TestApp::feedRequestsMerge()
{
    ShellRig rig;
    QVERIFY(rig.start());
    rig.server.clearLog();
    QSignalSpy done(rig.shell.get(), &AppShell::minuteRefreshDone);
    rig.shell->minuteRefresh();
    // A second tick while the first runs is dropped. A refresh of a station whose download has
    // been asked of the server waits for it and downloads again; a further one joins that waiting
    // download.
    rig.shell->minuteRefresh();
    QTRY_VERIFY(rig.server.requestLog().contains(QStringLiteral("/realtov.txt")));
    bool waitingDone = false;
    bool joinedDone = false;
    rig.shell->refresher().RefreshStation(1, [&](bool ok) { waitingDone = ok; });
    rig.shell->refresher().RefreshStation(1, [&](bool ok) { joinedDone = ok; });
    QVERIFY(done.wait(30000) || done.count() == 1);
    QTRY_VERIFY(!rig.shell->feedQueue().isBusy());
    QVERIFY(waitingDone);
    QVERIFY(joinedDone);
    QCOMPARE(rig.server.requestLog().size(), 5);
    QCOMPARE(rig.server.requestLog().count(QStringLiteral("/realtov.txt")), 2);
}

void TestApp::readingsOfSelectedStation_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("servedTemperature");
    QTest::addColumn<QColor>("shownColor");
    QTest::addColumn<QString>("sunrise");
    QTest::addColumn<QString>("sunset");
    QTest::addColumn<QString>("forecast");
    QTest::addColumn<int>("forecastPicture");
    const QDateTime january(QDate(2026, 1, 20), QTime(6, 30, 0));
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // Served pressure and trend: 1019.7 / -1.6, 1009.9 / -0.6, 1019.9 / -1.6, 1010.5 / -0.6 and, in
    // July, 1016.6 / +1.1 (a summer rise: read 7 hPa higher, "Settled fine"; in winter it would be
    // "hezké počasí"). The summer-time offset of July moves the sun times an hour later.
    QTest::newRow("station 0, above zero") << kNoon << 0 << "0,7" << red << "6:36"
                                           << "17:51"
                                           << "Fine, becoming less settled" << 4;
    QTest::newRow("station 0, below zero") << january << 0 << "-5,1" << blue << "7:46"
                                           << "16:40"
                                           << "Showery, becoming less settled" << 3;
    QTest::newRow("station 1, exactly zero") << kNoon << 1 << "0,0" << red << "6:36"
                                             << "17:50"
                                             << "Fine, becoming less settled" << 4;
    QTest::newRow("station 3, below zero") << january << 3 << "-6,1" << blue << "7:47"
                                           << "16:40"
                                           << "Showery, becoming less settled" << 3;
    QTest::newRow("station 2, summer time")
        << QDateTime(QDate(2026, 7, 15), QTime(12, 0, 0)) << 2 << "19,5" << red << "5:13"
        << "21:1"
        << "Settled fine" << 4;
}

void TestApp::readingsOfSelectedStation()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, station);
    QFETCH(QString, servedTemperature);
    QFETCH(QColor, shownColor);
    QFETCH(QString, sunrise);
    QFETCH(QString, sunset);
    QFETCH(QString, forecast);
    QFETCH(int, forecastPicture);
    Clock::setFixed(moment);
    ShellRig rig([station](Settings& s) { s.setSelectedStation(station); });
    QVERIFY(rig.start());
    const FeedReading r = ServedReading(station, moment);
    const MainWindow::Controls& c = rig.c();
    // The stand-in's weather at these moments covers both colours and the 0.0 boundary.
    QCOMPARE(r.temperature.text, servedTemperature);

    QCOMPARE(c.temperatureLabel->text(), FormatFixed(r.temperature.value, 5, 1));
    QCOMPARE(c.temperatureLabel->textColor(), shownColor);
    QCOMPARE(c.humidityLabel->text(), FormatFixed(r.humidity.value, 5, 1));
    QCOMPARE(c.pressureLabel->text(), FormatFixed(r.pressure.value, 5, 1));
    QCOMPARE(c.maximumLabel->text(), FormatFixed(r.maxTemperature.value, 5, 1));
    QCOMPARE(c.maximumLabel->toolTip(), QStringLiteral("maximální teplota v\n") + r.maxTemperatureTime);
    QCOMPARE(c.minimumLabel->text(), FormatFixed(r.minTemperature.value, 5, 1));
    QCOMPARE(c.minimumLabel->toolTip(), QStringLiteral("minimální teplota v\n") + r.minTemperatureTime);
    QCOMPARE(c.averageLabel->text(), FormatFixed(r.averageTemperature.value, 5, 1));
    QCOMPARE(c.dewPointLabel->text(), FormatFixed(r.dewPoint.value, 5, 1));
    QCOMPARE(c.absoluteHumidityLabel->text(),
             FormatFixed(AbsoluteHumidity(r.temperature.value, r.humidity.value), 5, 1) +
                 QStringLiteral(" g/m3"));
    QCOMPARE(c.lastUpdateLabel->text(), r.time);
    QCOMPARE(c.lastUpdateLabel->toolTip(),
             QStringLiteral("Poslední aktualizace:\n") + r.date + QLatin1Char(' ') + r.time);
    QCOMPARE(rig.shell->SummerTimeOffset(), moment.date().month() == 7 ? 1 : 0);
    QCOMPARE(c.sunriseLabel->text(), sunrise);
    QCOMPARE(c.sunsetLabel->text(), sunset);
    QCOMPARE(c.pressureTrend->toolTip(), r.pressureTrend.text + QStringLiteral(" hPa/3h"));
    QCOMPARE(c.pressureTrend->pictureIndex(), PressureTrendPicture(r.pressureTrend.value));
    QCOMPARE(c.forecastPicture->toolTip(), QStringLiteral("Krátkodobá předpověď:\n") + forecast);
    QCOMPARE(c.forecastPicture->pictureIndex(), forecastPicture);
    // The start-up's readings are too close in time for a trend: no arrow yet.
    QCOMPARE(c.temperatureTrend->pictureIndex(), -1);

    // The station's row.
    QCOMPARE(c.rows[station]->text(), StationRowText(station, r.temperature.value));
    QCOMPARE(c.rows[station]->textColor(), shownColor);
    QCOMPARE(c.rows[station]->background(), QColor(255, 230, 127));
    QVERIFY(!c.lamps[station]->isOn());

    if (station == 0) {
        QCOMPARE(c.rainRateLabel->text(), FormatFixed(r.rainRate.value, 4, 1));
        QCOMPARE(c.rainTodayLabel->text(), FormatFixed(r.rainToday.value, 4, 1));
        QCOMPARE(c.windSpeedLabel->text(), FormatFixed(r.windSpeed.value, 4, 1));
        QCOMPARE(c.feelsLikeLabel->text(), FormatFixed(r.apparentTemperature.value, 5, 1));
        QCOMPARE(c.rainPicture->toolTip(), QStringLiteral("srážky ") + FormatFixed(r.rainToday.value, 5, 1) +
                                               QStringLiteral(" mm/den"));
        QCOMPARE(c.windPicture->toolTip(), QStringLiteral("Náraz větru: ") +
                                               FormatFixed(r.maxGust.value, 4, 1) + QStringLiteral(" km/h"));
    } else {
        // A basic station leaves the rain, wind and feels-like controls as they were.
        QCOMPARE(c.rainRateLabel->text(), QStringLiteral("--,-"));
        QCOMPARE(c.rainTodayLabel->text(), QStringLiteral("--,-"));
        QCOMPARE(c.windSpeedLabel->text(), QStringLiteral("--,-"));
        QCOMPARE(c.feelsLikeLabel->text(), QString()); // not station 0's value
        QCOMPARE(c.windPicture->toolTip(), QStringLiteral("vítr (km/h)"));
    }
}

void TestApp::staleStationLightsItsLamp_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("stale");
    QTest::addColumn<QString>("message");
    // The stand-in stamps a stale feed two hours before the clock.
    QTest::newRow("selected station stale") << 0 << 0 << "Zdarná Hora: neaktuální data - 05/03/26 10:00:00";
    QTest::newRow("other station stale") << 0 << 2 << "Dubina: neaktuální data - 05/03/26 10:00:00";
    QTest::newRow("basic selected, station 3 stale")
        << 1 << 3 << "Radoměř: neaktuální data - 05/03/26 10:00:00";
}

void TestApp::staleStationLightsItsLamp()
{
    QFETCH(int, selected);
    QFETCH(int, stale);
    QFETCH(QString, message);
    ShellRig rig([selected](Settings& s) { s.setSelectedStation(selected); });
    rig.server.setStationStale(stale, true);
    QVERIFY(rig.start());
    const MainWindow::Controls& c = rig.c();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(c.lamps[i]->isOn(), i == stale);
    QVERIFY(!c.lamps[4]->isOn());
    QCOMPARE(c.rows[stale]->background(), QColor(255, 198, 198));
    QCOMPARE(c.rows[stale]->toolTip(), message);
    QVERIFY(!c.staleMark->isHidden());
    QCOMPARE(c.staleMark->toolTip(), QStringLiteral("\n") + message);
    QCOMPARE(rig.shell->refresher().joinedStaleness(), QStringLiteral("\n") + message);

    // The minute refresh empties the slots first and joins them again: the same single message.
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(c.staleMark->toolTip(), QStringLiteral("\n") + message);
    // The last-update label is red exactly when the selected station is the stale one.
    QCOMPARE(c.lastUpdateLabel->textColor() == QColor(255, 0, 0), selected == stale);

    // Fresh again: the next minute clears the mark and the lamp.
    rig.server.setStationStale(stale, false);
    QVERIFY(rig.minuteRefresh());
    QVERIFY(c.staleMark->isHidden());
    QVERIFY(!c.lamps[stale]->isOn());
    QCOMPARE(c.rows[stale]->background(), QColor(255, 230, 127));
    QCOMPARE(c.lastUpdateLabel->textColor(), QColor(0, 0, 0));
}

void TestApp::communicationErrorImage_data()
{
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<bool>("shownAfterMinute");
    QTest::newRow("nothing fails") << QString() << false;
    QTest::newRow("selected station fails") << "/realtime.txt" << false; // station 3 runs last and succeeds
    QTest::newRow("last station fails") << "/realtr.txt" << true;
}

void TestApp::communicationErrorImage()
{
    QFETCH(QString, failingPath);
    QFETCH(bool, shownAfterMinute);
    ShellRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.c().commErrorPicture->isHidden());
    if (!failingPath.isEmpty()) {
        StandinFault fault;
        fault.kind = StandinFault::Kind::Status;
        fault.status = 500;
        rig.server.setFault(failingPath, fault);
    }
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(!rig.c().commErrorPicture->isHidden(), shownAfterMinute);

    // A failed refresh of the selected station shows the image; the next good one hides it.
    StandinFault garbage;
    garbage.kind = StandinFault::Kind::Garbage;
    rig.server.setFault(QStringLiteral("/realtime.txt"), garbage);
    const QString before = rig.c().temperatureLabel->text();
    bool ok = true;
    rig.shell->refresher().RefreshStation(0, [&](bool result) { ok = result; });
    QTRY_VERIFY(!rig.shell->feedQueue().isBusy());
    QVERIFY(!ok);
    QVERIFY(!rig.c().commErrorPicture->isHidden());
    QCOMPARE(rig.c().temperatureLabel->text(), before);
    rig.server.clearFaults();
    rig.shell->refresher().RefreshStation(0, [&](bool result) { ok = result; });
    QTRY_VERIFY(!rig.shell->feedQueue().isBusy());
    QVERIFY(ok);
    QVERIFY(rig.c().commErrorPicture->isHidden());
}

// Downloads that reach the computer but cannot be written (here: a data folder below a plain file,
// which no user, root included, can write into) show the error picture with a hint that names the
// disk and the folder; written again, the hint is the connection's.
void TestApp::diskTroubleNamedInTheHint()
{
    ShellRig rig;
    QSignalSpy versionChecked(rig.shell.get(), &AppShell::versionChecked);
    QVERIFY(rig.start());
    // The start-up's last download is written before the folder goes bad.
    QVERIFY(versionChecked.count() == 1 || versionChecked.wait(30000));
    const QString connectionHint = rig.c().commErrorPicture->toolTip();
    QVERIFY(connectionHint.contains(QStringLiteral("CHYBA KOMUNIKACE")));
    const QString blocker = rig.scratch.file(QStringLiteral("soubor"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString unwritable = blocker + QStringLiteral("/data");
    AppPaths::setOverrideFolder(unwritable);
    QVERIFY(rig.minuteRefresh());
    AppPaths::setOverrideFolder(rig.scratch.dir.path());
    QVERIFY(!rig.c().commErrorPicture->isHidden());
    const QString hint = rig.c().commErrorPicture->toolTip();
    QVERIFY2(hint.contains(QStringLiteral("Disk je plný nebo do složky nelze zapisovat")), qPrintable(hint));
    QVERIFY2(hint.contains(QDir::toNativeSeparators(unwritable)), qPrintable(hint));

    QVERIFY(rig.minuteRefresh());
    QVERIFY(rig.c().commErrorPicture->isHidden());
    QCOMPARE(rig.c().commErrorPicture->toolTip(), connectionHint);
}

void TestApp::stationSwitch_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("0 to 2") << 0 << 2;
    QTest::newRow("2 to 0") << 2 << 0;
    QTest::newRow("1 to 3") << 1 << 3;
}

void TestApp::stationSwitch()
{
    QFETCH(int, from);
    QFETCH(int, to);
    ShellRig rig([from](Settings& s) { s.setSelectedStation(from); });
    QVERIFY(rig.start());
    rig.server.clearLog();
    const MainWindow::Controls& c = rig.c();
    QSignalSpy switched(rig.shell.get(), &AppShell::stationSwitched);
    rig.shell->SwitchStation(to);
    // At once: the average emptied, the title and the groups of the new station.
    QCOMPARE(c.averageLabel->text(), QString());
    QCOMPARE(rig.main->windowTitle(), Station(to).title);
    QCOMPARE(c.rainTodayLabel->isVisibleTo(rig.main.get()), to == 0);
    QCOMPARE(c.windPicture->isVisibleTo(rig.main.get()), to == 0);
    QCOMPARE(rig.shell->trayIcon()->toolTip().left(Station(to).title.size()), Station(to).title);
    QVERIFY(switched.wait(30000) || switched.count() == 1);
    QCOMPARE(switched.first().first().toInt(), to);
    QCOMPARE(rig.server.requestLog(), QStringList{kFeedPaths.at(to == 0   ? 0
                                                                : to == 1 ? 1
                                                                : to == 2 ? 2
                                                                          : 3)});
    const FeedReading r = ServedReading(to, kNoon);
    QCOMPARE(c.averageLabel->text(), FormatFixed(r.averageTemperature.value, 5, 1));
    QCOMPARE(c.temperatureLabel->text(), FormatFixed(r.temperature.value, 5, 1));
    QCOMPARE(rig.shell->trayIcon()->toolTip(),
             TrayTipText(Station(to).title, c.temperatureLabel->text(), false));
    // The feels-like value is station 0's alone.
    if (to == 0)
        QCOMPARE(c.feelsLikeLabel->text(), FormatFixed(r.apparentTemperature.value, 5, 1));
    else
        QCOMPARE(c.feelsLikeLabel->text(), QString());
}

void TestApp::failedSwitchKeepsOldReadings()
{
    ShellRig rig;
    QVERIFY(rig.start());
    const QString temperature = rig.c().temperatureLabel->text();
    StandinFault drop;
    drop.kind = StandinFault::Kind::Drop;
    rig.server.setFault(QStringLiteral("/realtd.txt"), drop);
    QVERIFY(rig.switchStation(2));
    QCOMPARE(rig.main->windowTitle(), Station(2).title);
    QCOMPARE(rig.shell->selectedStation(), 2);
    QCOMPARE(rig.c().averageLabel->text(), QString());
    QCOMPARE(rig.c().temperatureLabel->text(), temperature);
    QVERIFY(!rig.c().commErrorPicture->isHidden());
}

void TestApp::trayTip_data()
{
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("ending");
    QTest::newRow("current data") << false << " °C";
    QTest::newRow("stale data") << true << " °C !!!";
}

void TestApp::trayTip()
{
    QFETCH(bool, stale);
    QFETCH(QString, ending);
    ShellRig rig;
    QVERIFY(rig.start());
    const QString temperature = rig.c().temperatureLabel->text();
    QCOMPARE(rig.shell->trayIcon()->toolTip(),
             Station(0).title + QStringLiteral(" - ") + temperature + " °C");
    rig.server.setStationStale(0, stale);
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(rig.shell->trayIcon()->toolTip(),
             Station(0).title + QStringLiteral(" - ") + rig.c().temperatureLabel->text() + ending);
}

void TestApp::versionCheck_data()
{
    QTest::addColumn<QString>("announced");
    QTest::addColumn<bool>("shown");
    QTest::newRow("newer 3,01") << "3,01" << true;
    QTest::newRow("newer 4,00") << "4,00" << true;
    QTest::newRow("equal 3,00") << "3,00" << false;
    QTest::newRow("older 2,99") << "2,99" << false;
    QTest::newRow("empty line") << "" << false;
}

void TestApp::versionCheck()
{
    QFETCH(QString, announced);
    QFETCH(bool, shown);
    QCOMPARE(OwnVersionText(), QStringLiteral("3,00"));
    ShellRig rig;
    rig.server.setVersionText(announced);
    QSignalSpy versionChecked(rig.shell.get(), &AppShell::versionChecked);
    QVERIFY(rig.start());
    QVERIFY(versionChecked.count() == 1 || versionChecked.wait(30000));
    QCOMPARE(!rig.c().newVersionPicture->isHidden(), shown);
    if (shown) {
        QCOMPARE(rig.c().newVersionPicture->toolTip().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Vetrnik v.") + announced);
        QTest::mouseClick(rig.c().newVersionPicture, Qt::LeftButton);
        QCOMPARE(rig.opened.size(), 1);
        QCOMPARE(rig.opened.first().path(), QStringLiteral("/apky.htm"));
    }
    QVERIFY(!QFile::exists(rig.scratch.file(QStringLiteral("Vetrnik.txt"))));
}

void TestApp::indoorBox_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("ctrl + left") << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::LeftButton << true;
    QTest::newRow("left alone") << Qt::KeyboardModifiers() << Qt::LeftButton << false;
    QTest::newRow("ctrl + shift + left")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << Qt::LeftButton << false;
    QTest::newRow("ctrl + alt + left")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << Qt::LeftButton << false;
    QTest::newRow("ctrl + right") << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::RightButton << false;
}

void TestApp::indoorBox()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    ShellRig rig([](Settings& s) { s.setSelectedStation(2); });
    QVERIFY(rig.start());
    QTest::mousePress(rig.c().humidityLabel, button, modifiers);
    QTest::mouseRelease(rig.c().humidityLabel, button, modifiers);
    auto* box = rig.main->findChild<QMessageBox*>(QStringLiteral("indoorBox"));
    QCOMPARE(box != nullptr, opens);
    if (box) {
        // Station 0's indoor readings, whichever station is selected.
        QCOMPARE(box->windowTitle(), QStringLiteral("Vnitřní teplota a vlhkost"));
        QCOMPARE(box->text(), *IndoorReadingsText(ServedReading(0, kNoon)));
        QVERIFY(box->text().startsWith(QStringLiteral("Vnitřní teplota: ")));
        QVERIFY(box->isVisible());
        box->close();
    }
}

void TestApp::recordsBox()
{
    ShellRig rig;
    QVERIFY(rig.start());
    QTest::mouseClick(rig.c().recordsLink, Qt::LeftButton);
    auto* box = rig.main->findChild<QMessageBox*>(QStringLiteral("recordsBox"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Informace"));
    const std::optional<DailyRecords> today = ParseDailyRecords(standin::RecordsFile(), 5, 3);
    QVERIFY(today);
    QCOMPARE(box->text(), DailyRecordsText(*today));
    QVERIFY(
        box->text().contains(QStringLiteral("maximální teplota ") + FormatShortest(today->recordMaximum)));
    box->close();
}

void TestApp::settingsWindowMarksStation_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<int>("marked");
    QTest::newRow("station 3") << 3 << false << 3;
    QTest::newRow("station 1, on top") << 1 << true << 1;
    QTest::newRow("stored 4 starts with station 0") << 4 << false << 0;
}

void TestApp::settingsWindowMarksStation()
{
    QFETCH(int, stored);
    QFETCH(bool, onTop);
    QFETCH(int, marked);
    ShellRig rig([=](Settings& s) {
        s.setSelectedStation(stored);
        s.setAlwaysOnTop(onTop);
    });
    QVERIFY(rig.start());
    QCOMPARE(rig.main->isAlwaysOnTop(), onTop);
    QVERIFY(rig.main->isVisible());
    QTest::mouseClick(rig.c().settingsButton, Qt::LeftButton);
    QVERIFY(rig.settingsWindow->isVisible());
    QCOMPARE(rig.settingsWindow->markedEntry(), marked);
    QCOMPARE(rig.settingsWindow->alwaysOnTopTicked(), onTop);
    // The settings button toggles the window.
    QTest::mouseClick(rig.c().settingsButton, Qt::LeftButton);
    QVERIFY(!rig.settingsWindow->isVisible());
}

void TestApp::settingsWrittenAtExit()
{
    ShellRig rig;
    QVERIFY(rig.start());
    // Choose station 2 in the settings window and tick "always on top".
    rig.settingsWindow->show();
    auto* entry = rig.settingsWindow->findChild<QWidget*>(QStringLiteral("RadioGroup1Entry2"));
    QVERIFY(entry);
    QSignalSpy switched(rig.shell.get(), &AppShell::stationSwitched);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(8, entry->height() / 2));
    QVERIFY(switched.wait(30000) || switched.count() == 1);
    auto* box = rig.settingsWindow->findChild<QWidget*>(QStringLiteral("CheckBox1"));
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(rig.main->isAlwaysOnTop());
    rig.main->move(40, 50);
    // The choices are on disk as soon as they are made (a logout may end the widget at any time);
    // the position only at exit.
    Settings before(rig.settings->path());
    QCOMPARE(before.selectedStation(), 2);
    QCOMPARE(before.alwaysOnTop(), true);
    QVERIFY(before.geometry(GeometrySections::Main).left != 40);

    rig.shell->removeTrayIcon();
    rig.shell->saveWindowPosition();
    rig.shell->saveStationSettings();
    Settings after(rig.settings->path());
    QCOMPARE(after.selectedStation(), 2);
    QCOMPARE(after.alwaysOnTop(), true);
    QCOMPARE(after.geometry(GeometrySections::Main).left, rig.main->x());
    QCOMPARE(after.geometry(GeometrySections::Main).top, rig.main->y());
    QCOMPARE(after.readText(QStringLiteral("nastaveni"), QStringLiteral("ontop")), QStringLiteral("1"));
    QVERIFY(!rig.shell->trayIcon()->isVisible());
}

void TestApp::webPageButton_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("path");
    QTest::newRow("station 0") << 0 << "/szh.htm";
    QTest::newRow("station 3") << 3 << "/sR.htm";
}

void TestApp::webPageButton()
{
    QFETCH(int, station);
    QFETCH(QString, path);
    ShellRig rig([station](Settings& s) { s.setSelectedStation(station); });
    QVERIFY(rig.start());
    QTest::mouseClick(rig.c().webPageButton, Qt::LeftButton);
    QCOMPARE(rig.opened.size(), 1);
    QCOMPARE(rig.opened.first().path(), path);
    QCOMPARE(rig.opened.first().host(), QStringLiteral("127.0.0.1"));
}

void TestApp::trayClicks()
{
    ShellRig rig;
    QVERIFY(rig.start());
    QSystemTrayIcon* tray = rig.shell->trayIcon();
    // A right click opens the tray menu (the platform shows it) and leaves the window as it is;
    // left click shows a hidden window again and refreshes the selected station once.
    QVERIFY(tray->contextMenu());
    emit tray->activated(QSystemTrayIcon::Context);
    QVERIFY(rig.main->isVisible());
    rig.main->hide();
    rig.server.clearLog();
    emit tray->activated(QSystemTrayIcon::Trigger);
    QVERIFY(rig.main->isVisible());
    QTRY_COMPARE(rig.server.requestLog(), QStringList{QStringLiteral("/realtime.txt")});
    QTRY_VERIFY(!rig.shell->feedQueue().isBusy());
    // A left click on a shown window brings it forward and downloads nothing; other clicks do nothing.
    rig.server.clearLog();
    emit tray->activated(QSystemTrayIcon::Trigger);
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    emit tray->activated(QSystemTrayIcon::MiddleClick);
    QVERIFY(rig.main->isVisible());
    QVERIFY(!rig.shell->feedQueue().isBusy());
    QCOMPARE(rig.server.requestLog(), QStringList());
    // Without a notification area (as here) Esc leaves the window shown: nothing could bring it back.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QTest::keyRelease(rig.main.get(), Qt::Key_Escape);
        QVERIFY(rig.main->isVisible());
    }
}

void TestApp::startupWithoutNetwork()
{
    RefusingPort refusing;
    QVERIFY(refusing.isBound());
    ShellRig rig([&refusing](Settings& s) {
        for (Server server : {Server::Data, Server::Chmu, Server::MapPortal, Server::ForecastService})
            s.setServerHost(server, refusing.httpUrl());
    });
    QVERIFY(rig.start());
    const MainWindow::Controls& c = rig.c();
    QVERIFY(rig.main->isVisible());
    QVERIFY(!c.commErrorPicture->isHidden());
    QVERIFY(c.newVersionPicture->isHidden());
    QVERIFY(c.staleMark->isHidden());
    QCOMPARE(c.temperatureLabel->text(), QStringLiteral("--,-"));
    QCOMPARE(c.lastUpdateLabel->text(), QStringLiteral("23:59:59"));
    QCOMPARE(rig.shell->SummerTimeOffset(), 0);
    QVERIFY(!rig.shell->refresher().dailyRecords().loaded);
    QCOMPARE(rig.shell->trayIcon()->toolTip(), QStringLiteral("Vetrnik-Z.Hora 468 m n.m. - --,- °C"));
    QVERIFY(rig.shell->minuteRefreshTimer()->isActive());
    // The minute goes on without a network: the image stays, and the placeholder time is judged.
    QVERIFY(rig.minuteRefresh());
    QVERIFY(!c.commErrorPicture->isHidden());
    QCOMPARE(c.lastUpdateLabel->textColor(), QColor(255, 0, 0)); // 23:59:59 is far from noon
    QVERIFY(rig.shell->trayIcon()->toolTip().endsWith(QStringLiteral(" °C !!!")));
}

void TestApp::temperatureTrendPicture()
{
    ShellRig rig;
    QVERIFY(rig.start());
    PaintBox* trend = rig.c().temperatureTrend;
    QCOMPARE(trend->pictureIndex(), -1);
    // 20 minutes of feed time: too close for a trend, still no arrow.
    Clock::setFixed(kNoon.addSecs(20 * 60));
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(trend->pictureIndex(), -1);
    // 40 minutes: the reading is compared with the start-up's.
    Clock::setFixed(kNoon.addSecs(40 * 60));
    QVERIFY(rig.minuteRefresh());
    // The stand-in serves 0,7 °C at noon and 1,1 °C at 12:40: a rise, the upward arrow.
    QCOMPARE(ServedReading(0, kNoon).temperature.text, QStringLiteral("0,7"));
    QCOMPARE(ServedReading(0, kNoon.addSecs(40 * 60)).temperature.text, QStringLiteral("1,1"));
    QCOMPARE(trend->pictureIndex(), 0);
    QCOMPARE(rig.shell->refresher().trendState().lastTrendTime, QStringLiteral("12:40:00"));
}

void TestApp::stationRowClickSwitches()
{
    ShellRig rig;
    QVERIFY(rig.start());
    rig.main->togglePanel();
    QSignalSpy switched(rig.shell.get(), &AppShell::stationSwitched);
    QTest::mouseClick(rig.c().rows[3], Qt::LeftButton);
    QVERIFY(switched.wait(30000) || switched.count() == 1);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(rig.shell->selectedStation(), 3);
    QCOMPARE(rig.main->windowTitle(), Station(3).title);
    QCOMPARE(rig.settingsWindow->markedEntry(), 3);
}

void TestApp::recordHighlight_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<double>("minimumAbove"); // record minimum = the day's minimum + this
    QTest::addColumn<double>("maximumAbove"); // record maximum = the day's maximum + this
    QTest::addColumn<bool>("red");
    QTest::newRow("no record broken") << 0 << -0.5 << 0.5 << false;
    QTest::newRow("minimum below the record") << 0 << 0.5 << 0.5 << true;
    QTest::newRow("maximum above the record") << 0 << -0.5 << -0.5 << true;
    QTest::newRow("equal is no record") << 0 << 0.0 << 0.0 << false;
    // Only station 0 has records.
    QTest::newRow("basic station, broken thresholds") << 2 << 0.5 << -0.5 << false;
}

void TestApp::recordHighlight()
{
    QFETCH(int, selected);
    QFETCH(double, minimumAbove);
    QFETCH(double, maximumAbove);
    QFETCH(bool, red);
    ShellRig rig([selected](Settings& s) { s.setSelectedStation(selected); });
    QVERIFY(rig.start());
    // The stand-in's records are never broken by its own weather.
    QCOMPARE(rig.c().recordsLink->textColor(), QColor(128, 128, 128));
    QVERIFY(rig.shell->refresher().dailyRecords().loaded);
    const FeedReading r = ServedReading(selected, kNoon);
    DailyRecords records = rig.shell->refresher().dailyRecords();
    records.recordMinimum = r.minTemperature.value + minimumAbove;
    records.recordMaximum = r.maxTemperature.value + maximumAbove;
    rig.shell->refresher().setDailyRecords(records);
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(rig.c().recordsLink->textColor() == QColor(255, 0, 0), red);
    // Once red, it stays red.
    records.recordMinimum = -100;
    records.recordMaximum = 100;
    rig.shell->refresher().setDailyRecords(records);
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(rig.c().recordsLink->textColor() == QColor(255, 0, 0), red);
}

void TestApp::storedPositionRestored_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("on the screen") << QPoint(120, 80);
    QTest::newRow("off the screen is kept") << QPoint(-3000, 2500);
}

void TestApp::storedPositionRestored()
{
    QFETCH(QPoint, stored);
    ShellRig rig([stored](Settings& s) { s.setPosition(GeometrySections::Main, stored.x(), stored.y()); });
    QVERIFY(rig.start());
    QCOMPARE(rig.main->pos(), stored);
}

// A switch judges the last-update time of the station it switched to, before the next minute.
void TestApp::switchJudgesLastUpdate_data()
{
    QTest::addColumn<bool>("toStale");
    QTest::addColumn<QColor>("color");
    QTest::newRow("to a stale station") << true << QColor(255, 0, 0);
    QTest::newRow("to a current station") << false << QColor(0, 0, 0);
}

void TestApp::switchJudgesLastUpdate()
{
    QFETCH(bool, toStale);
    QFETCH(QColor, color);
    ShellRig rig;
    rig.server.setStationStale(2, toStale);
    rig.server.setStationStale(0, !toStale);
    QVERIFY(rig.start());
    QVERIFY(rig.minuteRefresh()); // the label starts in the other colour
    QCOMPARE(rig.c().lastUpdateLabel->textColor(), toStale ? QColor(0, 0, 0) : QColor(255, 0, 0));
    QVERIFY(rig.switchStation(2));
    QCOMPARE(rig.c().lastUpdateLabel->text(),
             toStale ? QStringLiteral("10:00:00") : QStringLiteral("12:00:00"));
    QCOMPARE(rig.c().lastUpdateLabel->textColor(), color);
}

void TestApp::staleMessagesJoined_data()
{
    QTest::addColumn<QList<int>>("stale");
    QTest::addColumn<QString>("joined");
    const QString old = QStringLiteral(": neaktuální data - 05/03/26 10:00:00");
    // One line per stale station, in the order of the stations, each behind a line break.
    QTest::newRow("two") << QList<int>{3, 1}
                         << QStringLiteral("\nOlšová Ves") + old + QStringLiteral("\nRadoměř") + old;
    QTest::newRow("three") << QList<int>{2, 0, 3}
                           << QStringLiteral("\nZdarná Hora") + old + QStringLiteral("\nDubina") + old +
                                  QStringLiteral("\nRadoměř") + old;
}

void TestApp::staleMessagesJoined()
{
    QFETCH(QList<int>, stale);
    QFETCH(QString, joined);
    ShellRig rig;
    for (int k : stale)
        rig.server.setStationStale(k, true);
    QVERIFY(rig.start());
    QCOMPARE(rig.c().staleMark->toolTip(), joined);
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(rig.c().staleMark->toolTip(), joined);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(rig.c().lamps[k]->isOn(), stale.contains(k));
}

// The loading window stands while the stations' readings come in, and is gone once they are shown.
void TestApp::loadingWindowDuringDownloads()
{
    ShellRig rig([](Settings& s) { s.setSelectedStation(1); });
    QList<int> shownUnderLoading;
    QObject::connect(&rig.shell->refresher(), &StationRefresher::stationShown, &rig.server, [&](int station) {
        if (rig.loading && rig.loading->isVisible())
            shownUnderLoading.append(station);
    });
    QVERIFY(rig.start());
    QCOMPARE(shownUnderLoading, (QList<int>{0, 2, 1, 3, 1}));
    QVERIFY(rig.loading.isNull() || !rig.loading->isVisible());
}

// A reading dated yesterday at the current time of day is current: only the time of day counts.
void TestApp::readingOfYesterdayIsCurrent()
{
    ShellRig rig;
    QVERIFY(rig.start());
    // The stand-in writes the feed on yesterday's clock; the widget reads it on today's.
    Clock::setFixed(kNoon.addDays(-1));
    QObject::connect(&rig.server, &StandinServer::requestServed, &rig.server, [](const QString& path) {
        if (path == QLatin1String("/realtime.txt"))
            Clock::setFixed(kNoon);
    });
    QVERIFY(rig.switchStation(0)); // a refresh of the selected station with the last-update test
    QCOMPARE(Clock::now(), kNoon);
    QCOMPARE(rig.c().lastUpdateLabel->toolTip(), QStringLiteral("Poslední aktualizace:\n04/03/26 12:00:00"));
    QCOMPARE(rig.c().lastUpdateLabel->textColor(), QColor(0, 0, 0));
    QVERIFY(!rig.c().lamps[0]->isOn());
    QCOMPARE(rig.c().rows[0]->background(), QColor(255, 230, 127));
    QVERIFY(rig.c().staleMark->isHidden());
    QVERIFY(rig.c().commErrorPicture->isHidden());
}

// The sun times and the forecast's season come from the start-up's date, also after midnight.
void TestApp::startupDateKeptPastMidnight()
{
    Clock::setFixed(QDateTime(QDate(2025, 9, 30), QTime(23, 50, 0)));
    ShellRig rig;
    QVERIFY(rig.start());
    // Station 0 serves 1011,5 hPa rising by 1,9 at 0:10: in September's season read as 1018,5.
    Clock::setFixed(QDateTime(QDate(2025, 10, 1), QTime(0, 10, 0)));
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(rig.c().lastUpdateLabel->text(), QStringLiteral("00:10:00"));
    QCOMPARE(rig.c().sunriseLabel->text(), QStringLiteral("6:59"));
    QCOMPARE(rig.c().sunsetLabel->text(), QStringLiteral("18:43"));
    QCOMPARE(rig.c().forecastPicture->toolTip(), QStringLiteral("Krátkodobá předpověď:\nhezké počasí"));
}

// Hosts written without a scheme: each address gets its own. The version file alone is asked for
// over plain HTTP and through the caches; every other download bypasses them.
void TestApp::schemesWithSchemelessHosts()
{
    ShellRig rig([](Settings& s) {
        const QString bare = s.serverHost(Server::Data).mid(int(qstrlen("http://")));
        for (Server server : {Server::Data, Server::Chmu, Server::MapPortal, Server::ForecastService})
            s.setServerHost(server, bare);
    });
    QVERIFY(rig.settings->serverHost(Server::Data).startsWith(QStringLiteral("127.0.0.1:")));
    rig.server.setVersionText(QStringLiteral("3,01")); // asked for over HTTP, so it arrives
    // The HTTPS requests meet the plain-HTTP port and fail; they need not wait long for that.
    WebAccess::Limits limits = rig.web->limits();
    limits.timeoutMs = 2000;
    limits.stallMs = 1000;
    rig.web->setLimits(limits);
    QStringList sent;
    QObject::connect(
        rig.web.get(), &WebAccess::requestSent, rig.web.get(), [&](const QUrl& url, bool bypass) {
            sent.append(url.scheme() + QLatin1Char(' ') + url.path() + (bypass ? " no-cache" : " cached"));
        });
    QVERIFY(rig.start());
    sent.sort();
    // The selected station is asked for once: its second refresh at the start-up joins the first.
    QCOMPARE(sent, (QStringList{QStringLiteral("http /verze/Vetrnik.txt cached"),
                                QStringLiteral("https /download/Letnicas.txt no-cache"),
                                QStringLiteral("https /meteo/ZH/rekordy.txt no-cache"),
                                QStringLiteral("https /realtd.txt no-cache"),
                                QStringLiteral("https /realtime.txt no-cache"),
                                QStringLiteral("https /realtov.txt no-cache"),
                                QStringLiteral("https /realtr.txt no-cache")}));
    // The pages opened in the browser: the station's page over HTTP, the download page over HTTPS.
    QVERIFY(!rig.c().newVersionPicture->isHidden());
    QTest::mouseClick(rig.c().newVersionPicture, Qt::LeftButton);
    QTest::mouseClick(rig.c().webPageButton, Qt::LeftButton);
    QCOMPARE(rig.opened.size(), 2);
    QCOMPARE(rig.opened.at(0).scheme() + QLatin1Char(' ') + rig.opened.at(0).path(),
             QStringLiteral("https /apky.htm"));
    QCOMPARE(rig.opened.at(1).scheme() + QLatin1Char(' ') + rig.opened.at(1).path(),
             QStringLiteral("http /szh.htm"));
}

VETRNIK_TEST_MAIN(TestApp)
#include "test_app.moc"
