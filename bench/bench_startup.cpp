// The real widget process against the real stand-in process, with every response delayed by D ms:
// how long from the process start until the main window is shown and until the readings of all
// four offered stations are shown, and how long a minute refresh takes (Timer1's first tick, about
// a minute after the start). Each figure is also given as a ratio to D. The start-up is measured
// without own stations and with two (one metric, one imperial feed of the stand-in), which are
// fetched after the built-in ones and must not delay the main window.
//
// The widget reports these moments on stderr only when VETRNIK_TRACE is set ("vetrnik-trace
// main-window-shown", "stations-shown", "minute-refresh-start", "minute-refresh-done"); each line
// is timed here as it arrives. The widget runs from a copy of the executable in a scratch folder,
// with a vetrnik.ini there that points every server at the stand-in.
//
//   VETRNIK_EXE      the widget to measure (default: ../bin/vetrnik beside this benchmark)
//   VETRNIK_STANDIN  the stand-in program (default: ../bin/vetrnik-standin)
//
// Run: bench_startup [--benchmark_filter=Startup]   (the minute refresh costs a minute per delay)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

QString Program(const char* variable, const QString& fallbackName)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty())
        return set;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../bin/") + fallbackName);
}

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Runs the event loop for up to ms, or until done() says so.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class Standin
{
  public:
    bool start(int delayMs)
    {
        m_port = FreePort();
        if (m_port == 0)
            return false;
        m_process.setProgram(Program("VETRNIK_STANDIN", QStringLiteral("vetrnik-standin")));
        m_process.setArguments({QStringLiteral("--http-port"), QString::number(m_port),
                                QStringLiteral("--https-port"), QStringLiteral("-1"),
                                QStringLiteral("--delay"), QString::number(delayMs)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        // Ready once it accepts a connection.
        return WaitFor(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, m_port);
                return s.waitForConnected(100);
            },
            10000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    ~Standin()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

  private:
    QProcess m_process;
    quint16 m_port = 0;
};

// One run of the widget: its trace lines, each with the milliseconds since the process start.
class Widget
{
  public:
    bool start(const QString& serverUrl, int ownStations = 0)
    {
        if (!m_dir.isValid())
            return false;
        const QString exe = m_dir.filePath(QStringLiteral("vetrnik"));
        if (!QFile::copy(Program("VETRNIK_EXE", QStringLiteral("vetrnik")), exe))
            return false;
        QFile ini(m_dir.filePath(QStringLiteral("vetrnik.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[servery]\n");
        for (const char* key : {"data", "chmi", "mapa", "predpoved"})
            ini.write(QByteArray(key) + '=' + serverUrl.toLatin1() + '\n');
        static const char* const feeds[] = {"metric", "imperial", "dotdate", "metric"};
        for (int slot = 0; slot < qMin(ownStations, 4); ++slot) {
            ini.write(QByteArray("[vlastni") + QByteArray::number(slot + 1) + "]\nnazev=Vlastni " +
                      QByteArray::number(slot + 1) + "\nadresa=" + serverUrl.toLatin1() + "/vlastni/" +
                      feeds[slot] + ".txt\nsirka=49.8209\ndelka=18.2625\nvyska=250\n");
        }
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VETRNIK_TRACE"), QStringLiteral("1"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(exe);
        m_process.setWorkingDirectory(m_dir.path());
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
            const qint64 now = m_clock.elapsed();
            m_pending += m_process.readAllStandardError();
            qsizetype end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                const QByteArray line = m_pending.left(end).trimmed();
                m_pending.remove(0, end + 1);
                if (line.startsWith("vetrnik-trace ") && !m_seen.contains(line.mid(14)))
                    m_seen.insert(line.mid(14), now);
            }
        });
        m_clock.start();
        m_process.start();
        return m_process.waitForStarted(5000);
    }
    // Milliseconds from the process start to the first trace line named what, or -1.
    qint64 waitFor(const QByteArray& what, int timeoutMs)
    {
        WaitFor([&] { return m_seen.contains(what); }, timeoutMs);
        return m_seen.value(what, -1);
    }
    ~Widget()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

  private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    QHash<QByteArray, qint64> m_seen;
};

void SetRatios(benchmark::State& state, const char* name, double ms, int delay)
{
    state.counters[std::string(name) + "_ms"] = ms;
    if (delay > 0)
        state.counters[std::string(name) + "_per_D"] = ms / delay;
}

void BM_Startup(benchmark::State& state)
{
    const int delay = int(state.range(0));
    const int ownStations = int(state.range(1));
    Standin standin;
    if (!standin.start(delay)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    double mainSum = 0, stationsSum = 0;
    int runs = 0;
    for (auto _ : state) {
        Widget widget;
        if (!widget.start(standin.url(), ownStations)) {
            state.SkipWithError("the widget did not start");
            return;
        }
        const qint64 stations = widget.waitFor("stations-shown", 60000);
        const qint64 shown = widget.waitFor("main-window-shown", 60000);
        if (stations < 0 || shown < 0) {
            state.SkipWithError("no trace lines: is VETRNIK_TRACE supported by this build?");
            return;
        }
        state.SetIterationTime(double(qMax(stations, shown)) / 1000.0);
        mainSum += double(shown);
        stationsSum += double(stations);
        ++runs;
    }
    SetRatios(state, "main_window", mainSum / runs, delay);
    SetRatios(state, "four_stations", stationsSum / runs, delay);
}
BENCHMARK(BM_Startup)
    ->ArgNames({"D", "own"})
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({50, 0})
    ->Args({50, 2})
    ->Args({200, 0})
    ->Args({200, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_MinuteRefresh(benchmark::State& state)
{
    const int delay = int(state.range(0));
    Standin standin;
    if (!standin.start(delay)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    for (auto _ : state) {
        Widget widget;
        if (!widget.start(standin.url())) {
            state.SkipWithError("the widget did not start");
            return;
        }
        const qint64 begin = widget.waitFor("minute-refresh-start", 90000);
        const qint64 end = widget.waitFor("minute-refresh-done", 30000);
        if (begin < 0 || end < 0) {
            state.SkipWithError("no minute refresh seen");
            return;
        }
        state.SetIterationTime(double(end - begin) / 1000.0);
        SetRatios(state, "minute_refresh", double(end - begin), delay);
    }
}
BENCHMARK(BM_MinuteRefresh)
    ->Arg(0)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
