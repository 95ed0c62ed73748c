#pragma once
// The real widget process and the real stand-in process, as the benchmarks that measure a running
// widget start them.
//
//   VETRNIK_EXE      the widget (default: ../bin/vetrnik beside the benchmark)
//   VETRNIK_STANDIN  the stand-in program (default: ../bin/vetrnik-standin)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace benchprocesses {


inline QString Program(const char* variable, const QString& fallbackName)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty())
        return set;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../bin/") + fallbackName);
}

inline quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Runs the event loop for up to ms, or until done() says so.
inline bool WaitFor(const std::function<bool()>& done, int ms)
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
    // The trace lines that start with prefix, by the milliseconds they arrived at (the first
    // arrival of each distinct line).
    QMap<qint64, QByteArray> linesStartingWith(const QByteArray& prefix) const
    {
        QMap<qint64, QByteArray> lines;
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it)
            if (it.key().startsWith(prefix))
                lines.insert(it.value(), it.key());
        return lines;
    }
    qint64 pid() const { return m_process.processId(); }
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

} // namespace benchprocesses
