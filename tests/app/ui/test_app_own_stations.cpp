// Own stations in the running widget, against the stand-in: the feed read in the common layout and
// shown in metric units, the panel rows and list entries they get, staleness, the tray tip, the sun
// times from their coordinates, a refused line's reason, the controls that only the maker's
// stations have, and the own-stations window reloading them without a restart.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>

#include <cmath>

#include "app/readingsview.h"
#include "app/ui/ownstationswindow.h"
#include "app/ui/stationrefresher.h"
#include "bodyserver.h"
#include "core/ownstation.h"
#include "forecast/sun.h"
#include "observations/format.h"
#include "test_app_support.h"
#include "widgets/controls.h"
#include "widgets/plaintext.h"
#include "widgets/trayicon.h"
#include "testmain.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));
// Ostrava: a quarter of an hour east of the maker's stations, so its sun times differ from theirs.
constexpr double kLatitude = 49.8209;
constexpr double kLongitude = 18.2625;
constexpr int kOwn1 = OwnStationFirstIndex;     // slot 0
constexpr int kOwn3 = OwnStationFirstIndex + 2; // slot 2

OwnStation Own(const QString& name, const QString& address, bool placed = true)
{
    OwnStation s;
    s.name = name;
    s.address = address;
    if (placed) {
        s.latitude = kLatitude;
        s.longitude = kLongitude;
        s.altitude = 250;
    }
    return s;
}

// Field n (from 1) of a feed line.
QString Field(const QByteArray& line, int n)
{
    return QString::fromLatin1(line.trimmed()).split(QLatin1Char(' ')).at(n - 1);
}

QList<int> ShownStations(const QSignalSpy& shown)
{
    QList<int> stations;
    for (const QList<QVariant>& args : shown)
        stations.append(args.at(0).toInt());
    return stations;
}

QList<QWidget*> MakerControls(const MainWindow::Controls& c)
{
    return {c.graphsButton, c.webPageButton, c.recordsLink, c.aladinLink, c.forecastLink};
}
} // namespace

class TestAppOwnStations : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void imperialFeedShownInMetric()
    {
        QString address;
        ShellRig rig([&](Settings& s) {
            address = s.serverHost(Server::Data) + QStringLiteral("/vlastni/imperial.txt");
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Zahrada"), address)));
            s.setSelectedStation(kOwn1);
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        QCOMPARE(rig.shell->selectedStation(), kOwn1);
        QVERIFY(rig.server.requestLog().contains(QStringLiteral("/vlastni/imperial.txt")));
        QCOMPARE(rig.main->windowTitle(), QStringLiteral("Vetrnik-Zahrada 250 m n.m."));
        QVERIFY(c.commErrorPicture->isHidden());

        // The numbers the line carries, converted here by hand: °F, inches of mercury.
        const QByteArray line = standin::OwnFeedLine(standin::OwnFeed::Imperial, kNoon);
        const double celsius = (Field(line, 3).toDouble() - 32.0) * 5.0 / 9.0;
        const double hPa = Field(line, 11).toDouble() * 33.8638866667;
        QCOMPARE(c.temperatureLabel->text(), FormatTemperature(celsius, 5));
        QCOMPARE(c.pressureLabel->text(), FormatFixed(hPa, 5, 1));
        QCOMPARE(c.humidityLabel->text(), FormatFixed(Field(line, 4).toDouble(), 5, 1));
        // The same weather written in metric units gives the same reading within rounding.
        const QByteArray metric = standin::OwnFeedLine(standin::OwnFeed::Metric, kNoon);
        QVERIFY(std::abs(celsius - Field(metric, 3).toDouble()) <= 0.06);
        // The common layout has no day's average: missing, never 0.
        QCOMPARE(c.averageLabel->text(), QStringLiteral("--,-"));
        // Rain and wind are part of the common layout.
        QVERIFY(c.windSpeedLabel->isVisibleTo(rig.main.get()));
        QVERIFY(c.rainRateLabel->isVisibleTo(rig.main.get()));
        QCOMPARE(c.windSpeedLabel->text(), FormatFixed(Field(line, 6).toDouble() * 1.609344, 4, 1));

        // Sun times from the station's own coordinates, not the maker's station's.
        const int offset = rig.shell->SummerTimeOffset();
        QCOMPARE(c.sunriseLabel->text(), SunriseSunsetAt(kLatitude, kLongitude, 5, 3, true, offset));
        QCOMPARE(c.sunsetLabel->text(), SunriseSunsetAt(kLatitude, kLongitude, 5, 3, false, offset));
        QVERIFY(c.sunriseLabel->text() != SunriseSunset(0, 5, 3, true, offset));

        // The row in the station panel and the tray tip carry the same reading.
        QVERIFY2(c.rows[kOwn1]->text().startsWith(QStringLiteral("Zahrada  ")), qPrintable(c.rows[kOwn1]->text()));
        QVERIFY(c.rows[kOwn1]->text().endsWith(c.temperatureLabel->text() + QStringLiteral("°C")));
        QVERIFY(!c.lamps[kOwn1]->isOn());
        QCOMPARE(rig.shell->trayIcon()->toolTip(), QStringLiteral("Vetrnik-Zahrada 250 m n.m. - ") +
                                                       c.temperatureLabel->text() + QStringLiteral(" °C"));
        // The tray temperature: the same reading in whole degrees.
        rig.shell->setTemperatureInIcon(true);
        const std::optional<TrayFace> face = rig.shell->trayTemperature().shownFace();
        QVERIFY(face);
        QCOMPARE(face->mark, TrayFaceMark::None);
        bool number = false;
        const int degrees = QString(face->text).replace(QChar(0x2212), QLatin1Char('-')).toInt(&number);
        QVERIFY2(number, qPrintable(face->text));
        QVERIFY2(std::abs(degrees - celsius) <= 0.55, qPrintable(face->text));
    }

    void noCoordinatesNoSunTimes()
    {
        ShellRig rig([](Settings& s) {
            QVERIFY(s.setOwnStation(
                1, Own(QStringLiteral("Balkon"), s.serverHost(Server::Data) + QStringLiteral("/vlastni/metric.txt"),
                       false)));
            s.setSelectedStation(OwnStationFirstIndex + 1);
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        QCOMPARE(rig.main->windowTitle(), QStringLiteral("Vetrnik-Balkon"));
        QCOMPARE(c.sunriseLabel->text(), QStringLiteral("--:--"));
        QCOMPARE(c.sunsetLabel->text(), QStringLiteral("--:--"));
        // Field 59 of the metric feed is its feels-like temperature.
        const QByteArray line = standin::OwnFeedLine(standin::OwnFeed::Metric, kNoon);
        QCOMPARE(c.feelsLikeLabel->text(), FormatTemperature(Field(line, 59).toDouble(), 5));
        QCOMPARE(c.temperatureLabel->text(), FormatTemperature(Field(line, 3).toDouble(), 5));
    }

    void missingPressureShownAsMissing()
    {
        ShellRig rig([](Settings& s) {
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Bez tlakoměru"),
                                           s.serverHost(Server::Data) +
                                               QStringLiteral("/vlastni/broken-pressure.txt"))));
            s.setSelectedStation(kOwn1);
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        const QByteArray line = standin::OwnFeedLine(standin::OwnFeed::BrokenPressure, kNoon);
        QCOMPARE(c.pressureLabel->text(), QStringLiteral("--,-"));
        QCOMPARE(c.forecastPicture->pictureIndex(), -1); // no forecast without pressure
        // The rest of the line is shown.
        QCOMPARE(c.temperatureLabel->text(), FormatTemperature(Field(line, 3).toDouble(), 5));
        QCOMPARE(c.humidityLabel->text(), FormatFixed(Field(line, 4).toDouble(), 5, 1));
        QVERIFY(c.commErrorPicture->isHidden());
    }

    void staleOwnStation()
    {
        BodyServer feeds;
        QVERIFY(feeds.isListening());
        // Stamped two hours before the clock.
        feeds.setBody(QStringLiteral("/zahrada.txt"),
                      standin::OwnFeedLine(standin::OwnFeed::Imperial, kNoon.addSecs(-2 * 3600)));
        ShellRig rig([&](Settings& s) {
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Zahrada"),
                                           feeds.url().toString() + QStringLiteral("/zahrada.txt"))));
            s.setSelectedStation(kOwn1);
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        const QString message = QStringLiteral("Zahrada: neaktuální data - 05/03/26 10:00:00");
        QVERIFY(c.lamps[kOwn1]->isOn());
        QCOMPARE(c.rows[kOwn1]->background(), QColor(255, 198, 198));
        QCOMPARE(c.rows[kOwn1]->toolTip(), message);
        QVERIFY(!c.staleMark->isHidden());
        QCOMPARE(c.staleMark->toolTip(), QStringLiteral("\n") + message);
        // The minute refresh judges the last update: red, and the tray tip says so.
        QVERIFY(rig.minuteRefresh());
        QCOMPARE(c.lastUpdateLabel->text(), QStringLiteral("10:00:00"));
        QCOMPARE(c.lastUpdateLabel->textColor(), QColor(255, 0, 0));
        QVERIFY2(rig.shell->trayIcon()->toolTip().endsWith(QStringLiteral(" °C !!!")),
                 qPrintable(rig.shell->trayIcon()->toolTip()));

        // Fresh again: lamp out, row back to the current colour.
        feeds.setBody(QStringLiteral("/zahrada.txt"), standin::OwnFeedLine(standin::OwnFeed::Imperial, kNoon));
        QVERIFY(rig.minuteRefresh());
        QVERIFY(!c.lamps[kOwn1]->isOn());
        QCOMPARE(c.rows[kOwn1]->background(), QColor(255, 230, 127));
        QCOMPARE(c.lastUpdateLabel->textColor(), QColor(0, 0, 0));
        QVERIFY(c.staleMark->isHidden());
    }

    void refusedLineChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QByteArray unknownUnit = standin::OwnFeedLine(standin::OwnFeed::Metric, kNoon);
        unknownUnit.replace(" hPa ", " bananas ");
        QTest::newRow("too few fields") << standin::OwnFeedLine(standin::OwnFeed::Short, kNoon);
        QTest::newRow("unknown pressure unit") << unknownUnit;
        QTest::newRow("web page") << QByteArray("<html><body><b>Moje</b> meteostanice</body></html>\r\n");
        QTest::newRow("time no time") << QByteArray(standin::OwnFeedLine(standin::OwnFeed::Metric, kNoon))
                                             .replace("12:00:00", "<b>x</b>");
    }

    void refusedLineChangesNothing()
    {
        QFETCH(QByteArray, broken);
        BodyServer feeds;
        QVERIFY(feeds.isListening());
        feeds.setBody(QStringLiteral("/zahrada.txt"), standin::OwnFeedLine(standin::OwnFeed::Metric, kNoon));
        ShellRig rig([&](Settings& s) {
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Zahrada"),
                                           feeds.url().toString() + QStringLiteral("/zahrada.txt"))));
            s.setSelectedStation(kOwn1);
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        const ReadingsView before = rig.shell->refresher().shownReadings();
        const QString temperature = c.temperatureLabel->text();
        const QString row = c.rows[kOwn1]->text();
        QVERIFY(temperature != QStringLiteral("--,-"));

        feeds.setBody(QStringLiteral("/zahrada.txt"), broken);
        QVERIFY(rig.minuteRefresh());
        const FeedParseResult parsed =
            ParseFeedLine(*FeedFirstLine(broken, true), FeedFormat{FeedLayout::Common});
        QVERIFY(parsed.status != FeedParseStatus::Ok);
        const QString reason = FeedRefusalText(parsed);
        QVERIFY(!reason.isEmpty());
        // Shown as plain text: markup in the feed is escaped, never drawn.
        QCOMPARE(c.rows[kOwn1]->toolTip(), PlainHint(QStringLiteral("Zahrada: ") + reason));
        // Nothing shown changed.
        QCOMPARE(c.temperatureLabel->text(), temperature);
        QCOMPARE(c.rows[kOwn1]->text(), row);
        QCOMPARE(rig.shell->refresher().shownReadings().temperature, before.temperature);
        QCOMPARE(rig.shell->refresher().shownReadings().lastUpdate, before.lastUpdate);
        QVERIFY(c.commErrorPicture->isHidden());
    }

    void makerControlsDisabledForOwnStation()
    {
        ShellRig rig([](Settings& s) {
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Zahrada"),
                                           s.serverHost(Server::Data) + QStringLiteral("/vlastni/metric.txt"))));
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        QHash<QWidget*, QString> ownHints;
        for (QWidget* w : MakerControls(c)) {
            QVERIFY(w->isEnabled());
            ownHints.insert(w, w->toolTip());
        }
        QVERIFY(rig.switchStation(kOwn1));
        for (QWidget* w : MakerControls(c)) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            QVERIFY2(w->toolTip().contains(QStringLiteral("vlastní stanici")), qPrintable(w->objectName()));
        }
        // A click asks for nothing.
        rig.server.clearLog();
        QTest::mouseClick(c.webPageButton, Qt::LeftButton);
        QTest::mouseClick(c.recordsLink, Qt::LeftButton);
        QVERIFY(rig.opened.isEmpty());
        QVERIFY(rig.main->findChild<QWidget*>(QStringLiteral("recordsBox")) == nullptr);

        // A maker's station again: the controls and their own hints are back.
        QVERIFY(rig.switchStation(1));
        for (QWidget* w : MakerControls(c)) {
            QVERIFY(w->isEnabled());
            QCOMPARE(w->toolTip(), ownHints.value(w));
        }
        QCOMPARE(rig.main->windowTitle(), Station(1).title);
    }

    // An own station that names its ALADIN place and forecast place has those two meteograms; the
    // graphs, the station page and the records stay the maker's.
    void meteogramLinksForOwnStationWithPlaces()
    {
        ShellRig rig([](Settings& s) {
            OwnStation own = Own(QStringLiteral("Zahrada"), s.serverHost(Server::Data) + QStringLiteral("/vlastni/metric.txt"));
            own.aladinId = 22;
            own.forecastPlace = QStringLiteral("Dubina~2640981");
            QVERIFY(s.setOwnStation(0, own));
        });
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        QVERIFY(rig.switchStation(kOwn1));
        QVERIFY(c.aladinLink->isEnabled());
        QVERIFY(c.forecastLink->isEnabled());
        QVERIFY(!c.aladinLink->toolTip().contains(QStringLiteral("vlastní stanici")));
        for (QWidget* w : {static_cast<QWidget*>(c.graphsButton), static_cast<QWidget*>(c.webPageButton),
                           static_cast<QWidget*>(c.recordsLink)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(rig.shell->meteogramPlaces(), (MeteogramPlaces{22, QStringLiteral("Dubina~2640981"),
                                                                QStringLiteral("Dubina~2640981")}));
    }

    // The start-up shows the main window once the offered stations and the selected one again
    // are in; an own station on a slow server fills its row in after that.
    void slowOwnStationAfterMainWindow_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("slow");     // feed paths answered late
        QTest::addColumn<QList<int>>("order");     // stations as they are shown
        QTest::addColumn<QList<bool>>("mainUp");   // the main window shown at each
        const QString imperial = QStringLiteral("/vlastni/imperial.txt");
        const QString dotdate = QStringLiteral("/vlastni/dotdate.txt");
        QTest::newRow("offered station selected, both own feeds slow")
            << 0 << QStringList{imperial, dotdate} << QList<int>{0, 2, 1, 3, 0, kOwn1, kOwn3}
            << QList<bool>{false, false, false, false, false, true, true};
        QTest::newRow("own station selected, the other one slow")
            << kOwn1 << QStringList{dotdate} << QList<int>{0, 2, 1, 3, kOwn1, kOwn1, kOwn3}
            << QList<bool>{false, false, false, false, false, true, true};
    }
    void slowOwnStationAfterMainWindow()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, slow);
        QFETCH(QList<int>, order);
        QFETCH(QList<bool>, mainUp);
        ShellRig rig([selected](Settings& s) {
            const QString host = s.serverHost(Server::Data);
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Zahrada"), host + QStringLiteral("/vlastni/imperial.txt"))));
            QVERIFY(s.setOwnStation(2, Own(QStringLiteral("Chata"), host + QStringLiteral("/vlastni/dotdate.txt"))));
            s.setSelectedStation(selected);
        });
        StandinFault late;
        late.delayMs = 1500;
        for (const QString& path : slow)
            rig.server.setFault(path, late);
        QList<int> shown;
        QList<bool> up;
        connect(&rig.shell->refresher(), &StationRefresher::stationShown, this, [&](int station) {
            shown.append(station);
            up.append(rig.main->isVisible());
        });
        QVERIFY(rig.start());
        QCOMPARE(shown, order);
        QCOMPARE(up, mainUp);
        // The late row has its reading all the same.
        const QString row = rig.c().rows[kOwn3]->text();
        QVERIFY2(row.startsWith(QStringLiteral("Chata  ")) && row.endsWith(QStringLiteral("°C")), qPrintable(row));
    }

    void listAndPanelWithTwoOwnStations()
    {
        ShellRig rig([](Settings& s) {
            const QString host = s.serverHost(Server::Data);
            QVERIFY(s.setOwnStation(0, Own(QStringLiteral("Zahrada"), host + QStringLiteral("/vlastni/imperial.txt"))));
            QVERIFY(s.setOwnStation(2, Own(QStringLiteral("Chata & <b>les</b>"),
                                           host + QStringLiteral("/vlastni/dotdate.txt"))));
        });
        const MainWindow::Controls& c = rig.c();
        SettingsWindow& w = *rig.settingsWindow;
        auto* list = w.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"));
        auto* onTop = w.findChild<QWidget*>(QStringLiteral("CheckBox1"));
        QVERIFY(list && onTop);
        QCOMPARE(w.ownStationEntries(), (QList<int>{kOwn1, kOwn3}));
        auto* entry1 = list->findChild<QRadioButton*>(QStringLiteral("RadioGroup1Entry%1").arg(kOwn1));
        auto* entry3 = list->findChild<QRadioButton*>(QStringLiteral("RadioGroup1Entry%1").arg(kOwn3));
        QVERIFY(entry1 && entry3);
        QCOMPARE(entry1->text(), QStringLiteral("Zahrada"));
        QCOMPARE(entry3->text(), QStringLiteral("Chata && <b>les</b>")); // no mnemonic, markup as typed
        auto* last = list->findChild<QRadioButton*>(QStringLiteral("RadioGroup1Entry3"));
        QCOMPARE(entry1->y(), last->y() + SettingsWindow::EntryStep);
        QCOMPARE(entry3->y(), entry1->y() + SettingsWindow::EntryStep);
        QVERIFY(entry3->geometry().bottom() < list->height());
        QVERIFY(onTop->y() > list->geometry().bottom());
        QCOMPARE(w.height(), SettingsWindow::ClientHeight + 2 * SettingsWindow::OptionRowHeight + 8 +
                                 SettingsWindow::OwnStationsRowHeight + 2 * SettingsWindow::EntryStep);

        // The panel, before any reading changes a row's text (a long one is set smaller): the
        // designed rows where they were, the own rows below them.
        MainWindow designed; // without own stations
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(c.rows[i]->y(), designed.controls().rows[i]->y());
            QCOMPARE(c.lamps[i]->y(), designed.controls().lamps[i]->y());
        }
        // The first own row takes the unused place of station 4, the next one a row lower.
        const int place4 = designed.controls().rows[4]->y();
        QCOMPARE(c.rows[kOwn1]->y(), place4);
        QCOMPARE(c.rows[kOwn3]->y(), place4 + MainWindow::StationRowStep);
        QCOMPARE(c.lamps[kOwn3]->y(), designed.controls().lamps[4]->y() + MainWindow::StationRowStep);

        QVERIFY(rig.start());
        // The minute refresh applies the own stations after the built-in ones, in slot order.
        QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
        QVERIFY(rig.minuteRefresh());
        QCOMPARE(ShownStations(shown), (QList<int>{0, 2, 1, 3, kOwn1, kOwn3}));

        // The panel: the designed rows where they were, the own rows below them.
        rig.main->togglePanel();
        QVERIFY(rig.main->isPanelExpanded());
        for (int i = 0; i < 4; ++i)
            QVERIFY(c.rows[i]->isVisibleTo(rig.main.get()));
        QVERIFY(!c.rows[4]->isVisibleTo(rig.main.get()));
        QVERIFY(c.rows[kOwn1]->y() > c.rows[3]->geometry().bottom());
        QVERIFY(c.rows[kOwn1]->isVisibleTo(rig.main.get()));
        QVERIFY(c.rows[kOwn3]->isVisibleTo(rig.main.get()));
        QVERIFY(!c.rows[kOwn1 + 1]->isVisibleTo(rig.main.get()));
        QCOMPARE(rig.main->height(), MainWindow::ExpandedClientHeight + MainWindow::StationRowStep);
        QVERIFY(c.rows[kOwn3]->geometry().bottom() < c.stationPanel->height());
        QVERIFY(c.rows[kOwn3]->text().startsWith(QStringLiteral("Chata & <b>les</b>  ")));

        // A click on an own row selects it, and its list entry is marked.
        QSignalSpy switched(rig.shell.get(), &AppShell::stationSwitched);
        QTest::mouseClick(c.rows[kOwn3], Qt::LeftButton);
        QVERIFY(switched.wait(30000) || switched.count() == 1);
        QCOMPARE(rig.shell->selectedStation(), kOwn3);
        QCOMPARE(w.markedEntry(), kOwn3);
        QCOMPARE(rig.main->windowTitle(), QStringLiteral("Vetrnik-Chata & <b>les</b> 250 m n.m."));
        QCOMPARE(rig.settings->selectedStation(), kOwn3);

        // Choosing the list entry of the other one switches to it.
        w.show();
        QSignalSpy switched2(rig.shell.get(), &AppShell::stationSwitched);
        QTest::mouseClick(entry1, Qt::LeftButton, {}, QPoint(8, entry1->height() / 2));
        QVERIFY(switched2.wait(30000) || switched2.count() == 1);
        QCOMPARE(rig.shell->selectedStation(), kOwn1);
        QCOMPARE(rig.main->windowTitle(), QStringLiteral("Vetrnik-Zahrada 250 m n.m."));
    }

    void ownStationsWindowReloads()
    {
        ShellRig rig;
        QVERIFY(rig.start());
        const MainWindow::Controls& c = rig.c();
        SettingsWindow& w = *rig.settingsWindow;
        w.show();
        auto* button = w.findChild<QPushButton*>(QStringLiteral("ownStationsButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Vlastní stanice…"));
        QVERIFY(w.ownStationEntries().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        OwnStationsWindow* own = rig.shell->ownStationsWindow();
        QVERIFY(own);
        QVERIFY(own->isVisible());

        // Saving a station: list entry, panel row and a fetch, without a restart.
        rig.server.clearLog();
        auto type = [own](const char* name, const QString& text) {
            auto* edit = own->findChild<QLineEdit*>(QLatin1String(name));
            QVERIFY(edit);
            edit->setText(text);
        };
        QTest::mouseClick(own->findChild<QPushButton*>(QStringLiteral("pridat")), Qt::LeftButton);
        type("adresa", rig.server.httpUrl().toString() + QStringLiteral("/vlastni/metric.txt"));
        type("nazev", QStringLiteral("Sklep"));
        QSignalSpy shown(&rig.shell->refresher(), &StationRefresher::stationShown);
        QTest::mouseClick(own->findChild<QPushButton*>(QStringLiteral("ulozit")), Qt::LeftButton);
        QCOMPARE(w.ownStationEntries(), QList<int>{kOwn1});
        QCOMPARE(rig.main->ownStationRows(), QList<int>{kOwn1});
        QVERIFY(shown.wait(30000) || !shown.isEmpty());
        QCOMPARE(shown.first().at(0).toInt(), kOwn1);
        QVERIFY(rig.server.requestLog().contains(QStringLiteral("/vlastni/metric.txt")));
        QVERIFY(c.rows[kOwn1]->text().startsWith(QStringLiteral("Sklep  ")));

        // The minute refresh fetches it from now on; selecting it shows it.
        QVERIFY(rig.switchStation(kOwn1));
        QCOMPARE(rig.main->windowTitle(), QStringLiteral("Vetrnik-Sklep"));

        // Removed while selected: back to the first station, entry and row gone.
        QTest::mouseClick(own->findChild<QPushButton*>(QStringLiteral("odebrat")), Qt::LeftButton);
        QVERIFY(w.ownStationEntries().isEmpty());
        QVERIFY(rig.main->ownStationRows().isEmpty());
        QCOMPARE(rig.shell->selectedStation(), 0);
        QCOMPARE(rig.main->windowTitle(), Station(0).title);
        QCOMPARE(w.markedEntry(), 0);
        QSignalSpy shownAfter(&rig.shell->refresher(), &StationRefresher::stationShown);
        QVERIFY(rig.minuteRefresh());
        QCOMPARE(ShownStations(shownAfter).count(kOwn1), 0);
    }
};

VETRNIK_TEST_MAIN(TestAppOwnStations)
#include "test_app_own_stations.moc"
