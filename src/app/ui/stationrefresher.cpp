/*
 * Requests the feeds of a refresh from the queue, parks the results by position and writes them to
 * the window in order. applyArrived() is the one place that applies parked results; arrivals,
 * release() and empty refreshes all go through it. applyFetch() drops overtaken downloads and
 * hands the others to apply() or applyOwn(), which update the station's row and, for the selected
 * station, the readings block. Staleness messages collect in per-station slots meanwhile, so
 * clearStaleness() has to precede a refresh and joinStaleness() follow it if the joined hint is to
 * describe that refresh alone.
 */
#include "app/ui/stationrefresher.h"

#include "app/rules.h"
#include "app/ui/feedqueue.h"
#include "app/ui/mainwindow.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/stations.h"
#include "widgets/controls.h"

namespace {
// Row backgrounds: yellow for current data, pink for stale data.
const QColor kRowCurrent(255, 230, 127);
const QColor kRowStale(255, 198, 198);
} // namespace

// m_batches owns a batch until its last result is applied; the queue's callbacks hold it weakly.
// Results before next are already in the window, those from next on are still parked or awaited.
struct StationRefresher::Batch
{
    QList<int> stations;
    QList<std::optional<FeedFetch>> results; // by position, once arrived
    qsizetype next = 0;                      // first position not yet applied
    // Stays false when there are no stations, so done() of an empty refresh reports false.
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
    m_trendEvaluated = false;
}

void StationRefresher::RefreshStation(int station, std::function<void(bool ok)> done)
{
    // An index that is neither kind of station never reaches the queue; done(false) runs before
    // this call returns.
    if (!IsValidStation(station) && !IsOwnStationIndex(station)) {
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
    // The batch is listed before the first request, so a callback that runs inside request()
    // already finds it.
    m_batches.push_back(batch);
    for (qsizetype i = 0; i < stations.size(); ++i) {
        // The weak pointer lets a callback that comes after the batch is gone do nothing, and
        // keeps the queue from prolonging its life.
        std::weak_ptr<Batch> weak = batch;
        m_queue.request(stations.at(i), [this, weak, i](const FeedFetch& fetch) {
            if (const std::shared_ptr<Batch> b = weak.lock()) {
                b->results[i] = fetch;
                applyArrived();
            }
        });
    }
    // Without requests no callback would ever come, so the pass that calls done() is started here.
    if (stations.isEmpty())
        applyArrived();
}

void StationRefresher::release()
{
    // The hold has to be lifted first, or the pass would stop at once. Called from within a pass,
    // this only asks for another round.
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
        // Callbacks may append batches during the walk: a list keeps its iterators valid then, and
        // erasing happens only in this loop.
        for (auto it = m_batches.begin(); it != m_batches.end();) {
            const std::shared_ptr<Batch> b = *it;
            // Only an unbroken run from the front is applied. For stations {3, 0, 5}, a result for
            // 0 that comes first waits; when 3 arrives, both are applied, and 5 follows on its own
            // arrival.
            while (b->next < b->stations.size() && b->results.at(b->next)) {
                const qsizetype position = b->next++;
                b->lastOk = applyFetch(b->stations.at(position), *b->results.at(position));
                if (b->applied)
                    b->applied(int(position), b->lastOk);
            }
            // An incomplete batch keeps its place without blocking the ones behind it, so a later,
            // quicker refresh can finish first.
            if (b->next < b->stations.size()) {
                ++it;
                continue;
            }
            // The batch leaves the list before done() runs; the local pointer b keeps it alive for
            // the call.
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
    // Recorded for failed downloads too, so an older success that arrives later cannot replace a
    // newer failure.
    m_shownSerial[station] = fetch.serial;
    if (IsOwnStationIndex(station)) {
        const std::optional<OwnStation> own = ownStation(station);
        if (!own)
            return false; // removed while its download ran
        return applyOwn(station, *own, fetch);
    }
    // apply() comes before the test of fetch.ok, so a parsed reading is shown even when the fetch
    // counts as failed; the error picture then appears beside it.
    const bool ok = fetch.parsed && apply(station, *fetch.parsed) && fetch.ok;
    if (lcFeed().isDebugEnabled()) {
        const FeedParseResult* parsed = fetch.parsed ? &*fetch.parsed : nullptr;
        const bool stale = parsed && parsed->status == FeedParseStatus::Ok &&
                           IsStale(Clock::timeOfDayFraction(), parsed->reading.timeOfDay);
        qCDebug(lcFeed).noquote() << FeedLogText(station, parsed, stale);
    }
    // All stations share this one picture, so each result applied here overrides what the previous
    // one left.
    m_window.controls().commErrorPicture->setVisible(!ok);
    emit stationShown(station, ok);
    return ok;
}

bool StationRefresher::applyOwn(int k, const OwnStation& own, const FeedFetch& fetch)
{
    const MainWindow::Controls& c = m_window.controls();
    const FeedParseResult* parsed = fetch.parsed ? &*fetch.parsed : nullptr;
    if (lcFeed().isDebugEnabled()) {
        const bool stale = parsed && parsed->status == FeedParseStatus::Ok &&
                           IsStale(Clock::timeOfDayFraction(), parsed->reading.timeOfDay);
        qCDebug(lcFeed).noquote() << FeedLogText(k, parsed, stale);
    }
    if (!parsed) {
        // Nothing came (or the file could not be read): a communication error like any station's.
        c.commErrorPicture->setVisible(true);
        emit stationShown(k, false);
        return false;
    }
    Label* row = c.rows[k];
    if (parsed->status != FeedParseStatus::Ok) {
        // The station answered with a line that cannot be shown: the reason goes to its row's hint
        // and everything shown stays as it was. A time that reads still tells the data's age.
        if (parsed->status == FeedParseStatus::BadValues &&
            IsStale(Clock::timeOfDayFraction(), parsed->reading.timeOfDay)) {
            // Only the mark and the slot record the age here; the row keeps its colours, since the
            // refused line brought no new values to show.
            c.staleMark->show();
            m_slots[k] = OwnStationStaleMessage(own, parsed->reading.date, parsed->reading.time);
        }
        SetHint(row, own.name + QStringLiteral(": ") + FeedRefusalText(*parsed));
        emit stationShown(k, false);
        return false;
    }
    const FeedReading& r = parsed->reading;
    if (IsStale(Clock::timeOfDayFraction(), r.timeOfDay)) {
        c.staleMark->show();
        m_slots[k] = OwnStationStaleMessage(own, r.date, r.time);
        SetHint(c.staleMark, m_joined);
    }
    // Needs the slot written above. Passing the name as the hint replaces a refusal or stale
    // message left from an earlier feed.
    showRowStaleness(k, own.name);
    row->setTextColor(MainWindow::toneColor(ShownTemperatureTone(r.temperature.value)));
    row->setCaption(OwnStationRowText(own, r.temperature));
    if (k == m_selected)
        showReadings(k, r);
    c.commErrorPicture->setVisible(false);
    emit stationShown(k, true);
    return true;
}

void StationRefresher::showRowStaleness(int k, const std::optional<QString>& currentHint)
{
    const MainWindow::Controls& c = m_window.controls();
    Label* row = c.rows[k];
    // The slot alone decides, not the latest reading: a filled slot keeps the row stale until
    // clearStaleness() empties it.
    const bool stale = !m_slots[k].isEmpty();
    row->setBackground(stale ? kRowStale : kRowCurrent);
    c.lamps[k]->setOn(stale);
    if (stale)
        SetHint(row, m_slots[k]);
    else if (currentHint)
        SetHint(row, *currentHint);
}

bool StationRefresher::apply(int k, const FeedParseResult& parsed)
{
    const MainWindow::Controls& c = m_window.controls();
    // Without a readable time not even the age can be judged, so nothing is touched. Other
    // refusals get as far as the staleness test below.
    if (parsed.status == FeedParseStatus::BadTime)
        return false;
    const FeedReading& r = parsed.reading;

    // Staleness is judged on the time alone, before the values are converted.
    if (IsStale(Clock::timeOfDayFraction(), r.timeOfDay)) {
        c.staleMark->show();
        m_slots[k] = StaleMessage(k, r.date, r.time);
        SetHint(c.staleMark, m_joined);
    }
    if (parsed.status != FeedParseStatus::Ok)
        return false;

    // The station's row in the station panel.
    Label* row = c.rows[k];
    showRowStaleness(k);
    row->setTextColor(MainWindow::toneColor(ShownTemperatureTone(r.temperature.value)));
    row->setCaption(StationRowText(k, r.temperature.value));

    // Kept whichever station is selected, because the indoor box needs it at all times.
    if (k == 0)
        m_station0 = r;
    if (k == m_selected)
        showReadings(k, r);
    return true;
}

void StationRefresher::showReadings(int k, const FeedReading& r)
{
    // The index is tested first because ownStation() looks up an array slot, which only own
    // stations have.
    const bool own = IsOwnStationIndex(k) && ownStation(k);
    ReadingsView view =
        own ? BuildOwnReadingsView(*ownStation(k), r, m_today, m_summerTimeOffset, m_trend, m_trendEvaluated)
            : BuildReadingsView(k, r, m_today, m_summerTimeOffset, m_records, m_trend, m_trendEvaluated);
    // The last-update label keeps its verdict until the refresh's end judges the new time.
    view.lastUpdateStale = m_shown.lastUpdateStale;
    // The trend goes into the builder and comes back advanced; storing it makes the next reading
    // compare with this one.
    m_trend = view.trend;
    m_trendEvaluated = view.trendEvaluated;
    m_shown = view;
    m_window.showReadings(m_shown);
}

void StationRefresher::clearStaleness()
{
    for (QString& s : m_slots)
        s.clear();
    m_joined.clear();
}

void StationRefresher::joinStaleness()
{
    // Appends to what m_joined already holds. Each message gets a leading line break, so stale
    // slots A and B give "\nA\nB", and no stale slot adds nothing.
    for (const QString& s : m_slots) {
        if (!s.isEmpty())
            m_joined += QLatin1Char('\n') + s;
    }
    SetHint(m_window.controls().staleMark, m_joined);
}

bool StationRefresher::testLastUpdateLabel()
{
    // Judges the reading on display, even one kept from before a station switch. The limit of
    // 0.048 day is about 69 minutes.
    const bool red = JudgeLastUpdate(m_shown, Clock::timeOfDayFraction());
    m_window.showLastUpdateStale(red);
    return red;
}
