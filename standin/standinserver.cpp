#include "standinserver.h"

#include "core/clock.h"
#include "gifwriter.h"
#include "hostile.h"
#include "site.h"
#include "tlscert.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// A deliberately small HTTP/1.1 server: one request per connection ("Connection: close"), GET and
// HEAD only, headers bounded in size. It is written on plain sockets rather than a ready HTTP
// server because the faults need control of the socket (dropping, truncating, streaming, delays).
// Everything runs on the thread that owns the server; delays are timers, never sleeps.

namespace {

constexpr qsizetype MaxRequestHead = 16 * 1024;
constexpr int IdleTimeoutMs = 30000;      // a connection that sends no complete request is closed
constexpr qint64 StreamChunk = 64 * 1024; // streamed bodies go out in pieces of this size
constexpr qsizetype MaxLogEntries = 100000;

// A code that is not listed gets the word "Status", so a fault can use a number outside this table
// and the status line still has its third part.
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 410:
        return "Gone";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// The codes for which a Status fault sends a Location header. 304 is a 3xx code too but names no
// new address, so it is left out.
bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The path and query are split first and decoded afterwards, so an encoded question mark stays
// part of the path.
struct Request
{
    QByteArray method;
    QString path;  // decoded, without the query
    QString query; // decoded
};

// Parses the request line of a complete request head. False for anything that is not HTTP/1.x.
bool ParseRequestHead(const QByteArray& head, Request* out)
{
    // The head arrives without its closing blank line, so a request with no header lines has no
    // newline at all and the whole head is the request line.
    const qsizetype eol = head.indexOf('\n');
    QByteArray line = head.left(eol < 0 ? head.size() : eol);
    if (line.endsWith('\r'))
        line.chop(1);
    // Exactly three parts are required: a doubled space yields an empty fourth part and the
    // request is refused.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3)
        return false;
    const QByteArray& method = parts[0];
    if (method.isEmpty() || method.size() > 16)
        return false;
    // Lower-case methods fail here and the connection is closed without an answer, whereas "POST"
    // passes and gets its 405 in respond().
    for (char c : method) {
        if (c < 'A' || c > 'Z')
            return false;
    }
    if (!parts[2].startsWith("HTTP/1."))
        return false;
    QByteArray target = parts[1];
    if (target.startsWith("http://") || target.startsWith("https://")) { // absolute form
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    if (!target.startsWith('/'))
        return false;
    // The cast matters where char is signed: a byte such as 0xC4 would count as negative, fall
    // below 0x21 and be refused.
    for (char c : target) {
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
            return false;
    }
    const qsizetype hash = target.indexOf('#');
    if (hash >= 0)
        target.truncate(hash);
    // The first raw "?" divides the target before decoding: "/a%3Fb?c" gives the path "/a?b" and
    // the query "c".
    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    const QByteArray rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    out->method = method;
    out->path = QUrl::fromPercentEncoding(rawPath);
    out->query = QUrl::fromPercentEncoding(rawQuery);
    return true;
}

} // namespace

struct StandinServer::Private
{
    StandinServer* q = nullptr;
    QTcpServer* http = nullptr;
    QSslServer* https = nullptr;
    std::unique_ptr<QTemporaryDir> tempDir;
    // Points into tempDir, so the path is good only as long as that directory exists; stop()
    // clears both together.
    QString caFile;
    // Keyed by the decoded path without query, the same form as Request::path; a key written in
    // encoded form would not match.
    QHash<QString, StandinFault> faults;
    int globalDelay = 0;
    StandinSite site;
    QStringList log;
    // Counted when a piece is written to the socket, not when the peer has received it.
    qint64 streamed = 0;

    void accept(QTcpServer* server, bool tls);
    void handle(QTcpSocket* socket, bool tls, const Request& request);
    void respond(QTcpSocket* socket, bool tls, const Request& request, const StandinFault& fault);
    // Writes the pieces that next() makes, as fast as the peer reads, until `total` bytes have gone
    // (then closes) or for ever when total < 0.
    void stream(QTcpSocket* socket, qint64 total, std::function<QByteArray()> next);
    void trickle(QTcpSocket* socket, const QByteArray& content, int bytesPerSecond);
    QUrl baseUrl(bool tls) const { return tls ? q->httpsUrl() : q->httpUrl(); }
};

StandinServer::StandinServer(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
}

StandinServer::~StandinServer()
{
    // The listeners own the open connections, whose handlers refer to *d: they go first.
    delete d->http;
    // stop() runs next and would otherwise close and schedule deletion of a listener that is
    // already gone. Deleting at once, not later, is needed here because *d does not outlive the
    // destructor.
    d->http = nullptr;
    delete d->https;
    d->https = nullptr;
    stop();
}

// Begins with stop(), so a second call restarts the server and can take the same port again. A
// failure at any step also goes through stop(), so HTTP is not left listening when TLS could not
// be set up. Faults, content settings and the log are kept across restarts.
bool StandinServer::start(quint16 httpPort, int httpsPort)
{
    stop();
    d->http = new QTcpServer(this);
    if (!d->http->listen(QHostAddress::LocalHost, httpPort)) {
        qWarning("stand-in: cannot listen on 127.0.0.1:%u: %s", httpPort, qPrintable(d->http->errorString()));
        stop();
        return false;
    }
    connect(d->http, &QTcpServer::pendingConnectionAvailable, this, [this] { d->accept(d->http, false); });

    if (httpsPort >= 0) {
        if (!QSslSocket::supportsSsl()) {
            qWarning("stand-in: no TLS backend available");
            stop();
            return false;
        }
        QString error;
        // New keys and a new CA are made at each start with TLS, so after a restart a client has
        // to load the file from caCertificateFile() again.
        const StandinCertificates certs = MakeStandinCertificates(&error);
        if (certs.caCertificatePem.isEmpty()) {
            qWarning("stand-in: cannot make the TLS certificates: %s", qPrintable(error));
            stop();
            return false;
        }
        d->tempDir = std::make_unique<QTemporaryDir>();
        d->caFile = d->tempDir->filePath(QStringLiteral("standin-ca.pem"));
        QFile ca(d->caFile);
        // Comparing the written size with the full size also catches a short write, which would
        // leave a cut-off PEM file.
        if (!d->tempDir->isValid() || !ca.open(QIODevice::WriteOnly) ||
            ca.write(certs.caCertificatePem) != certs.caCertificatePem.size()) {
            qWarning("stand-in: cannot write the CA certificate");
            stop();
            return false;
        }
        // Flushes the buffered data, so the file is complete before start() returns and a client
        // reads it.
        ca.close();

        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // TLS expects the server's own certificate first and its issuer after it.
        config.setLocalCertificateChain({QSslCertificate(certs.serverCertificatePem, QSsl::Pem),
                                         QSslCertificate(certs.caCertificatePem)});
        config.setPrivateKey(QSslKey(certs.serverKeyPem, certs.serverKeyAlgorithm, QSsl::Pem, QSsl::PrivateKey));
        config.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificates
        d->https = new QSslServer(this);
        d->https->setSslConfiguration(config);
        if (!d->https->listen(QHostAddress::LocalHost, static_cast<quint16>(httpsPort))) {
            qWarning("stand-in: cannot listen on 127.0.0.1:%d: %s", httpsPort,
                     qPrintable(d->https->errorString()));
            stop();
            return false;
        }
        connect(d->https, &QTcpServer::pendingConnectionAvailable, this,
                [this] { d->accept(d->https, true); });
    }
    return true;
}

// Does nothing to a listener that was not started. Deletion is deferred because stop() may be
// called from a slot on requestServed, which can run below a signal of a socket the listener owns.
// close() ends the listening; connections already open last until the deferred deletion.
void StandinServer::stop()
{
    if (d->http) {
        d->http->close();
        d->http->deleteLater();
        d->http = nullptr;
    }
    if (d->https) {
        d->https->close();
        d->https->deleteLater();
        d->https = nullptr;
    }
    d->caFile.clear();
    // Destroying the QTemporaryDir deletes the directory with the CA file in it.
    d->tempDir.reset();
}

QUrl StandinServer::httpUrl() const
{
    if (!d->http || !d->http->isListening())
        return {};
    // serverPort() is the port really bound, which differs from the requested one when start() was
    // given 0.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->http->serverPort()));
}

QUrl StandinServer::httpsUrl() const
{
    if (!d->https || !d->https->isListening())
        return {};
    // The address is written as an IP, which the server certificate lists among its alternative
    // names; a client that checks the host accepts it.
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(d->https->serverPort()));
}

// Empty before a start with TLS and after stop().
QString StandinServer::caCertificateFile() const
{
    return d->caFile;
}

// A default fault removes the entry, which is how one path is set back to normal. Kind None with a
// delay is kept, so the path serves its content late. Requests that have already arrived hold
// their own copy and do not change.
void StandinServer::setFault(const QString& path, const StandinFault& fault)
{
    if (fault.kind == StandinFault::Kind::None && fault.delayMs == 0)
        d->faults.remove(path);
    else
        d->faults.insert(path, fault);
}

void StandinServer::clearFaults()
{
    d->faults.clear();
}

// Negative values count as 0. The delay is read when a request arrives, so those already waiting
// keep the old one.
void StandinServer::setGlobalDelay(int ms)
{
    d->globalDelay = qMax(0, ms);
}

void StandinServer::setStationStale(int stationIndex, bool stale)
{
    if (stale)
        d->site.staleStations.insert(stationIndex);
    else
        d->site.staleStations.remove(stationIndex);
}

void StandinServer::setVersionText(const QString& firstLine)
{
    d->site.versionText = firstLine;
}

void StandinServer::setBulletinVariant(const QString& variant)
{
    d->site.bulletinVariant = variant;
}

void StandinServer::setSummerTimeText(const QByteArray& content)
{
    // The flag is separate from the text so that an empty content can be set and told apart from
    // the default.
    d->site.summerTextSet = true;
    d->site.summerText = content;
}

void StandinServer::clearSummerTimeText()
{
    d->site.summerTextSet = false;
    d->site.summerText.clear();
}

QStringList StandinServer::requestLog() const
{
    return d->log;
}

void StandinServer::clearLog()
{
    d->log.clear();
}

qint64 StandinServer::streamedBytes() const
{
    return d->streamed;
}

// Takes all waiting connections and gives each its own timer, buffer and handler. Nothing is kept
// in Private per connection: the state hangs on the socket.
void StandinServer::Private::accept(QTcpServer* server, bool tls)
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Deleting the socket takes its child timers and the connected lambdas with it, which also
        // ends a stream or trickle.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        if (tls) {
            // A failed or refused handshake ends the connection; nothing to answer.
            auto* ssl = static_cast<QSslSocket*>(socket);
            connect(ssl, &QSslSocket::sslErrors, ssl, [ssl] { ssl->abort(); });
        }
        // Limits the wait for a complete request head and nothing later.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(IdleTimeoutMs);

        // The handler below is copied into two connections, readyRead and the single shot, so the
        // buffer and the flag are shared: both copies must see the same bytes and the same end.
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        auto onData = [this, socket, tls, buffer, done, idle] {
            if (*done) {
                socket->readAll(); // after the request only the close matters
                return;
            }
            // Reads up to one byte past the limit, 16385 in total, so that a head which is too
            // long can be told from one that just fits. Memory per connection stays bounded
            // however much the peer sends.
            buffer->append(socket->read(MaxRequestHead + 1 - buffer->size()));
            // The head ends at the first blank line; bare line feeds are accepted as well.
            qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                end = buffer->indexOf("\n\n");
            if (end < 0) {
                if (buffer->size() > MaxRequestHead) {
                    *done = true;
                    socket->abort();
                }
                return;
            }
            *done = true;
            // From here an answer may be delayed or streamed for longer than 30 seconds, and the
            // timer would cut it off.
            idle->stop();
            Request request;
            if (!ParseRequestHead(buffer->left(end), &request)) {
                socket->abort(); // not HTTP: close without a word
                return;
            }
            handle(socket, tls, request);
        };
        connect(socket, &QIODevice::readyRead, socket, onData);
        // Data may have come in before readyRead was connected, and no new signal is sure to
        // follow for it. The done flag keeps the request from being handled twice.
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, socket, onData);
    }
}

// Logs the request on arrival, before any delay or fault, and takes a copy of the fault that
// applies to it.
void StandinServer::Private::handle(QTcpSocket* socket, bool tls, const Request& request)
{
    const QString logged = request.query.isEmpty() ? request.path : request.path + u'?' + request.query;
    log.append(logged);
    if (log.size() > MaxLogEntries)
        log.remove(0, log.size() - MaxLogEntries);

    // A path without an entry yields a default StandinFault: normal content, no delay.
    StandinFault fault = faults.value(request.path);
    // The target of a fault redirect is served normally, so that a client following it gets content.
    if (fault.kind == StandinFault::Kind::Status && IsRedirect(fault.status) &&
        request.query.split(u'&').contains(QLatin1String("moved=1")))
        fault.kind = StandinFault::Kind::None;

    // The two delays add up: 200 ms for all paths and 300 ms for this one make 500 ms. A redirect
    // target keeps its path's delay, since only the kind was reset above.
    const int delay = globalDelay + fault.delayMs;
    QPointer<QTcpSocket> guard(socket);
    // The client may hang up during the delay. Then nothing is answered and requestServed is not
    // emitted, although the request is in the log.
    auto go = [this, guard, tls, request, fault, logged] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        respond(guard, tls, request, fault);
        // For the streaming modes this comes once the first pieces are written, not at the end of
        // the stream.
        emit q->requestServed(logged);
    };
    if (delay > 0)
        QTimer::singleShot(delay, socket, go);
    else
        go();
}

// Works in stages: choose the normal or error reply, let the fault change it, then set the body
// and the declared length apart from each other. Modes that write their own head return early. The
// method check comes before the redirect and status faults, so a POST to such a path gets 405.
void StandinServer::Private::respond(QTcpSocket* socket, bool tls, const Request& request,
                                     const StandinFault& fault)
{
    using Kind = StandinFault::Kind;
    if (fault.kind == Kind::Drop) {
        socket->abort();
        return;
    }

    const bool head = request.method == "HEAD";
    SiteReply reply;
    QByteArray extraHeaders;
    if (request.method != "GET" && !head) {
        reply = {405, "text/plain; charset=us-ascii", "GET and HEAD only\n"};
        extraHeaders += "Allow: GET, HEAD\r\n";
    } else if (fault.kind == Kind::RedirectLoop) {
        reply = {302, "text/html; charset=utf-8", "<html><body><h1>302 Found</h1></body></html>\n"};
        // Built from the listener the request came in on, so an HTTPS client is sent round in
        // HTTPS.
        QUrl target = baseUrl(tls);
        target.setPath(request.path);
        target.setQuery(request.query);
        extraHeaders += "Location: " + target.toEncoded() + "\r\n";
    } else if (fault.kind == Kind::Status) {
        reply.status = fault.status;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<html><body><h1>" + QByteArray::number(fault.status) + ' ' +
                     ReasonPhrase(fault.status) + "</h1></body></html>\n";
        if (IsRedirect(fault.status)) {
            QUrl target = baseUrl(tls);
            target.setPath(request.path);
            // Replaces the original query: "/a?x=1" leads to "/a?moved=1". handle() looks for this
            // mark and serves the content normally.
            target.setQuery(QStringLiteral("moved=1"));
            extraHeaders += "Location: " + target.toEncoded() + "\r\n";
        }
    } else {
        // Runs after the delay, so the content is that of the moment of answering, not of arrival.
        reply = site.serve(request.path, Clock::now());
    }

    switch (fault.kind) {
    case Kind::EndlessHeaders: {
        // No blank line ever follows, so for the client the head does not end; that holds for HEAD
        // requests too.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType + "\r\n");
        // Shared by successive calls so that the header names go on counting: the first piece
        // holds X-Standin-0 to X-Standin-255, 55442 bytes in all.
        auto line = std::make_shared<qint64>(0);
        stream(socket, -1, [line] {
            QByteArray lines;
            for (int i = 0; i < 256; ++i)
                lines += "X-Standin-" + QByteArray::number((*line)++) + ": " + QByteArray(200, 'h') + "\r\n";
            return lines;
        });
        return;
    }
    case Kind::EndlessChunked: {
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType +
            "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\nServer: vetrnik-standin\r\n\r\n");
        if (head) {
            socket->disconnectFromHost();
            return;
        }
        // A chunk starts with its size in hexadecimal: 65536 is "10000". With the line ends a
        // piece has 65545 bytes, and that is what streamedBytes() counts. The closing chunk of
        // size 0 is never sent.
        static const QByteArray chunk =
            QByteArray::number(StreamChunk, 16) + "\r\n" + QByteArray(StreamChunk, 'C') + "\r\n";
        stream(socket, -1, [] { return chunk; });
        return;
    }
    case Kind::Trickle:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType +
                      "\r\nConnection: close\r\nServer: vetrnik-standin\r\n\r\n");
        if (head) {
            socket->disconnectFromHost();
            return;
        }
        // trickle() takes the offset modulo the content's size, so an empty body must be replaced
        // first.
        trickle(socket, reply.body.isEmpty() ? QByteArray("trickle ") : reply.body, fault.trickleBytes);
        return;
    case Kind::GifBomb:
        // The status is set as well, so the picture is sent with 200 even on a path that has no
        // content.
        reply.status = 200;
        reply.contentType = "image/gif";
        reply.body = standin::GifFrameBomb(fault.gifFrames, fault.gifScreen, fault.gifScreen);
        break;
    case Kind::Html:
        // Error pages keep their body; markup goes into real content only.
        if (reply.status == 200)
            reply.body = standin::WithMarkup(request.path, reply.body);
        break;
    default:
        break;
    }

    // Kept apart from the body so that the two can differ: a HEAD answer declares the length a GET
    // would have, with no body after it.
    qint64 declaredLength = reply.body.size();
    QByteArray body = reply.body;
    switch (fault.kind) {
    case Kind::Empty:
        body.clear();
        declaredLength = 0;
        break;
    // An empty body has nothing to cut, so filler takes its place: 1024 bytes declared, 512 sent.
    case Kind::Truncated:
        if (body.isEmpty())
            body = QByteArray(1024, 'x');
        declaredLength = body.size();
        body.truncate(body.size() / 2);
        break;
    case Kind::Garbage: {
        // At least 512 bytes, so that short or empty content turns into noise too: 10 bytes become
        // 512, 2000 stay 2000.
        const qsizetype n = qMax<qsizetype>(reply.body.size(), 512);
        body.resize(n);
        QRandomGenerator* rng = QRandomGenerator::global();
        for (qsizetype i = 0; i < n; ++i)
            body[i] = static_cast<char>(rng->bounded(256));
        declaredLength = n;
        break;
    }
    case Kind::Oversized:
        // Only the head goes into the response below; the body follows through stream().
        body.clear();
        declaredLength = qMax<qint64>(0, fault.oversizedBytes);
        break;
    default:
        break;
    }
    // These four answer 200 even where the normal reply was a 404 or 405; its content type is
    // kept.
    if (fault.kind == Kind::Empty || fault.kind == Kind::Truncated || fault.kind == Kind::Garbage ||
        fault.kind == Kind::Oversized)
        reply.status = 200;

    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) +
                          "\r\nContent-Type: " + reply.contentType +
                          "\r\nContent-Length: " + QByteArray::number(declaredLength) +
                          "\r\nCache-Control: no-cache\r\nConnection: close\r\nServer: vetrnik-standin\r\n" +
                          extraHeaders + "\r\n";
    if (!head)
        response += body;
    socket->write(response);

    if (fault.kind == Kind::Oversized && !head) {
        static const QByteArray filler(StreamChunk, 'A');
        // Counts down to make the last piece fit: for 100000 bytes the pieces are 65536 and 34464,
        // exactly the declared length.
        auto left = std::make_shared<qint64>(declaredLength);
        stream(socket, declaredLength, [left] {
            const qint64 n = qMin<qint64>(StreamChunk, *left);
            *left -= n;
            return filler.left(n);
        });
        return;
    }
    // Sends what is buffered, then closes; for a truncated body the close comes before the declared
    // length is reached.
    socket->disconnectFromHost();
}

void StandinServer::Private::stream(QTcpSocket* socket, qint64 total, std::function<QByteArray()> next)
{
    // The stream goes out in bursts on a timer, never from the socket's own signals: on Windows a
    // timer fires only when the thread's message queue is empty, and the socket messages of an
    // endless stream (this end writing, a client on the same thread reading) never let it empty.
    // Driven by bytesWritten, the stream kept one turn of the event loop busy for good, and the
    // server froze every client and timer on its thread. A burst fills the socket's buffer to
    // four pieces at most.
    auto sent = std::make_shared<qint64>(0);
    auto* timer = new QTimer(socket);
    timer->setInterval(1);
    // What waits to go out: over TLS the encrypted bytes too, which a slow client leaves behind.
    auto* ssl = qobject_cast<QSslSocket*>(socket);
    auto pending = [socket, ssl] { return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0); };
    // What still waits to be sent decides whether next() is called, so a slow reader slows the
    // production and memory does not grow with the stream. The limit is 4 × 64 KiB = 256 KiB.
    auto pump = [this, socket, sent, total, timer, pending, next = std::move(next)] {
        while ((total < 0 || *sent < total) && pending() < 4 * StreamChunk &&
               socket->state() == QAbstractSocket::ConnectedState) {
            const QByteArray piece = next();
            // An empty piece ends this burst but not the stream: the next tick asks again.
            if (piece.isEmpty())
                break;
            socket->write(piece);
            *sent += piece.size();
            streamed += piece.size();
        }
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
        } else if (total >= 0 && *sent >= total) {
            // Stopped before closing, because disconnectFromHost() first sends what is buffered
            // and further ticks could come in the meantime.
            timer->stop();
            socket->disconnectFromHost();
        }
    };
    connect(timer, &QTimer::timeout, socket, pump);
    // Must precede the first pump(): a short body can be finished in that call, which stops the
    // timer, and a later start() would set it going again.
    timer->start();
    pump();
}

// Sends a piece once a second and starts over at the end of the content, until the peer closes.
// The content must not be empty.
void StandinServer::Private::trickle(QTcpSocket* socket, const QByteArray& content, int bytesPerSecond)
{
    auto offset = std::make_shared<qsizetype>(0);
    // At least 1, since 0 would send nothing, and at most 1048576 bytes a second.
    const int n = qBound(1, bytesPerSecond, 1 << 20);
    auto tick = [this, socket, content, offset, n] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray piece;
        // Fills the piece across the end of the content: with "abcde" and n = 4 the first piece is
        // "abcd", the second "eabc", and the offset is then 3.
        while (piece.size() < n) {
            const QByteArray part = content.mid(*offset, n - piece.size());
            piece += part;
            *offset = (*offset + part.size()) % content.size();
        }
        socket->write(piece);
        streamed += piece.size();
    };
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, tick);
    timer->start(1000);
    // The first piece goes out at once instead of after a second.
    tick();
}
