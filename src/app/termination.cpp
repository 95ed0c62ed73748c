/*
 * Carries a Unix signal from its handler into the event loop through a socket pair, one byte for
 * each write. The pipe and the received flag are process-wide, because a handler has no object to
 * work on, so a single instance owns them and its destructor resets them.
 */
#include "app/termination.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;
const int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only calls that are allowed inside a signal handler are made here. The flag stays set until the
// destructor, so a later SIGTERM (15) ends the process with status 143.
extern "C" void onTerminationSignal(int signalNumber)
{
    if (g_received) {
        // A second signal while the first one's exit steps run: end now.
        _exit(128 + signalNumber);
    }
    g_received = 1;
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace
#endif

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (g_pipe[0] >= 0)
        return; // one instance a process
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    // Non-blocking mode keeps the handler from hanging on a full buffer and lets the read loop end
    // once the buffer is empty.
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        int signalNumber = 0;
        // Drains the buffer; of several waiting bytes the last one names the signal.
        while (::read(g_pipe[0], &byte, 1) == 1)
            signalNumber = byte;
        if (signalNumber != 0)
            emit requested(signalNumber);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : HandledSignals)
        ::sigaction(s, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    // The default actions return before the descriptors close, so the handler cannot write to a
    // closed one.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : HandledSignals)
        ::sigaction(s, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_received = 0;
#endif
}
