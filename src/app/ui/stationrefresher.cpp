#include "app/ui/stationrefresher.h"

#include "app/rules.h"
#include "app/ui/feedqueue.h"
#include "app/ui/mainwindow.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/stations.h"
#include "forecast/sun.h"
#include "forecast/zambretti.h"
#include "observations/derived.h"
#include "observations/format.h"
#include "widgets/controls.h"

namespace {
const QColor kRowCurrent(255, 230, 127);
const QColor kRowStale(255, 198, 198);

QColor temperatureColor(double t)
{
    return t >= 0 ? DesignColors::Red : DesignColors::Blue;
}
} // namespace

struct StationRefresher::Batch
{
    QList<int> stations;
    QList<std::optional<FeedFetch>> results; // by position, once arrived
    qsizetype next = 0;                      // first position not yet applied
    bool lastOk = false;
    std::function<void(bool)> done;
    std::function<void(int, bool)> applied;
};

StationRefresher::StationRefresher(MainWindow& window, FeedQueue& queue, QObject* parent)
    : QObject(parent), m_window(window), m_queue(queue)
{
}

StationRefresher::~StationRefresher() = default;

void StationRefresher::resetTrend(const QString& timeOfDayText)
{
    m_trend = TemperatureTrendState{};
    m_trend.lastTrendTime = timeOfDayText;
    m_trend.previousTemperature = -150.0;
    m_trendEvaluated = false;
}

void StationRefresher::RefreshStation(int station, std::function<void(bool ok)> done)
{
    if (!IsValidStation(station)) {
        if (done)
            done(false);
        return;
    }
    RefreshStations({station}, std::move(done));
}

void StationRefresher::RefreshStations(const QList<int>& stations, std::function<void(bool ok)> done,
                                       std::function<void(int position, bool ok)> applied)
{
    auto batch = std::make_shared<Batch>();
    batch->stations = stations;
    batch->results.resize(stations.size());
    batch->done = std::move(done);
    batch->applied = std::move(applied);
    m_batches.push_back(batch);
    for (qsizetype i = 0; i < stations.size(); ++i) {
        std::weak_ptr<Batch> weak = batch;
        m_queue.request(stations.at(i), [this, weak, i](const FeedFetch& fetch) {
            if (const std::shared_ptr<Batch> b = weak.lock()) {
                b->results[i] = fetch;
                applyArrived();
            }
        });
    }
    if (stations.isEmpty())
        applyArrived();
}

void StationRefresher::release()
{
    m_held = false;
    applyArrived();
}

void StationRefresher::applyArrived()
{
    // A callback below may start a refresh or release the hold: its results are applied by the
    // loop here, never by a nested pass.
    if (m_applying) {
        m_applyAgain = true;
        return;
    }
    m_applying = true;
    do {
        m_applyAgain = false;
        if (m_held)
            break;
        for (auto it = m_batches.begin(); it != m_batches.end();) {
            const std::shared_ptr<Batch> b = *it;
            while (b->next < b->stations.size() && b->results.at(b->next)) {
                const qsizetype position = b->next++;
                b->lastOk = applyFetch(b->stations.at(position), *b->results.at(position));
                if (b->applied)
                    b->applied(int(position), b->lastOk);
            }
            if (b->next < b->stations.size()) {
                ++it;
                continue;
            }
            it = m_batches.erase(it);
            if (b->done)
                b->done(b->lastOk);
        }
    } while (m_applyAgain);
    m_applying = false;
}

bool StationRefresher::applyFetch(int station, const FeedFetch& fetch)
{
    // A newer download of this station is already shown: this one has nothing left to say.
    if (fetch.serial < m_shownSerial[station]) {
        qCDebug(lcFeed).noquote() << QStringLiteral("station %1: older than the one shown, dropped").arg(station);
        return fetch.ok;
    }
    m_shownSerial[station] = fetch.serial;
    const bool ok = fetch.parsed && apply(station, *fetch.parsed) && fetch.ok;
    if (lcFeed().isDebugEnabled()) {
        const FeedParseResult* parsed = fetch.parsed ? &*fetch.parsed : nullptr;
        const bool stale = parsed && parsed->status == FeedParseStatus::Ok &&
                           IsStale(Clock::timeOfDayFraction(), parsed->reading.timeOfDay);
        qCDebug(lcFeed).noquote() << FeedLogText(station, parsed, stale);
    }
    m_window.controls().Image1->setVisible(!ok);
    emit stationShown(station, ok);
    return ok;
}

bool StationRefresher::apply(int k, const FeedParseResult& parsed)
{
    const MainWindow::Controls& c = m_window.controls();
    if (parsed.status == FeedParseStatus::BadTime)
        return false;
    const FeedReading& r = parsed.reading;

    // Staleness is judged on the time alone, before the values are converted.
    if (IsStale(Clock::timeOfDayFraction(), r.timeOfDay)) {
        c.Vykricnik->show();
        m_slots[k] = StaleMessage(k, r.date, r.time);
        SetHint(c.Vykricnik, m_joined);
    }
    if (parsed.status != FeedParseStatus::Ok)
        return false;

    // The station's row in the station panel.
    Label* row = c.rows[k];
    if (!m_slots[k].isEmpty()) {
        row->setBackground(kRowStale);
        c.lamps[k]->setOn(true);
        SetHint(row, m_slots[k]);
    } else {
        row->setBackground(kRowCurrent);
        c.lamps[k]->setOn(false);
    }
    row->setTextColor(temperatureColor(r.temperature.value));
    row->setCaption(StationRowText(k, r.temperature.value));

    if (k == 0)
        m_station0 = r;
    if (k == m_selected)
        showReadings(k, r);
    return true;
}

void StationRefresher::showReadings(int k, const FeedReading& r)
{
    const MainWindow::Controls& c = m_window.controls();
    const int day = m_today.day();
    const int month = m_today.month();

    c.Label16->setCaption(FormatFixed(AbsoluteHumidity(r.temperature.value, r.humidity.value), 5, 1) +
                          QStringLiteral(" g/m3"));
    c.lvychodS->setCaption(SunriseSunset(k, day, month, true, m_summerTimeOffset));
    c.lzapadS->setCaption(SunriseSunset(k, day, month, false, m_summerTimeOffset));
    c.Label9->setCaption(r.time);
    c.Label1->setTextColor(temperatureColor(r.temperature.value));
    if (k == 0) {
        c.Label19->setCaption(FormatFixed(r.rainRate.value, 4, 1));
        c.Label20->setCaption(FormatFixed(r.rainToday.value, 4, 1));
        SetHint(c.Image3,
                QStringLiteral("srážky ") + FormatFixed(r.rainToday.value, 5, 1) + QStringLiteral(" mm/den"));
        c.lvitr->setCaption(FormatFixed(r.windSpeed.value, 4, 1));
        SetHint(c.Image4, QStringLiteral("Náraz větru: ") + FormatFixed(r.maxGust.value, 4, 1) +
                              QStringLiteral(" km/h"));
        c.lpocit->setCaption(FormatFixed(r.apparentTemperature.value, 5, 1));
    } else {
        // Only station 0 reports a feels-like temperature; station 0's value must not pass for
        // this station's.
        c.lpocit->setCaption(QString());
    }
    c.Label1->setCaption(FormatFixed(r.temperature.value, 5, 1));
    c.Label8->setCaption(FormatFixed(r.minTemperature.value, 5, 1));
    SetHint(c.Label8, QStringLiteral("minimální teplota v\n") + r.minTemperatureTime);
    c.Label7->setCaption(FormatFixed(r.maxTemperature.value, 5, 1));
    SetHint(c.Label7, QStringLiteral("maximální teplota v\n") + r.maxTemperatureTime);
    c.Label4->setCaption(FormatFixed(r.humidity.value, 5, 1));
    c.Label5->setCaption(FormatFixed(r.pressure.value, 5, 1));
    c.Label10->setCaption(FormatFixed(r.averageTemperature.value, 5, 1));
    SetHint(c.Label9, QStringLiteral("Poslední aktualizace:\n") + r.date + QLatin1Char(' ') + r.time);
    c.lRB->setCaption(FormatFixed(r.dewPoint.value, 5, 1));
    if (k == 0 && RecordBroken(m_records, r.minTemperature.value, r.maxTemperature.value))
        c.Label18->setTextColor(DesignColors::Red); // stays red until exit

    const ZambrettiResult forecast =
        ZambrettiForecast(static_cast<quint8>(month), r.pressure.value, r.pressureTrend.value);
    SetHint(c.PaintBox1, QStringLiteral("Krátkodobá předpověď:\n") + forecast.text);
    c.PaintBox1->showPicture(ForecastPictureIndex(forecast.index));

    // Temperature trend: nothing is drawn until the first evaluation.
    if (UpdateTemperatureTrend(m_trend, r.time, r.timeOfDay, r.temperature.value))
        m_trendEvaluated = true;
    c.PaintBox2->showPicture(m_trendEvaluated ? m_trend.trendCode : -1);

    c.PaintBox3->showPicture(PressureTrendPicture(r.pressureTrend.value));
    SetHint(c.PaintBox3, PressureTrendHint(r.pressureTrend));
}

void StationRefresher::clearStaleness()
{
    for (QString& s : m_slots)
        s.clear();
    m_joined.clear();
}

void StationRefresher::joinStaleness()
{
    for (const QString& s : m_slots) {
        if (!s.isEmpty())
            m_joined += QLatin1Char('\n') + s;
    }
    SetHint(m_window.controls().Vykricnik, m_joined);
}

bool StationRefresher::testLastUpdateLabel()
{
    Label* label9 = m_window.controls().Label9;
    const bool red = IsStaleTimeText(label9->text(), Clock::timeOfDayFraction());
    label9->setTextColor(red ? DesignColors::Red : DesignColors::Black);
    return red;
}
