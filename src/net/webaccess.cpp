#include "webaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <limits>
#include <memory>

#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslConfiguration>
#endif

#include "core/paths.h"
#include "net/requestlog.h"

namespace {

constexpr int MaxRedirects = 5;
const QByteArray ProbeUserAgent = QByteArrayLiteral("InetURL:/1.0");

// The caller's callback and the object whose life bounds it. A null context means "no bound".
class Callback
{
  public:
    Callback(QObject* context, std::function<void(bool)> done)
        : m_context(context), m_hasContext(context != nullptr), m_done(std::move(done))
    {
    }

    bool contextGone() const { return m_hasContext && m_context.isNull(); }

    // The caller is gone: nothing will be reported.
    void forget() { m_done = nullptr; }

    // At most once; never after the context has died.
    void call(bool ok)
    {
        auto done = std::exchange(m_done, nullptr);
        if (done && !contextGone())
            done(ok);
    }

    // done must never run from inside the call that started the request.
    void callLater(QObject* owner, bool ok)
    {
        QTimer::singleShot(0, owner, [cb = *this, ok]() mutable { cb.call(ok); });
        m_done = nullptr;
    }

  private:
    QPointer<QObject> m_context;
    bool m_hasContext;
    std::function<void(bool)> m_done;
};

// One request in flight: owns the reply's connections, the budget that bounds its cost and, for a
// download, the file being written. Child of the WebAccess; deletes itself when the reply has
// finished.
class Transfer : public QObject
{
  public:
    enum class Abort { None, TimedOut, TooLarge, WriteFailed, ContextGone, Decided };

    Transfer(QObject* owner, QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
             Callback callback)
        : QObject(owner), m_reply(reply), m_callback(std::move(callback))
    {
        m_budget = new ReplyBudget(
            reply, limits,
            [this](ReplyBudget::Breach why) {
                // A head without end brought no status: it ends as an exchange that timed out.
                abort(why == ReplyBudget::Breach::TooLarge ? Abort::TooLarge : Abort::TimedOut);
            },
            this);
        // Nobody is left to hear the result: stop the exchange instead of finishing it.
        if (context)
            connect(context, &QObject::destroyed, this, [this] { abort(Abort::ContextGone); });
    }

    ~Transfer() override
    {
        // Destroyed with the WebAccess while still running: stop quietly, report nothing.
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void abort(Abort why)
    {
        if (m_abort == Abort::None)
            m_abort = why;
        if (why == Abort::ContextGone)
            m_callback.forget();
        if (m_reply && m_reply->isRunning())
            m_reply->abort();
    }

    // Ends the transfer: releases the reply and reports ok from a fresh turn of the event loop,
    // so the caller's code never runs inside the network stack's own signal emission.
    void finish(QNetworkReply* reply, bool ok)
    {
        m_budget->stop();
        reply->deleteLater();
        m_reply = nullptr;
        m_callback.callLater(parent(), ok);
        deleteLater();
    }

    QPointer<QNetworkReply> m_reply;
    Callback m_callback;
    ReplyBudget* m_budget = nullptr; // counts the body bytes taken from the reply
    Abort m_abort = Abort::None;
};

// The system's proxy settings, except for this machine itself: a proxy elsewhere would reach its own
// loopback, not ours (the stand-in servers listen on 127.0.0.1).
//
// A direct plain-HTTP request is answered with the "default" proxy rather than "no proxy". Qt 6.4
// reads a direct plain-HTTP connection through an unbuffered socket, and reads a response head
// byte by byte for as long as the kernel holds data: a server that sends header lines without end
// (faster than that loop reads) keeps Qt's network thread in the loop for good, so no abort reaches
// it and every other reply of the manager waits. With the default proxy Qt opens a buffered socket,
// which returns to the event loop after every 64 KiB; the socket asks the application's proxy
// factory (this one again, with a socket query) and connects directly, as before.
class SystemProxyFactory : public QNetworkProxyFactory
{
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        QList<QNetworkProxy> proxies = directOrSystem(query);
        if (query.queryType() == QNetworkProxyQuery::UrlRequest &&
            query.url().scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
            (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy))
            return {QNetworkProxy(QNetworkProxy::DefaultProxy)};
        return proxies;
    }

  private:
    static QList<QNetworkProxy> directOrSystem(const QNetworkProxyQuery& query)
    {
        const QString host = query.peerHostName();
        const QHostAddress address(host);
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
            (!address.isNull() && address.isLoopback()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// A download's file while it is written: a unique name beside its target, removed unless it was
// moved into place.
class PartFile : public QFile
{
  public:
    explicit PartFile(const QString& target) : QFile(uniqueName(target)) {}
    ~PartFile() override
    {
        if (!m_moved) {
            close();
            remove();
        }
    }

    bool moveInto(const QString& target)
    {
        close();
        QFile::remove(target); // rename() never replaces an existing file
        m_moved = rename(target);
        return m_moved;
    }

  private:
    static QString uniqueName(const QString& target)
    {
        // QTemporaryFile picks a name no one else uses; the file is then written unbuffered.
        QTemporaryFile reserve(target + QStringLiteral(".XXXXXX.part"));
        if (!reserve.open())
            return QString();
        reserve.setAutoRemove(false);
        return reserve.fileName();
    }

    bool m_moved = false;
};

// The statuses a probe counts as an answer: "200 OK" and "302 Found" (a redirect is not followed).
constexpr int ProbeOkStatus = 200;
constexpr int ProbeFoundStatus = 302;

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// A name given by a caller must be a plain file name: nothing may walk out of the data folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

} // namespace

struct WebAccess::Private
{
    QNetworkAccessManager* manager = nullptr;
    QString troubledFolder; // where the last download could not be written; "" when none
    Limits limits;
#if QT_CONFIG(ssl)
    QList<QSslCertificate> extraCas;
#endif
};

WebAccess::WebAccess(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    // The sockets behind a "default proxy" answer ask the application's factory: it must give the
    // same answers as the manager's own. Installed once; the application keeps it.
    static const bool applicationFactorySet = [] {
        QNetworkProxyFactory::setApplicationProxyFactory(new SystemProxyFactory);
        return true;
    }();
    Q_UNUSED(applicationFactorySet);
    d->manager = new QNetworkAccessManager(this);
    d->manager->setProxyFactory(new SystemProxyFactory); // the manager takes ownership
    new RequestLog(d->manager);                          // one debug line per request
}

WebAccess::~WebAccess()
{
    // Stop the transfers before the manager goes, so that no reply finishes into a half-destroyed
    // object and no callback runs during destruction.
    // (Transfer has no meta-object of its own, so findChildren<Transfer*> would match every child.)
    QList<Transfer*> transfers;
    for (QObject* child : children())
        if (auto* transfer = dynamic_cast<Transfer*>(child))
            transfers.append(transfer);
    qDeleteAll(transfers);
    delete d->manager;
    d->manager = nullptr;
}

void WebAccess::setLimits(const Limits& limits)
{
    d->limits = limits;
}

WebAccess::Limits WebAccess::limits() const
{
    return d->limits;
}

bool WebAccess::addTrustedCertificates(const QString& pemPath)
{
#if QT_CONFIG(ssl)
    QFile file(pemPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromDevice(&file, QSsl::Pem);
    if (certificates.isEmpty())
        return false;
    d->extraCas += certificates;
    return true;
#else
    Q_UNUSED(pemPath);
    return false;
#endif
}

QNetworkAccessManager* WebAccess::manager() const
{
    return d->manager;
}

void WebAccess::PurgeCacheEntry(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setRawHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
}

QNetworkRequest WebAccess::prepareRequest(const QUrl& url) const
{
    // Time and size are bounded by the transfer's ReplyBudget, not here: one place decides.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
#if QT_CONFIG(ssl)
    if (!d->extraCas.isEmpty()) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.addCaCertificates(d->extraCas);
        request.setSslConfiguration(ssl);
    }
#endif
    return request;
}

void WebAccess::DownloadToFile(const QUrl& url, const QString& localPath, QObject* context,
                               std::function<void(bool ok)> done, bool purgeCache)
{
    Callback callback(context, std::move(done));
    if (!url.isValid() || url.isRelative() || localPath.isEmpty()) {
        callback.callLater(this, false);
        return;
    }

    // Written beside the target and renamed over it only after a complete download, so a failed
    // download never leaves half a file or spoils the previous one. Unbuffered, so that a write the
    // disk refuses fails at write(). Not a QSaveFile: its commit() syncs the file to disk on this
    // thread (milliseconds per download on a busy disk, for a file that lives a moment), and in Qt
    // 6.4 it does not report a failed flush of buffered data.
    // Opened for appending: the file is new and empty, and a write-only open would truncate it,
    // which makes ext4 allocate its blocks and start writing it out at close (its guard for files
    // rewritten in place); the later delete then has blocks to free, and on a disk mounted with
    // discard it waits for the device (a sleep of the user-interface thread for every download).
    auto file = std::make_unique<PartFile>(localPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        noteDiskWrite(false, localPath);
        callback.callLater(this, false);
        return;
    }

    QNetworkRequest request = prepareRequest(url);
    if (purgeCache)
        PurgeCacheEntry(request);
    emit requestSent(request.url(), purgeCache);
    QNetworkReply* reply = d->manager->get(request);

    auto* transfer = new Transfer(this, reply, d->limits, context, std::move(callback));
    PartFile* out = file.release();
    out->setParent(transfer); // removed with the transfer unless renamed into place

    // Takes what the reply holds into the file, within the budget. False when the transfer is over.
    auto drain = [transfer, reply, out] {
        if (transfer->m_abort != Transfer::Abort::None)
            return false;
        const QByteArray chunk = reply->readAll();
        if (!transfer->m_budget->take(chunk.size()))
            return false; // the budget has ended the transfer
        if (out->write(chunk) != chunk.size()) {
            transfer->abort(Transfer::Abort::WriteFailed);
            return false;
        }
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, transfer, drain);

    // The one reply path: read what is left, judge the outcome, release the reply.
    connect(reply, &QNetworkReply::finished, transfer, [this, transfer, reply, out, drain, localPath] {
        bool ok = transfer->m_abort == Transfer::Abort::None && reply->error() == QNetworkReply::NoError;
        ok = ok && drain();
        const bool writeRefused = transfer->m_abort == Transfer::Abort::WriteFailed;
        if (ok)
            ok = isSuccessStatus(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        const qint64 received = transfer->m_budget->taken();
        if (ok) {
            // When the body came as sent (no content coding), its length must match the header.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const bool encoded = reply->hasRawHeader(QByteArrayLiteral("Content-Encoding"));
            if (length.isValid() && !encoded && length.toLongLong() != received)
                ok = false;
        }
        // The file must hold every byte received before it replaces the previous one; a file that
        // is not renamed into place is removed with the transfer.
        const bool bodyReceived = ok;
        ok = ok && out->size() == received;
        ok = ok && out->moveInto(localPath);
        if (ok && QFileInfo(localPath).size() != received) {
            QFile::remove(localPath); // short after all: never left behind as data
            ok = false;
        }
        // The body came whole: whether it reached the disk is the disk's part.
        if (writeRefused || bodyReceived)
            noteDiskWrite(ok, localPath);
        transfer->finish(reply, ok);
    });
}

void WebAccess::FetchBytes(const QUrl& url, qint64 maxBytes, QObject* context,
                           std::function<void(const FetchResult& result)> done)
{
    auto result = std::make_shared<FetchResult>();
    Callback callback(context, [result, done = std::move(done)](bool) { done(*result); });
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        result->outcome = FetchResult::Outcome::NoAnswer;
        callback.callLater(this, false);
        return;
    }
    QNetworkRequest request = prepareRequest(url);
    PurgeCacheEntry(request);
    emit requestSent(request.url(), true);
    QNetworkReply* reply = d->manager->get(request);

    ReplyLimits limits = d->limits;
    limits.maxBodyBytes = qBound<qint64>(0, maxBytes, limits.maxBodyBytes);
    auto* transfer = new Transfer(this, reply, limits, context, std::move(callback));
    auto body = std::make_shared<QByteArray>();
    auto drain = [transfer, reply, body] {
        if (transfer->m_abort != Transfer::Abort::None)
            return false;
        const QByteArray chunk = reply->readAll();
        if (!transfer->m_budget->take(chunk.size()))
            return false;
        body->append(chunk);
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, transfer, drain);
    connect(reply, &QNetworkReply::finished, transfer, [transfer, reply, body, drain, result] {
        using Outcome = FetchResult::Outcome;
        const bool drained = drain();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->httpStatus = status;
        if (transfer->m_abort == Transfer::Abort::TooLarge)
            result->outcome = Outcome::TooLarge;
        else if (reply->error() == QNetworkReply::TooManyRedirectsError)
            result->outcome = Outcome::RedirectLoop;
        else if (status == 0)
            result->outcome = Outcome::NoAnswer;
        else if (!isSuccessStatus(status))
            result->outcome = Outcome::HttpStatus;
        else if (!drained || reply->error() != QNetworkReply::NoError)
            result->outcome = Outcome::Failed;
        else {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const bool encoded = reply->hasRawHeader(QByteArrayLiteral("Content-Encoding"));
            if (length.isValid() && !encoded && length.toLongLong() != body->size()) {
                result->outcome = Outcome::Failed;
            } else {
                result->outcome = Outcome::Ok;
                result->body = *body;
            }
        }
        transfer->finish(reply, result->outcome == Outcome::Ok);
    });
}

void WebAccess::noteDiskWrite(bool written, const QString& localPath)
{
    const QString folder = written ? QString() : QFileInfo(localPath).absolutePath();
    if (folder == d->troubledFolder)
        return;
    d->troubledFolder = folder;
    if (written)
        emit diskRecovered();
    else
        emit diskTrouble(folder);
}

QString WebAccess::ProbeAddress(const QString& url)
{
    const QString lower = url.toLower();
    if (lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")))
        return url;
    return QStringLiteral("http://") + url;
}

void WebAccess::ProbeUrl(const QString& url, QObject* context, std::function<void(bool ok)> done)
{
    Callback callback(context, std::move(done));
    const QUrl address(ProbeAddress(url), QUrl::TolerantMode);
    if (!address.isValid() || address.isRelative() || address.host().isEmpty()) {
        callback.callLater(this, false);
        return;
    }

    QNetworkRequest request = prepareRequest(address);
    // The probe reports the status it got: a redirect is an answer, not a way elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, ProbeUserAgent);
    PurgeCacheEntry(request);
    emit requestSent(request.url(), true);
    QNetworkReply* reply = d->manager->get(request);

    // The probe reads no body, so no body size concerns it; the time bounds hold as for a download.
    ReplyLimits limits = d->limits;
    limits.maxBodyBytes = std::numeric_limits<qint64>::max();
    auto* transfer = new Transfer(this, reply, limits, context, std::move(callback));

    // The status line is all the probe wants: decide on it and drop the body unread.
    auto decide = [transfer, reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (transfer->m_abort != Transfer::Abort::None || !status.isValid())
            return false;
        const int code = status.toInt();
        transfer->m_abort = Transfer::Abort::Decided;
        // Releasing the reply (finish() deletes it) closes the exchange; an explicit abort() here
        // would race Qt's own queued error report for 4xx/5xx statuses.
        reply->disconnect(transfer);
        transfer->finish(reply, code == ProbeOkStatus || code == ProbeFoundStatus);
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, transfer, decide);
    connect(reply, &QNetworkReply::finished, transfer, [transfer, reply, decide] {
        // No status at all (unreachable, time-out, TLS refused) gives false.
        if (!decide())
            transfer->finish(reply, false);
    });
}

void FetchFresh(WebAccess& web, const QUrl& url, const QString& fixedName, QObject* context,
                std::function<bool(const QString& localPath)> use, std::function<void(bool ok)> done)
{
    if (!isPlainFileName(fixedName)) {
        Callback(context, std::move(done)).callLater(&web, false);
        return;
    }
    const QString localPath = AppPaths::localFile(fixedName);
    web.DownloadToFile(
        url, localPath, context, [localPath, use = std::move(use), done = std::move(done)](bool downloaded) {
            bool ok = false;
            if (downloaded) {
                try {
                    ok = use && use(localPath);
                } catch (...) {
                    ok = false; // a failing reader ends the fetch quietly, like any other failure
                }
                if (ok)
                    QFile::remove(localPath);
            }
            if (done)
                done(ok);
        });
}
