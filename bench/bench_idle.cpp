// How often an idle widget wakes: the real widget process against the real stand-in process, with
// the main window shown and no picture window open. Once the start has settled (the readings of the
// offered stations shown, then a further SettleMs), the context switches of every thread of the
// widget (voluntary_ctxt_switches + nonvoluntary_ctxt_switches in /proc/PID/task/TID/status) are
// counted over 60 s, so one minute refresh (Timer1) falls inside the window. The goal is at most
// GoalPerMinute switches a minute over all threads, the minute refresh included.
//
// The threads are read every SampleMs, so a thread that ends inside the window (a pool thread that
// expires) is counted up to its last reading.
//
// The widget also writes the timer events of each minute on its trace (timer_events_per_min, the
// count Windows can give as well, where thread switches cannot be read).
//
// Counters: switches_per_min (all threads), voluntary_per_min (of those, the ones where a thread
// waited and was woken; the rest are preemptions, which depend on the machine's load),
// goal_per_min, threads (alive at the end of the window), threads_ended, and one counter per thread
// name (/proc/PID/task/TID/comm; threads of the same name are summed).
// The same per-thread figures are printed on stderr.
//
// The widget has no way to start with its main window hidden (hiding needs the tray), so only the
// shown main window is measured.
//
//   VETRNIK_EXE      the widget to measure (default: ../bin/vetrnik beside this benchmark)
//   VETRNIK_STANDIN  the stand-in program (default: ../bin/vetrnik-standin)
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "benchprocesses.h"

namespace {

using benchprocesses::Standin;
using benchprocesses::Widget;

constexpr int GoalPerMinute = 15;
constexpr int SettleMs = 10000;
constexpr int WindowMs = 60000;
constexpr int SampleMs = 1000;

struct ThreadCount
{
    QString name;
    qint64 switches = 0;  // voluntary and not
    qint64 voluntary = 0; // the thread waited (a poll, a lock) and was woken
};

// Switches of every thread of the process, by thread id.
QMap<QString, ThreadCount> Snapshot(qint64 pid)
{
    QMap<QString, ThreadCount> result;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + QLatin1Char('/') + tid + QStringLiteral("/status"));
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (!status.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        ThreadCount count;
        count.name = QString::fromUtf8(comm.readAll().trimmed());
        for (const QByteArray& line : status.readAll().split('\n')) {
            const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            if (line.startsWith("voluntary_ctxt_switches:")) {
                count.switches += value;
                count.voluntary += value;
            } else if (line.startsWith("nonvoluntary_ctxt_switches:")) {
                count.switches += value;
            }
        }
        result.insert(tid, count);
    }
    return result;
}

// Lets the event loop run for ms without waking this process more than needed (the widget's trace
// lines still arrive).
void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_Idle(benchmark::State& state)
{
    Standin standin;
    if (!standin.start(0)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    Widget widget;
    if (!widget.start(standin.url())) {
        state.SkipWithError("the widget did not start");
        return;
    }
    if (widget.waitFor("stations-shown", 60000) < 0) {
        state.SkipWithError("no stations shown: is VETRNIK_TRACE supported by this build?");
        return;
    }
    Idle(SettleMs);

    QMap<QString, qint64> byName;
    qint64 total = 0, voluntary = 0;
    int threads = 0, ended = 0;
    for (auto _ : state) {
        const QMap<QString, ThreadCount> before = Snapshot(widget.pid());
        // Read again every SampleMs: a thread that ends inside the window is counted up to its last
        // reading.
        QMap<QString, ThreadCount> last = before;
        QMap<QString, ThreadCount> now;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < WindowMs) {
            Idle(int(qMin<qint64>(SampleMs, WindowMs - clock.elapsed())));
            now = Snapshot(widget.pid());
            if (now.isEmpty()) {
                state.SkipWithError("the widget ended");
                return;
            }
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                last.insert(it.key(), *it);
        }
        const double seconds = double(clock.elapsed()) / 1000.0;
        state.SetIterationTime(seconds);
        // Per minute, should the window have come out a little longer than 60 s.
        const double scale = 60.0 / seconds;
        for (auto it = last.cbegin(); it != last.cend(); ++it) {
            const ThreadCount start = before.value(it.key()); // zero for a thread born in the window
            byName[it->name] += it->switches - start.switches;
            total += it->switches - start.switches;
            voluntary += it->voluntary - start.voluntary;
            ended += now.contains(it.key()) ? 0 : 1;
        }
        threads = int(now.size());
        total = qint64(double(total) * scale + 0.5);
        voluntary = qint64(double(voluntary) * scale + 0.5);
        for (auto& v : byName)
            v = qint64(double(v) * scale + 0.5);
    }

    state.counters["switches_per_min"] = double(total);
    state.counters["goal_per_min"] = GoalPerMinute;
    state.counters["threads"] = threads;
    state.counters["voluntary_per_min"] = double(voluntary);
    state.counters["threads_ended"] = ended;
    std::fprintf(stderr, "idle context switches a minute: %lld (%lld voluntary) over %d threads (goal: at most %d)\n",
                 static_cast<long long>(total), static_cast<long long>(voluntary), threads, GoalPerMinute);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        state.counters["thread_" + it.key().toStdString()] = double(it.value());
        std::fprintf(stderr, "  %-20s %lld\n", qPrintable(it.key()), static_cast<long long>(it.value()));
    }
    if (ended > 0)
        std::fprintf(stderr, "  (%d threads ended inside the window: counted up to their last reading)\n", ended);
    // The widget's own count of the timer events of the minute before each refresh (the measure
    // that Windows has too): the last one written.
    const QMap<qint64, QByteArray> timerLines = widget.linesStartingWith("timer-events ");
    if (!timerLines.isEmpty()) {
        const QByteArray last = timerLines.last();
        state.counters["timer_events_per_min"] = last.mid(13, last.indexOf(' ', 13) - 13).toDouble();
        std::fprintf(stderr, "  the widget's %s (the minute before its last refresh)\n", last.constData());
    }
}
BENCHMARK(BM_Idle)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
