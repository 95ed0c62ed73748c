#include "replybudget.h"

#include <QNetworkReply>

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

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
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
    m_overrun = nullptr;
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
    if (auto overrun = std::exchange(m_overrun, nullptr))
        overrun(why);
}
