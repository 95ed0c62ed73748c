// Soak: one WebAccess against a stand-in whose paths are hostile, for a while. The stand-in runs as
// its own process (build/bin/vetrnik-standin, or $VETRNIK_STANDIN), so the figures are the client's
// alone. Every half second the client asks again for whatever is not still running: the station
// feeds (normal) and, in phases of ten seconds that take turns, the bulletin with a head without
// end, the satellite picture as an endless chunked body, the records trickling, the radar as a GIF
// frame bomb, the version file with markup, and the map as an oversized body.
//
// Reported: peak resident memory of this process (VmHWM), the longest stretch in which the event
// loop did not turn, and how many feeds arrived and failed; and for each hostile kind's turns the
// longest gap and the most resident memory seen (sampled every 100 ms); and the longest gap less
// the time the thread waited for a CPU in it (Linux), the loop's own share. Goals: under 150 MB, under
// 50 ms, no feed lost. Time: $VETRNIK_SOAK_SECONDS (default 60; 600 for the long run).
// $VETRNIK_SOAK_ONLY=KIND (endless-chunked, say) lets only that hostile kind take turns.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "core/stations.h"
#include "net/webaccess.h"

namespace {

struct Hostile
{
    const char* path;
    const char* kind;
};

const Hostile Phases[] = {
    {"/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml", "endless-headers"},
    {"/files/portal/docs/meteo/sat/mobile/msg2a6.gif", "endless-chunked"},
    {"/meteo/ZH/rekordy.txt", "trickle"},
    {"/files/portal/docs/meteo/rad/mobile/ra6_30min.gif", "gif-bomb"},
    {"/verze/Vetrnik.txt", "html"},
    {"/data/teplotni_mapy_cz_actual/t0000.png", "oversized:1073741824"},
};
constexpr int PhaseSeconds = 10;
constexpr int GoalPeakMb = 150;
constexpr int GoalGapMs = 50;

// A figure of this process's /proc/self/status in kB (Linux), 0 where unknown: VmHWM is the peak
// resident memory, VmRSS the resident memory now.
qint64 StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QLatin1String(field) + QStringLiteral(":\\s*(\\d+)"));
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// How long this thread has run on a CPU and waited for one while ready to run, in ns (Linux
// schedstat); -1 where unknown. On a machine shared with other work, part of a gap in the event loop
// is that wait; what is neither running nor waiting for a CPU is blocking (on the disk, say).
class ThreadTimes
{
  public:
    struct Ns
    {
        qint64 running = -1;
        qint64 waiting = -1;
    };
    ThreadTimes() : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY)) {}
    ~ThreadTimes()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Ns now() const
    {
        char text[128];
        const ssize_t n = m_fd >= 0 ? ::pread(m_fd, text, sizeof text - 1, 0) : -1;
        if (n <= 0)
            return {};
        text[n] = '\0';
        long long running = 0;
        long long waiting = 0;
        if (std::sscanf(text, "%lld %lld", &running, &waiting) != 2)
            return {};
        return {running, waiting};
    }

  private:
    int m_fd;
};

QString StandinProgram()
{
    const QString fromEnvironment = qEnvironmentVariable("VETRNIK_STANDIN");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/vetrnik-standin"));
}

void BM_HostileSoak(benchmark::State& state)
{
    const int seconds = qMax(1, qEnvironmentVariableIntValue("VETRNIK_SOAK_SECONDS") > 0
                                    ? qEnvironmentVariableIntValue("VETRNIK_SOAK_SECONDS")
                                    : 60);
    QProcess standin;
    QStringList arguments{QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--https-port"),
                          QStringLiteral("-1")};
    for (const Hostile& h : Phases)
        arguments << QStringLiteral("--fault") << QStringLiteral("%1=%2").arg(h.path, h.kind);
    standin.start(StandinProgram(), arguments);
    // Start-up only (not measured): the benchmark may block until the stand-in says where it is.
    if (!standin.waitForStarted(10000) || !standin.waitForReadyRead(20000)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    const QString firstLine = QString::fromLocal8Bit(standin.readLine()).trimmed();
    const QUrl base(firstLine.section(u' ', 1));
    if (!base.isValid() || base.port() <= 0) {
        state.SkipWithError("no address from the stand-in");
        return;
    }

    QTemporaryDir folder;
    WebAccess web;
    int feedsOk = 0;
    int feedsFailed = 0;
    int hostileDone = 0;
    int hostileOk = 0;
    double longestGapMs = 0;
    QHash<QString, bool> running;
    // The most resident memory seen while each hostile kind had its turn, sampled every 100 ms: it
    // tells which reply the peak came from.
    std::array<qint64, std::size(Phases)> phaseRssKb{};
    std::array<double, std::size(Phases)> phaseGapMs{}; // the longest gap in each kind's turns
    double longestOwnGapMs = 0; // the longest gap less the time the thread waited for a CPU in it
    double ownGapRunningMs = 0; // how much of that gap the thread ran
    std::size_t ownGapPhase = 0;
    // The hostile kinds that take turns: all, or those whose kind begins with $VETRNIK_SOAK_ONLY.
    const QString only = qEnvironmentVariable("VETRNIK_SOAK_ONLY");
    QList<std::size_t> turns;
    for (std::size_t i = 0; i < std::size(Phases); ++i)
        if (QString::fromLatin1(Phases[i].kind).startsWith(only))
            turns.append(i);
    if (turns.isEmpty()) {
        state.SkipWithError("no hostile kind begins with $VETRNIK_SOAK_ONLY");
        return;
    }
    const auto turnAt = [&turns](qint64 elapsedMs) {
        return turns[elapsedMs / 1000 / PhaseSeconds % turns.size()];
    };

    for (auto _ : state) {
        QEventLoop loop; // the benchmark drives the loop; the code under test never nests one
        QObject context;
        QElapsedTimer clock;
        clock.start();

        auto fetch = [&](const QString& path, bool feed) {
            if (running.value(path))
                return; // as the widget does: not again while still running
            running.insert(path, true);
            QUrl url = base;
            url.setPath(path);
            const QString target = folder.filePath(QString::number(qHash(path)));
            web.DownloadToFile(url, target, &context, [&, path, feed](bool ok) {
                running.insert(path, false);
                if (feed)
                    (ok ? feedsOk : feedsFailed)++;
                else {
                    ++hostileDone;
                    hostileOk += ok ? 1 : 0;
                }
            });
        };

        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            for (int i = 0; i < StationCount; ++i)
                fetch(QLatin1Char('/') + Station(i).feedFile, true);
            fetch(QString::fromLatin1(Phases[turnAt(clock.elapsed())].path), false);
        });
        tick.start(500);

        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QElapsedTimer sinceLastTurn;
        sinceLastTurn.start();
        const ThreadTimes threadTimes;
        ThreadTimes::Ns before = threadTimes.now();
        QObject::connect(&probe, &QTimer::timeout, &context, [&] {
            const double gapMs = sinceLastTurn.nsecsElapsed() / 1e6;
            longestGapMs = qMax(longestGapMs, gapMs);
            const std::size_t phase = turnAt(clock.elapsed());
            const ThreadTimes::Ns after = threadTimes.now();
            const double ownGapMs = gapMs - (after.waiting - before.waiting) / 1e6;
            if (before.waiting >= 0 && after.waiting >= 0 && ownGapMs > longestOwnGapMs) {
                longestOwnGapMs = ownGapMs;
                ownGapRunningMs = (after.running - before.running) / 1e6;
                ownGapPhase = phase;
            }
            before = after;
            phaseGapMs[phase] = qMax(phaseGapMs[phase], gapMs);
            sinceLastTurn.restart();
        });
        probe.start(1);

        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, &context, [&] {
            const std::size_t phase = turnAt(clock.elapsed());
            phaseRssKb[phase] = qMax(phaseRssKb[phase], StatusKb("VmRSS"));
        });
        sampler.start(100);

        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    standin.terminate();
    standin.waitForFinished(5000);
    const double peakMb = StatusKb("VmHWM") / 1024.0;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["goal_peak_rss_mb"] = GoalPeakMb;
    state.counters["longest_loop_gap_ms"] = longestGapMs;
    state.counters["goal_loop_gap_ms"] = GoalGapMs;
    state.counters["longest_loop_gap_less_cpu_wait_ms"] = longestOwnGapMs;
    state.counters["feeds_ok"] = feedsOk;
    state.counters["feeds_failed"] = feedsFailed;
    state.counters["hostile_done"] = hostileDone;
    state.counters["hostile_ok"] = hostileOk;
    state.counters["seconds"] = seconds;
    std::fprintf(stderr, "soak of %d s: peak resident memory %.1f MB (goal: under %d MB), longest event-loop gap %.1f ms "
                 "(goal: under %d ms), feeds %d arrived, %d failed (goal: none failed)\n",
                 seconds, peakMb, GoalPeakMb, longestGapMs, GoalGapMs, feedsOk, feedsFailed);
    std::fprintf(stderr,
                 "  longest gap less the time the thread waited for a CPU in it: %.1f ms (%.1f ms of it running, "
                 "the rest blocked), while %s had its turn\n",
                 longestOwnGapMs, ownGapRunningMs, Phases[ownGapPhase].kind);
    for (std::size_t i : std::as_const(turns))
        std::fprintf(stderr, "  while %s had its turn: most resident memory %.1f MB, longest gap %.1f ms\n",
                     Phases[i].kind, phaseRssKb[i] / 1024.0, phaseGapMs[i]);
}

BENCHMARK(BM_HostileSoak)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
