#include "replybudget.h"

#include <QNetworkReply>

#if defined(Q_OS_LINUX)
#include <cstdio>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
// After windows.h. GetProcessMemoryInfo is K32GetProcessMemoryInfo of kernel32 on every Windows Qt 6
// runs on.
#include <psapi.h>
#endif

namespace {
// How often the growth is checked while a head is awaited: a head without end arriving at 100 MB a
// second passes the bound by at most a tenth of that. Heads of working servers end long before.
constexpr int HeadCheckMs = 100;
} // namespace

qint64 ProcessResidentBytes()
{
#if defined(Q_OS_LINUX)
    // Sizes in pages: the whole program, then the resident part.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long long size = 0;
    long long resident = 0;
    const bool read = std::fscanf(statm, "%lld %lld", &size, &resident) == 2;
    std::fclose(statm);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? resident * page : -1;
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize);
#else
    return -1;
#endif
}

ReplyBudget::ReplyBudget(QNetworkReply* reply, const ReplyLimits& limits, std::function<void(Breach)> overrun,
                         QObject* parent)
    : QObject(parent), m_limits(limits), m_overrun(std::move(overrun))
{
    reply->setReadBufferSize(qMax<qint64>(1, m_limits.readBufferBytes));

    m_total.setSingleShot(true);
    connect(&m_total, &QTimer::timeout, this, [this] { report(Breach::TotalTime); });
    m_total.start(qMax(0, m_limits.timeoutMs));
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] { report(Breach::Stalled); });
    m_stall.start(qMax(0, m_limits.stallMs));
    connect(&m_head, &QTimer::timeout, this, &ReplyBudget::checkHeadGrowth);

    // Sent again after a redirect (or a retry on a fresh connection): each head is watched anew.
    connect(reply, &QNetworkReply::requestSent, this, &ReplyBudget::headAwaited);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        m_head.stop();
        progress();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
            report(Breach::TooLarge);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > 0)
            progress();
    });
}

bool ReplyBudget::take(qint64 bytes)
{
    if (m_breach != Breach::None)
        return false;
    if (bytes > m_limits.maxBodyBytes - m_taken) {
        report(Breach::TooLarge);
        return false;
    }
    m_taken += bytes;
    if (bytes > 0)
        progress();
    return true;
}

void ReplyBudget::stop()
{
    m_total.stop();
    m_stall.stop();
    m_head.stop();
    m_overrun = nullptr;
}

void ReplyBudget::headAwaited()
{
    if (m_breach != Breach::None || !m_overrun || !m_limits.residentBytes)
        return;
    m_headLowest = m_limits.residentBytes();
    if (m_headLowest >= 0)
        m_head.start(HeadCheckMs);
}

void ReplyBudget::checkHeadGrowth()
{
    const qint64 now = m_limits.residentBytes();
    if (now < 0) {
        m_head.stop();
        return;
    }
    // Measured from the least seen, so that memory another part of the program frees meanwhile
    // does not hide the head's growth.
    m_headLowest = qMin(m_headLowest, now);
    if (now - m_headLowest > m_limits.headGrowthBytes)
        report(Breach::EndlessHead);
}

void ReplyBudget::progress()
{
    if (m_breach == Breach::None && m_stall.isActive())
        m_stall.start(qMax(0, m_limits.stallMs));
}

void ReplyBudget::report(Breach why)
{
    if (m_breach != Breach::None)
        return;
    m_breach = why;
    m_total.stop();
    m_stall.stop();
    m_head.stop();
    if (auto overrun = std::exchange(m_overrun, nullptr))
        overrun(why);
}
