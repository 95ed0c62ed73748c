#pragma once
// RefreshStation and the state it keeps: the staleness slots, the temperature trend, the day's
// records, the last reading of station 0 and the readings view last shown. It downloads through the
// feed queue; the selected station's reading becomes a ReadingsView that the main window draws in
// one pass, and the station rows and the status line are written into the window's controls.
//
// The feeds of a refresh download together but are applied one by one in the order asked for, so
// the window changes exactly as if they had been fetched one after another. A result older than
// one already shown for its station (a refresh overtaken by a station switch's) is dropped.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "app/readingsview.h"
#include "core/ownstation.h"
#include "core/stations.h"
#include "observations/feed.h"
#include "observations/records.h"
#include "observations/trend.h"

class FeedQueue;
class MainWindow;
struct FeedFetch;

class StationRefresher : public QObject
{
    Q_OBJECT
  public:
    StationRefresher(MainWindow& window, FeedQueue& queue, QObject* parent = nullptr);
    ~StationRefresher() override;

    // Context read by every refresh.
    void setSelectedStation(int station) { m_selected = station; }
    int selectedStation() const { return m_selected; }
    void setToday(const QDate& today) { m_today = today; }
    QDate today() const { return m_today; }
    void setDailyRecords(const DailyRecords& records) { m_records = records; }
    const DailyRecords& dailyRecords() const { return m_records; }
    void setSummerTimeOffset(int hours) { m_summerTimeOffset = hours; }
    int SummerTimeOffset() const { return m_summerTimeOffset; }

    // The own stations by slot; a feed of a slot without a station is not applied.
    using OwnStations = std::array<std::optional<OwnStation>, OwnStationCount>;
    void setOwnStations(const OwnStations& stations) { m_own = stations; }
    const std::optional<OwnStation>& ownStation(int station) const
    {
        return m_own.at(size_t(OwnSlotOfStation(station)));
    }

    // Start-up: the last trend time becomes the current time of day, no previous temperature.
    void resetTrend(const QString& timeOfDayText);
    const TemperatureTrendState& trendState() const { return m_trend; }

    // Downloads station's feed and shows it (an own station's line that is refused changes nothing
    // shown: its reason, FeedRefusalText, becomes the hint of the station's panel row) (row, and readings block when it is the selected
    // station when the feed is applied). done(ok) follows; ok false = the communication-error
    // image was shown.
    void RefreshStation(int station, std::function<void(bool ok)> done = {});

    // Downloads the feeds of stations (valid indexes) all at once and applies them in this order:
    // each as soon as it and every one before it have arrived. applied(position, ok) follows each
    // step, done(ok) the last one, with the last one's outcome.
    void RefreshStations(const QList<int>& stations, std::function<void(bool ok)> done = {},
                         std::function<void(int position, bool ok)> applied = {});

    // While held, results that arrive wait; release() applies them (the start-up holds them until
    // the day's records and the summer-time offset are known).
    void hold() { m_held = true; }
    void release();
    bool isHeld() const { return m_held; }

    // Staleness slots and their joined text.
    void clearStaleness();
    void joinStaleness();
    QString staleSlot(int station) const { return m_slots.at(station); }
    QString joinedStaleness() const { return m_joined; }

    // The stale-data test of the last-update label: red when the shown reading's time of day (the
    // placeholder time before any reading) is 0.048 day or more away from the PC's. Returns whether
    // it is red.
    bool testLastUpdateLabel();

    // What the main window's readings block shows: the selected station's last reading shown (a
    // station switch keeps it until the new station's reading comes), with the last-update test's
    // verdict. Default-constructed before any reading. The tray tip and icon are computed from it.
    const ReadingsView& shownReadings() const { return m_shown; }

    // The most recent good reading of station 0 (indoor readings box).
    const std::optional<FeedReading>& station0Reading() const { return m_station0; }

  signals:
    // A feed result has been applied to the window (ok: the readings were shown; false: the
    // communication-error image). Not emitted for a result dropped as older than one shown.
    void stationShown(int station, bool ok);

  private:
    struct Batch; // one RefreshStations call
    void applyArrived();
    bool applyFetch(int station, const FeedFetch& fetch);
    bool apply(int station, const FeedParseResult& parsed);
    bool applyOwn(int station, const OwnStation& own, const FeedFetch& fetch);
    // The station's panel row and lamp as its staleness slot says: stale, the slot's message as
    // the row's hint; current, currentHint when given (else the hint stays).
    void showRowStaleness(int station, const std::optional<QString>& currentHint = std::nullopt);
    void showReadings(int station, const FeedReading& r);

    MainWindow& m_window;
    FeedQueue& m_queue;
    int m_selected = 0;
    QDate m_today;
    DailyRecords m_records;
    int m_summerTimeOffset = 0;
    TemperatureTrendState m_trend;
    bool m_trendEvaluated = false;
    std::array<QString, AllStationCount> m_slots;
    OwnStations m_own;
    QString m_joined;
    std::optional<FeedReading> m_station0;
    ReadingsView m_shown;
    std::list<std::shared_ptr<Batch>> m_batches;       // in the order they were asked for
    std::array<quint64, AllStationCount> m_shownSerial{}; // newest download applied, per station
    bool m_held = false;
    bool m_applying = false;
    bool m_applyAgain = false;
};
