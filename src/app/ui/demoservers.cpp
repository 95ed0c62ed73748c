#include "app/ui/demoservers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {
const char* const StandinPrefix = "vetrnik-standin: ";
} // namespace

DemoServers::DemoServers() = default;

DemoServers::~DemoServers()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(2000))
            m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString DemoServers::standinProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("vetrnik-standin.exe");
#else
    const QString name = QStringLiteral("vetrnik-standin");
#endif
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath(name), here.filePath(QStringLiteral("../libexec/vetrnik/") + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QString();
}

bool DemoServers::start(int timeoutMs)
{
    const QString program = standinProgram();
    if (program.isEmpty()) {
        m_error = QStringLiteral("Ukázka potřebuje program vetrnik-standin, který tu není nainstalován.");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // The stand-in ends with the widget, even when the widget is killed.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Plain HTTP on a port the system chooses; no certificate is made.
    m_process->start(program, {QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--https-port"),
                               QStringLiteral("-1")});
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("Program vetrnik-standin se nespustil.");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray seen;
    while (clock.elapsed() < timeoutMs && seen.size() < 4096) {
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed()))))
            break;
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine(1024).trimmed();
            seen += line;
            if (!line.startsWith(StandinPrefix))
                continue;
            const QUrl url(QString::fromLatin1(line.mid(qstrlen(StandinPrefix))));
            if (url.isValid() && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1")) {
                m_url = url;
                return true;
            }
        }
    }
    m_error = QStringLiteral("Program vetrnik-standin neřekl, kde naslouchá.");
    return false;
}
