#include "app/clocknotice.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>
#endif

#if defined(Q_OS_LINUX)
struct ClockNotice::Source
{
    int fd = -1;
    QSocketNotifier* notifier = nullptr;

    ~Source()
    {
        delete notifier;
        if (fd >= 0)
            ::close(fd);
    }
    // An absolute timer at the end of time never expires; it only gets cancelled when the clock
    // jumps. Arming it again also clears the cancelled state.
    bool arm() const
    {
        itimerspec endOfTime{};
        endOfTime.it_value.tv_sec = std::numeric_limits<time_t>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &endOfTime, nullptr) == 0)
                return true;
            if (errno != ECANCELED) // ECANCELED: the clock jumped while arming; try again
                return false;
        }
        return false;
    }
};

bool ClockNotice::start()
{
    if (m_source)
        return true;
    auto source = std::make_unique<Source>();
    source->fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (source->fd < 0 || !source->arm())
        return false;
    source->notifier = new QSocketNotifier(source->fd, QSocketNotifier::Read);
    Source* s = source.get();
    connect(source->notifier, &QSocketNotifier::activated, this, [this, s] {
        std::uint64_t expirations = 0;
        const ssize_t got = ::read(s->fd, &expirations, sizeof expirations);
        if (got < 0 && errno == EAGAIN)
            return; // nothing to read after all
        // ECANCELED: the clock jumped. Anything else (an expiry at the end of time, an error) is
        // no jump, but the timer is armed again all the same.
        const bool jumped = got < 0 && errno == ECANCELED;
        if (!s->arm()) {
            s->notifier->setEnabled(false);
            qWarning("clock notice: the timer could not be armed again");
        }
        if (jumped)
            emit clockChanged();
    });
    m_source = std::move(source);
    return true;
}

#elif defined(Q_OS_WIN)
struct ClockNotice::Source : QAbstractNativeEventFilter
{
    ClockNotice* owner = nullptr;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        const bool resumed = msg->message == WM_POWERBROADCAST &&
                             (msg->wParam == PBT_APMRESUMEAUTOMATIC || msg->wParam == PBT_APMRESUMESUSPEND);
        if (msg->message == WM_TIMECHANGE || resumed)
            QMetaObject::invokeMethod(owner, &ClockNotice::clockChanged, Qt::QueuedConnection);
        return false; // the window handles the message as before
    }
    ~Source() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
};

bool ClockNotice::start()
{
    if (m_source)
        return true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    m_source = std::make_unique<Source>();
    m_source->owner = this;
    app->installNativeEventFilter(m_source.get());
    return true;
}

#else
struct ClockNotice::Source
{
};

bool ClockNotice::start()
{
    return false;
}
#endif

ClockNotice::ClockNotice(QObject* parent) : QObject(parent) {}

ClockNotice::~ClockNotice() = default;

bool ClockNotice::isActive() const
{
    return m_source != nullptr;
}
