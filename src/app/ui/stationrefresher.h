#pragma once
// RefreshStation and the state it keeps: the staleness slots, the temperature trend, the day's
// records and the last reading of station 0. It downloads through the feed queue and writes its
// results into the main window's controls.
#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "observations/feed.h"
#include "observations/records.h"
#include "observations/trend.h"

class FeedQueue;
class MainWindow;

class StationRefresher : public QObject
{
    Q_OBJECT
  public:
    StationRefresher(MainWindow& window, FeedQueue& queue, QObject* parent = nullptr);

    // Context read by every refresh.
    void setSelectedStation(int station) { m_selected = station; }
    int selectedStation() const { return m_selected; }
    void setToday(const QDate& today) { m_today = today; }
    QDate today() const { return m_today; }
    void setDailyRecords(const DailyRecords& records) { m_records = records; }
    const DailyRecords& dailyRecords() const { return m_records; }
    void setSummerTimeOffset(int hours) { m_summerTimeOffset = hours; }
    int SummerTimeOffset() const { return m_summerTimeOffset; }

    // Start-up: the last trend time becomes the current time of day, no previous temperature.
    void resetTrend(const QString& timeOfDayText);
    const TemperatureTrendState& trendState() const { return m_trend; }

    // Downloads station's feed and shows it (row, and readings block when it is the selected
    // station when the feed arrives). done(ok) follows; ok false = the communication-error image
    // was shown.
    void RefreshStation(int station, std::function<void(bool ok)> done = {});

    // Staleness slots and their joined text.
    void clearStaleness();
    void joinStaleness();
    QString staleSlot(int station) const { return m_slots.at(station); }
    QString joinedStaleness() const { return m_joined; }

    // The stale-data test of the last-update label: red when its time of day is 0.048 day or more
    // away from the PC's. Returns whether it is red.
    bool testLastUpdateLabel();

    // The most recent good reading of station 0 (indoor readings box).
    const std::optional<FeedReading>& station0Reading() const { return m_station0; }

  private:
    bool apply(int station, const QString& localPath);
    void showReadings(int station, const FeedReading& r);

    MainWindow& m_window;
    FeedQueue& m_queue;
    int m_selected = 0;
    QDate m_today;
    DailyRecords m_records;
    int m_summerTimeOffset = 0;
    TemperatureTrendState m_trend;
    bool m_trendEvaluated = false;
    std::array<QString, 5> m_slots;
    QString m_joined;
    std::optional<FeedReading> m_station0;
};
