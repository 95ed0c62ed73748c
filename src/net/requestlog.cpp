/*
 * Times the requests of a network manager from outside and writes a debug line as each tracked one
 * finishes. An event filter sees a child join the manager and starts a clock in m_running, keyed
 * by the child's address. A queued call then finds out whether that child is a reply and, if so,
 * follows its byte count. The manager's finished signal takes the entry out again and turns it
 * into text.
 */
#include "net/requestlog.h"

#include <QChildEvent>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "core/logging.h"

RequestLog::RequestLog(QNetworkAccessManager* manager) : QObject(manager)
{
    // A reply is made a child of its manager while it is being constructed: that is the moment the
    // request starts.
    manager->installEventFilter(this);
    connect(manager, &QNetworkAccessManager::finished, this, &RequestLog::replyFinished);
}

bool RequestLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == parent())
        replyCreated(static_cast<QChildEvent*>(event)->child());
    // False lets the manager still handle the event itself.
    return false;
}

void RequestLog::replyCreated(QObject* child)
{
    // With debug output off no entry is made, so replyFinished() finds none and stays silent, even
    // if the category is switched on meanwhile.
    if (!lcNet().isDebugEnabled() || child == this)
        return;
    Started started;
    started.clock.start();
    m_running.insert(child, started);
    // The child is not yet a QNetworkReply while it is being constructed: count its bytes from the
    // next turn of the event loop, before any data can have arrived.
    QPointer<QObject> guard(child);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            auto* reply = qobject_cast<QNetworkReply*>(guard.data());
            if (!reply) {
                m_running.remove(guard.data());
                return;
            }
            connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
                // A lookup, not operator[], so progress arriving after the entry was taken out
                // cannot create it anew. The received count is cumulative and replaces the old
                // one.
                auto it = m_running.find(reply);
                if (it != m_running.end())
                    it->bytes = received;
            });
            connect(reply, &QObject::destroyed, this, [this, reply] { m_running.remove(reply); });
        },
        Qt::QueuedConnection);
}

void RequestLog::replyFinished(QNetworkReply* reply)
{
    const auto it = m_running.constFind(reply);
    if (it == m_running.cend())
        return;
    // Copied first, because erase() invalidates the iterator.
    const Started started = *it;
    m_running.erase(it);
    // Without an HTTP answer the attribute is invalid and becomes 0, which line() words as "no
    // status".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString error =
        reply->error() == QNetworkReply::NoError
            ? QString()
            : QString::fromLatin1(
                  QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
    qCDebug(lcNet).noquote() << line(reply->request().url(), status, started.bytes, started.clock.elapsed(),
                                     error);
}

QString RequestLog::line(const QUrl& url, int status, qint64 bytes, qint64 ms, const QString& error)
{
    // The address may hold percent sequences that a chained arg() could take for markers, so later
    // values are formatted separately and appended.
    QString text = QStringLiteral("GET %1 -> ").arg(url.toDisplayString(QUrl::RemoveUserInfo));
    text += status > 0 ? QString::number(status) : QStringLiteral("no status");
    if (!error.isEmpty())
        text += QStringLiteral(" (%1)").arg(error);
    text += QStringLiteral(", %1 bytes, %2 ms").arg(bytes).arg(ms);
    return text;
}
