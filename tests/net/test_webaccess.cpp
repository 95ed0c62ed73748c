// WebAccess against a tiny raw HTTP server on 127.0.0.1 that answers byte for byte what each case
// needs (wrong statuses, dropped and stalled connections, short and long bodies) and records the
// requests it got.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

#include "core/paths.h"
#include "downloadchecks.h"
#include "net/webaccess.h"
#include "refusingport.h"
#include "testsupport.h"
#include "testmain.h"

namespace {

// Most bytes a trickling connection lets wait to go out before it adds another.
constexpr qint64 TrickleBacklog = 4096;

// What the server does once it has read a request.
struct Behaviour
{
    enum class Mode {
        Send,    // write `bytes`, then close
        Drop,    // close without writing anything
        Hold,    // write `bytes`, then keep the connection open and quiet
        Trickle, // write `bytes`, then one more byte every `trickleMs` for as long as the peer listens
                 // (while less than TrickleBacklog bytes wait to go out)
        EndlessHead, // write `bytes`, then header lines without end, as fast as the peer reads them
    };
    Mode mode = Mode::Send;
    QByteArray bytes;
    int trickleMs = 0;
};

QByteArray response(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Whatever\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

QByteArray chunked(const QList<QByteArray>& chunks)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (const QByteArray& chunk : chunks)
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    return out + "0\r\n\r\n";
}

QByteArray redirect(int status, const QByteArray& location)
{
    return response(status, QByteArray(), "Location: " + location + "\r\n");
}

struct SeenRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
};

class RawServer
{
  public:
    RawServer()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { accept(); });
    }
    ~RawServer()
    {
        for (const auto& socket : std::as_const(held))
            if (socket)
                socket->abort();
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    void on(const QByteArray& path, const Behaviour& behaviour) { behaviours.insert(path, behaviour); }
    void on(const QByteArray& path, const QByteArray& bytes)
    {
        on(path, Behaviour{Behaviour::Mode::Send, bytes});
    }

    // Answers every held connection with bytes and closes it.
    void releaseHeld(const QByteArray& bytes)
    {
        for (const auto& socket : std::as_const(held)) {
            if (socket) {
                socket->write(bytes);
                socket->disconnectFromHost();
            }
        }
        held.clear();
    }

    // True when the peer has closed every connection this server accepted.
    bool allClosed() const
    {
        for (const auto& socket : all)
            if (socket && socket->state() != QAbstractSocket::UnconnectedState)
                return false;
        return true;
    }

    QTcpServer server;
    QList<SeenRequest> requests;
    qint64 endlessHeadBytes = 0; // the header lines written for EndlessHead

  private:
    void accept()
    {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            all.append(socket);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0 || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                serve(socket, buffer->left(end));
            });
        }
    }

    void serve(QTcpSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        SeenRequest seen;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        seen.method = requestLine.value(0);
        seen.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                seen.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                    lines[i].mid(colon + 1).trimmed());
        }
        requests.append(seen);

        const QByteArray path = seen.target.split('?').first();
        const Behaviour behaviour =
            behaviours.value(path, Behaviour{Behaviour::Mode::Send, response(404, "no")});
        switch (behaviour.mode) {
        case Behaviour::Mode::Send:
            socket->write(behaviour.bytes);
            socket->disconnectFromHost();
            break;
        case Behaviour::Mode::Drop:
            socket->abort();
            break;
        case Behaviour::Mode::Hold:
            socket->write(behaviour.bytes);
            held.append(socket);
            break;
        case Behaviour::Mode::Trickle: {
            socket->write(behaviour.bytes);
            auto* timer = new QTimer(socket);
            // Never more than a little waiting in the socket's buffer: a peer that has stopped
            // reading is not flooded.
            QObject::connect(timer, &QTimer::timeout, socket, [socket] {
                if (socket->bytesToWrite() < TrickleBacklog)
                    socket->write("x");
            });
            timer->start(behaviour.trickleMs);
            break;
        }
        case Behaviour::Mode::EndlessHead: {
            socket->write(behaviour.bytes);
            // Topped up whenever the peer has taken most of what was written.
            static const QByteArray lines = QByteArray("X-Endless: " + QByteArray(200, 'h') + "\r\n").repeated(256);
            auto more = [this, socket] {
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * lines.size()) {
                    socket->write(lines);
                    endlessHeadBytes += lines.size();
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            break;
        }
        }
    }

    QHash<QByteArray, Behaviour> behaviours;
    QList<QPointer<QTcpSocket>> held;
    QList<QPointer<QTcpSocket>> all;
};

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray binaryBody()
{
    QByteArray body;
    for (int i = 0; i < 3000; ++i)
        body.append(char(i * 7 % 256));
    return body + "\r\n\r\n\0end";
}

#ifdef Q_OS_UNIX
// While alive, no file of this process may grow past `bytes`: a write beyond fails (EFBIG) as it
// would on a full disk, and the signal that would end the process is ignored.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limit{bytes, m_previous.rlim_max};
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

  private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};
#endif

} // namespace

Q_DECLARE_METATYPE(Behaviour)

class TestWebAccess : public QObject
{
    Q_OBJECT
    RefusingPort m_refusing;

  private slots:
    void downloadWritesWholeBody_data();
    void downloadWritesWholeBody();
    void failedDownloadLeavesFileAlone_data();
    void failedDownloadLeavesFileAlone();
    void unreachableOrUnwritable_data();
    void unreachableOrUnwritable();
    void redirectsFollowedForDownloads_data();
    void redirectsFollowedForDownloads();
    void requestsBypassCaches_data();
    void requestsBypassCaches();
    void probeJudgesStatusText_data();
    void probeJudgesStatusText();
    void probeAddress_data();
    void probeAddress();
    void probeReachesServer_data();
    void probeReachesServer();
    void resultNeverReentrant_data();
    void resultNeverReentrant();
    void deadContextHearsNothing_data();
    void deadContextHearsNothing();
    void fetchFresh_data();
    void fetchFresh();
    void fullDiskNeverSucceeds_data();
    void fullDiskNeverSucceeds();
    void responseHead_data();
    void responseHead();
};

void TestWebAccess::downloadWritesWholeBody_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("maxBody");
    QTest::addColumn<bool>("hadPrevious");

    const QByteArray feed = "16/12/26 01:02:03 -1.3 87 -3.2 5.4 7.2 225\n";
    QTest::newRow("text with length") << response(200, feed) << feed << qint64(1000) << false;
    QTest::newRow("replaces previous file") << response(200, feed) << feed << qint64(1000) << true;
    QTest::newRow("binary bytes") << response(200, binaryBody()) << binaryBody() << qint64(10000) << false;
    QTest::newRow("chunked, no length")
        << chunked({"abc", QByteArray(2000, 'z'), "end"}) << QByteArray("abc" + QByteArray(2000, 'z') + "end")
        << qint64(10000) << true;
    QTest::newRow("close-delimited, no length")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + feed) << feed << qint64(1000) << false;
    QTest::newRow("empty body") << response(200, QByteArray()) << QByteArray() << qint64(1000) << true;
    QTest::newRow("exactly at the bound")
        << response(200, QByteArray(1000, 'b')) << QByteArray(1000, 'b') << qint64(1000) << false;
}

void TestWebAccess::downloadWritesWholeBody()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, body);
    QFETCH(qint64, maxBody);
    QFETCH(bool, hadPrevious);

    ScratchFolder scratch;
    RawServer server;
    server.on("/realtime.txt", reply);
    const QString target = scratch.file(QStringLiteral("realtime.txt"));
    if (hadPrevious)
        writeFile(target, "previous content that is longer than some bodies");

    WebAccess web;
    web.setLimits({5000, maxBody});
    Outcome outcome;
    web.DownloadToFile(QUrl(server.url(QStringLiteral("/realtime.txt"))), target, this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(readFile(target), body);
    QCOMPARE(folderEntries(scratch.dir.path()), QStringList{QStringLiteral("realtime.txt")});
}

void TestWebAccess::failedDownloadLeavesFileAlone_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("maxBody");

    using M = Behaviour::Mode;
    const int relaxed = 20000;
    QTest::newRow("404 with a body") << Behaviour{M::Send, response(404, "<html>not here</html>")} << relaxed
                                     << qint64(1000);
    QTest::newRow("500 with a body") << Behaviour{M::Send, response(500, "<html>broken</html>")} << relaxed
                                     << qint64(1000);
    QTest::newRow("503 empty") << Behaviour{M::Send, response(503, QByteArray())} << relaxed << qint64(1000);
    QTest::newRow("301 without Location")
        << Behaviour{M::Send, response(301, "moved")} << relaxed << qint64(1000);
    QTest::newRow("redirect loop") << Behaviour{M::Send, redirect(302, "/feed.txt")} << relaxed
                                   << qint64(1000);
    QTest::newRow("dropped without an answer") << Behaviour{M::Drop, {}} << relaxed << qint64(1000);
    QTest::newRow("truncated body") << Behaviour{M::Send,
                                                 QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" +
                                                            QByteArray(40, 'a'))}
                                    << relaxed << qint64(1000);
    QTest::newRow("length over the bound")
        << Behaviour{M::Send, response(200, QByteArray(5000, 'o'))} << relaxed << qint64(1000);
    QTest::newRow("announced over the bound, then stalls")
        << Behaviour{M::Hold, QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\nabc")}
        << relaxed << qint64(1000);
    QTest::newRow("chunked over the bound")
        << Behaviour{M::Send, chunked({QByteArray(600, 'c'), QByteArray(600, 'c')})} << relaxed
        << qint64(1000);
    QTest::newRow("close-delimited over the bound")
        << Behaviour{M::Send,
                     QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(5000, 'o'))}
        << relaxed << qint64(1000);
    QTest::newRow("never answers") << Behaviour{M::Hold, {}} << 300 << qint64(1000);
    QTest::newRow("stalls after the headers")
        << Behaviour{M::Hold, QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nabc")} << 300
        << qint64(1000);
    // Never idle long enough for an inactivity time-out: only a bound on the whole exchange ends it.
    QTest::newRow("trickles forever")
        << Behaviour{M::Trickle, QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n"), 20} << 400
        << qint64(1000);
}

void TestWebAccess::failedDownloadLeavesFileAlone()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, maxBody);

    for (const bool hadPrevious : {true, false}) {
        ScratchFolder scratch;
        RawServer server;
        server.on("/feed.txt", behaviour);
        const QString target = scratch.file(QStringLiteral("feed.txt"));
        const QByteArray previous = "the previous, complete feed\n";
        if (hadPrevious)
            writeFile(target, previous);

        WebAccess web;
        web.setLimits({timeoutMs, maxBody});
        Outcome outcome;
        web.DownloadToFile(QUrl(server.url(QStringLiteral("/feed.txt"))), target, this, outcome.callback());
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY2(!outcome.ok, hadPrevious ? "with a previous file" : "without a previous file");
        QVERIFY(!server.requests.isEmpty());
        if (hadPrevious) {
            QCOMPARE(readFile(target), previous);
            QCOMPARE(folderEntries(scratch.dir.path()), QStringList{QStringLiteral("feed.txt")});
        } else {
            QCOMPARE(folderEntries(scratch.dir.path()), QStringList());
        }
        // No late second call. A second download from the same server, never answered, ends by its
        // own time-out after a short time-out of the first would have run out, and after a relaxed
        // one's connection has had a while to report again.
        server.on("/witness.txt", Behaviour{Behaviour::Mode::Hold, {}});
        WebAccess witnessWeb;
        witnessWeb.setLimits({qMin(timeoutMs, 300) + 200, maxBody});
        Outcome witness;
        witnessWeb.DownloadToFile(QUrl(server.url(QStringLiteral("/witness.txt"))),
                                  scratch.file(QStringLiteral("witness.txt")), this, witness.callback());
        QTRY_COMPARE_WITH_TIMEOUT(witness.calls, 1, 20000);
        QVERIFY(!witness.ok);
        QCOMPARE(outcome.calls, 1);
    }
}

void TestWebAccess::unreachableOrUnwritable_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("troubledFolder"); // diskTrouble's folder, relative; "-": none

    // A port held bound without listening: the connection is refused.
    QVERIFY(m_refusing.isBound());
    const QString refused = m_refusing.httpUrl() + QStringLiteral("/realtime.txt");

    QTest::newRow("connection refused") << refused << QStringLiteral("realtime.txt") << QStringLiteral("-");
    QTest::newRow("folder does not exist")
        << QStringLiteral("SERVER") << QStringLiteral("missing/realtime.txt") << QStringLiteral("missing");
    QTest::newRow("deeper missing folder")
        << QStringLiteral("SERVER") << QStringLiteral("a/b/c/realtime.txt") << QStringLiteral("a/b/c");
    QTest::newRow("relative address") << QStringLiteral("realtime.txt") << QStringLiteral("realtime.txt")
                                      << QStringLiteral("-");
    QTest::newRow("empty address") << QString() << QStringLiteral("realtime.txt") << QStringLiteral("-");
}

void TestWebAccess::unreachableOrUnwritable()
{
    QFETCH(QString, url);
    QFETCH(QString, relativePath);
    QFETCH(QString, troubledFolder);

    ScratchFolder scratch;
    RawServer server;
    server.on("/realtime.txt", response(200, "fine"));
    if (url == QLatin1String("SERVER"))
        url = server.url(QStringLiteral("/realtime.txt"));

    WebAccess web;
    QSignalSpy trouble(&web, &WebAccess::diskTrouble);
    Outcome outcome;
    web.DownloadToFile(QUrl(url), scratch.file(relativePath), this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(!outcome.ok);
    // Only a file that cannot be written is the disk's trouble; a network failure is not.
    if (troubledFolder == QLatin1String("-")) {
        QVERIFY(trouble.isEmpty());
    } else {
        QCOMPARE(trouble.count(), 1);
        QCOMPARE(trouble.first().first().toString(), scratch.file(troubledFolder));
    }
    // Nothing was created: no file, no folder.
    QCOMPARE(QDir(scratch.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestWebAccess::redirectsFollowedForDownloads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("301 relative") << 301 << QByteArray("/final.txt");
    QTest::newRow("302 relative") << 302 << QByteArray("/final.txt");
    QTest::newRow("303 relative") << 303 << QByteArray("/final.txt");
    QTest::newRow("307 relative") << 307 << QByteArray("/final.txt");
    QTest::newRow("302 absolute, via a second hop") << 302 << QByteArray("SERVER/hop.txt");
}

void TestWebAccess::redirectsFollowedForDownloads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);

    ScratchFolder scratch;
    RawServer server;
    const QByteArray base = server.url(QString()).toLatin1();
    location.replace("SERVER", base);
    server.on("/start.txt", redirect(status, location));
    server.on("/hop.txt", redirect(301, "/final.txt"));
    server.on("/final.txt", response(200, "the moved content"));

    WebAccess web;
    Outcome outcome;
    const QString target = scratch.file(QStringLiteral("rekordy.txt"));
    web.DownloadToFile(QUrl(server.url(QStringLiteral("/start.txt"))), target, this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(readFile(target), QByteArray("the moved content"));
    QCOMPARE(server.requests.last().target, QByteArray("/final.txt"));
}

void TestWebAccess::requestsBypassCaches_data()
{
    QTest::addColumn<bool>("probe");
    QTest::addColumn<bool>("purge");
    QTest::addColumn<bool>("expectNoCache");
    QTest::newRow("download") << false << true << true;
    QTest::newRow("download without purge") << false << false << false;
    QTest::newRow("probe") << true << true << true;
}

void TestWebAccess::requestsBypassCaches()
{
    QFETCH(bool, probe);
    QFETCH(bool, purge);
    QFETCH(bool, expectNoCache);

    ScratchFolder scratch;
    RawServer server;
    server.on("/x.txt", response(200, "x"));
    WebAccess web;
    Outcome outcome;
    if (probe)
        web.ProbeUrl(server.url(QStringLiteral("/x.txt")), this, outcome.callback());
    else
        web.DownloadToFile(QUrl(server.url(QStringLiteral("/x.txt"))), scratch.file(QStringLiteral("x.txt")),
                           this, outcome.callback(), purge);
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(server.requests.size(), 1);
    const SeenRequest seen = server.requests.first();
    QCOMPARE(seen.method, QByteArray("GET"));
    QCOMPARE(seen.target, QByteArray("/x.txt"));
    QCOMPARE(seen.headers.value("cache-control") == "no-cache", expectNoCache);
    QCOMPARE(seen.headers.value("pragma") == "no-cache", expectNoCache);
    QCOMPARE(seen.headers.value("user-agent") == "InetURL:/1.0", probe);
}

void TestWebAccess::probeJudgesStatusText_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<bool>("expected");

    using M = Behaviour::Mode;
    QTest::newRow("200") << Behaviour{M::Send, response(200, "body")} << true;
    QTest::newRow("302 not followed") << Behaviour{M::Send, redirect(302, "/elsewhere.png")} << true;
    QTest::newRow("301") << Behaviour{M::Send, redirect(301, "/elsewhere.png")} << false;
    QTest::newRow("303") << Behaviour{M::Send, redirect(303, "/elsewhere.png")} << false;
    QTest::newRow("307") << Behaviour{M::Send, redirect(307, "/elsewhere.png")} << false;
    QTest::newRow("204") << Behaviour{M::Send, response(204, QByteArray())} << false;
    QTest::newRow("404") << Behaviour{M::Send, response(404, "no")} << false;
    QTest::newRow("500") << Behaviour{M::Send, response(500, "no")} << false;
    // The body is never waited for: the status line decides.
    QTest::newRow("200, body stalls")
        << Behaviour{M::Hold, QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000000"
                                         "\r\n\r\nfirst bytes")}
        << true;
    // A byte every 10 ms: under Wine a 1 ms timer writing beside the probe's socket froze the
    // thread now and then (two runs of eight), before the probe or the test could go on.
    QTest::newRow("200, huge body streams")
        << Behaviour{M::Trickle, response(200, QByteArray(200000, 'p')), 10} << true;
    QTest::newRow("dropped") << Behaviour{M::Drop, {}} << false;
    QTest::newRow("garbage instead of a status line") << Behaviour{M::Send, "hello there\r\n\r\n"} << false;
}

void TestWebAccess::probeJudgesStatusText()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(bool, expected);

    RawServer server;
    server.on("/meteogram.png", behaviour);
    WebAccess web;
    Outcome outcome;
    web.ProbeUrl(server.url(QStringLiteral("/meteogram.png")), this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.ok, expected);
    // Nothing is left hanging on the server, whether the body ever ends or not.
    QTRY_VERIFY(server.allClosed());
    // Redirects are reported, not followed (a dropped connection may be tried twice).
    QVERIFY(!server.requests.isEmpty());
    for (const SeenRequest& seen : std::as_const(server.requests))
        QCOMPARE(seen.target, QByteArray("/meteogram.png"));
}

void TestWebAccess::probeAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no scheme") << QStringLiteral("www.chmi.cz/a/b.png")
                               << QStringLiteral("http://www.chmi.cz/a/b.png");
    QTest::newRow("lower case") << QStringLiteral("http://www.chmi.cz/a")
                                << QStringLiteral("http://www.chmi.cz/a");
    QTest::newRow("capitals") << QStringLiteral("HTTP://WWW.CHMI.CZ/A")
                              << QStringLiteral("HTTP://WWW.CHMI.CZ/A");
    QTest::newRow("mixed case") << QStringLiteral("hTtP://x.cz/a") << QStringLiteral("hTtP://x.cz/a");
    QTest::newRow("scheme inside, not in front")
        << QStringLiteral("x.cz/go?to=http://y.cz") << QStringLiteral("x.cz/go?to=http://y.cz");
    QTest::newRow("https kept") << QStringLiteral("https://x.cz/a") << QStringLiteral("https://x.cz/a");
    QTest::newRow("only a colon") << QStringLiteral("http:x.cz") << QStringLiteral("http://http:x.cz");
    QTest::newRow("non-ASCII kept") << QStringLiteral("x.cz/Ústí nad Labem")
                                    << QStringLiteral("http://x.cz/Ústí nad Labem");
}

void TestWebAccess::probeAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(WebAccess::ProbeAddress(url), expected);
}

void TestWebAccess::probeReachesServer_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("without a scheme") << QStringLiteral("127.0.0.1:%1/meteo/Aladin.png");
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTP://127.0.0.1:%1/meteo/Aladin.png");
    QTest::newRow("scheme in lower case") << QStringLiteral("http://127.0.0.1:%1/meteo/Aladin.png");
}

void TestWebAccess::probeReachesServer()
{
    QFETCH(QString, form);
    RawServer server;
    server.on("/meteo/Aladin.png", response(200, "png"));
    WebAccess web;
    Outcome outcome;
    web.ProbeUrl(form.arg(server.server.serverPort()), this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.first().target, QByteArray("/meteo/Aladin.png"));
}

void TestWebAccess::resultNeverReentrant_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("download, missing folder") << QStringLiteral("missingFolder");
    QTest::newRow("download, relative address") << QStringLiteral("badUrl");
    QTest::newRow("probe, empty address") << QStringLiteral("badProbe");
    QTest::newRow("fresh fetch, name with a folder") << QStringLiteral("badName");
    QTest::newRow("download, fine") << QStringLiteral("fine");
}

void TestWebAccess::resultNeverReentrant()
{
    QFETCH(QString, operation);
    ScratchFolder scratch;
    RawServer server;
    server.on("/a.txt", response(200, "a"));
    WebAccess web;
    Outcome outcome;
    const QUrl url(server.url(QStringLiteral("/a.txt")));
    if (operation == QLatin1String("missingFolder"))
        web.DownloadToFile(url, scratch.file(QStringLiteral("no/a.txt")), this, outcome.callback());
    else if (operation == QLatin1String("badUrl"))
        web.DownloadToFile(QUrl(QStringLiteral("a.txt")), scratch.file(QStringLiteral("a.txt")), this,
                           outcome.callback());
    else if (operation == QLatin1String("badProbe"))
        web.ProbeUrl(QString(), this, outcome.callback());
    else if (operation == QLatin1String("badName"))
        FetchFresh(
            web, url, QStringLiteral("../a.txt"), this, [](const QString&) { return true; },
            outcome.callback());
    else
        web.DownloadToFile(url, scratch.file(QStringLiteral("a.txt")), this, outcome.callback());
    QCOMPARE(outcome.calls, 0); // not from inside the call
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.ok, operation == QLatin1String("fine"));
    if (operation == QLatin1String("badName"))
        QVERIFY(server.requests.isEmpty());
}

void TestWebAccess::deadContextHearsNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("download in flight") << QStringLiteral("download");
    QTest::newRow("probe in flight") << QStringLiteral("probe");
    QTest::newRow("fresh fetch in flight") << QStringLiteral("fresh");
    QTest::newRow("failure already queued") << QStringLiteral("queued");
    QTest::newRow("web access itself destroyed") << QStringLiteral("accessGone");
}

void TestWebAccess::deadContextHearsNothing()
{
    QFETCH(QString, operation);
    ScratchFolder scratch;
    RawServer server;
    server.on("/held.txt", Behaviour{Behaviour::Mode::Hold, {}});
    server.on("/sentinel.txt", response(200, "sentinel"));
    auto web = std::make_unique<WebAccess>();

    auto context = std::make_unique<QObject>();
    Outcome dead;
    bool used = false;
    const QUrl held(server.url(QStringLiteral("/held.txt")));
    const QString target = AppPaths::localFile(QStringLiteral("held.txt"));
    if (operation == QLatin1String("download") || operation == QLatin1String("accessGone"))
        web->DownloadToFile(held, target, context.get(), dead.callback());
    else if (operation == QLatin1String("probe"))
        web->ProbeUrl(held.toString(), context.get(), dead.callback());
    else if (operation == QLatin1String("fresh"))
        FetchFresh(
            *web, held, QStringLiteral("held.txt"), context.get(),
            [&used](const QString&) { return used = true; }, dead.callback());
    else
        web->DownloadToFile(held, scratch.file(QStringLiteral("missing/held.txt")), context.get(),
                            dead.callback());
    if (operation != QLatin1String("queued"))
        QTRY_COMPARE(server.requests.size(), 1);
    if (operation == QLatin1String("accessGone"))
        web = std::make_unique<WebAccess>(); // the context lives on; its access does not
    else
        context.reset();
    // The held answer now arrives complete; nobody may hear of it, and nothing is written for nobody.
    server.releaseHeld(response(200, "late answer"));

    // A later request finishing shows that the earlier one had its chance.
    Outcome sentinel;
    web->DownloadToFile(QUrl(server.url(QStringLiteral("/sentinel.txt"))),
                        scratch.file(QStringLiteral("s.txt")), this, sentinel.callback());
    QTRY_COMPARE(sentinel.calls, 1);
    QVERIFY(sentinel.ok);
    QCOMPARE(dead.calls, 0);
    QVERIFY(!used);
    QVERIFY(!QFile::exists(target));
}

void TestWebAccess::fetchFresh_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("useDoes"); // "accept", "reject", "throw"
    QTest::addColumn<bool>("expectOk");
    QTest::addColumn<bool>("expectUseCalled");
    QTest::addColumn<bool>("expectFileKept");
    QTest::newRow("used, then deleted") << 200 << QStringLiteral("accept") << true << true << false;
    QTest::newRow("use failed, file stays") << 200 << QStringLiteral("reject") << false << true << true;
    QTest::newRow("use threw, file stays") << 200 << QStringLiteral("throw") << false << true << true;
    QTest::newRow("download failed, use not called")
        << 404 << QStringLiteral("accept") << false << false << false;
}

void TestWebAccess::fetchFresh()
{
    QFETCH(int, status);
    QFETCH(QString, useDoes);
    QFETCH(bool, expectOk);
    QFETCH(bool, expectUseCalled);
    QFETCH(bool, expectFileKept);

    ScratchFolder scratch;
    RawServer server;
    server.on("/lcas.txt", response(status, "1\r\n"));
    WebAccess web;
    Outcome outcome;
    QString usedPath;
    QByteArray seenContent;
    FetchFresh(
        web, QUrl(server.url(QStringLiteral("/lcas.txt"))), QStringLiteral("lcas.txt"), this,
        [&](const QString& path) {
            usedPath = path;
            seenContent = readFile(path);
            if (useDoes == QLatin1String("throw"))
                throw std::runtime_error("unreadable");
            return useDoes == QLatin1String("accept");
        },
        outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.ok, expectOk);
    QCOMPARE(!usedPath.isEmpty(), expectUseCalled);
    const QString expectedPath = QDir(scratch.dir.path()).filePath(QStringLiteral("lcas.txt"));
    if (expectUseCalled) {
        QCOMPARE(usedPath, expectedPath);
        QCOMPARE(seenContent, QByteArray("1\r\n"));
    }
    QCOMPARE(QFile::exists(expectedPath), expectFileKept);
    QCOMPARE(server.requests.first().headers.value("cache-control"), QByteArray("no-cache"));
}

void TestWebAccess::fullDiskNeverSucceeds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("room"); // bytes a file may hold before the "disk" is full

    // Small enough to stay in a write buffer until the file is closed: only the last flush fails.
    QTest::newRow("fails in the last flush") << response(200, QByteArray(15000, 'f')) << 10000;
    QTest::newRow("fails in a large write") << response(200, QByteArray(300000, 'f')) << 100000;
    QTest::newRow("chunked body") << chunked({QByteArray(60000, 'c'), QByteArray(60000, 'c')}) << 100000;
    QTest::newRow("close-delimited body")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(15000, 'd')) << 10000;
    QTest::newRow("no room at all") << response(200, QByteArray(500, 'f')) << 0;
}

void TestWebAccess::fullDiskNeverSucceeds()
{
#ifndef Q_OS_UNIX
    QSKIP("the full disk is simulated with a file size limit (RLIMIT_FSIZE)");
#else
    QFETCH(QByteArray, reply);
    QFETCH(int, room);

    ScratchFolder scratch;
    RawServer server;
    server.on("/rad.gif", reply);
    const QString target = scratch.file(QStringLiteral("rad.gif"));
    const QByteArray previous = "GIF89a, the previous one";
    writeFile(target, previous);

    WebAccess web;
    QSignalSpy trouble(&web, &WebAccess::diskTrouble);
    QSignalSpy recovered(&web, &WebAccess::diskRecovered);
    Outcome outcome;
    {
        FileSizeLimit full{static_cast<rlim_t>(room)};
        QVERIFY(full.isSet());
        web.DownloadToFile(QUrl(server.url(QStringLiteral("/rad.gif"))), target, this, outcome.callback());
        QTRY_COMPARE(outcome.calls, 1);
    }
    QVERIFY(!outcome.ok);
    QCOMPARE(readFile(target), previous);
    QCOMPARE(folderEntries(scratch.dir.path()), QStringList{QStringLiteral("rad.gif")});
    // The disk is named as the trouble, once, with the folder; a download written again ends it.
    QCOMPARE(trouble.count(), 1);
    QCOMPARE(trouble.first().first().toString(), QFileInfo(scratch.dir.path()).absoluteFilePath());
    QVERIFY(recovered.isEmpty());
    Outcome again;
    web.DownloadToFile(QUrl(server.url(QStringLiteral("/rad.gif"))), target, this, again.callback());
    QTRY_COMPARE(again.calls, 1);
    QVERIFY(again.ok);
    QCOMPARE(recovered.count(), 1);
    QCOMPARE(trouble.count(), 1);
#endif
}

void TestWebAccess::responseHead_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("silenceMs"); // before the answer; -1: header lines without end instead
    for (const char* operation : {"download", "fetch", "probe"}) {
        QTest::addRow("%s, a head without end", operation) << QString::fromLatin1(operation) << -1;
        QTest::addRow("%s, a head after a long silence", operation) << QString::fromLatin1(operation) << 2500;
    }
}

// Qt keeps every line of a response head until the head ends. A head without end is ended by how
// much the program grows while it is awaited, with the time bounds out of reach, as no answer; a
// server that is only slow to answer, silent for longer than a head takes to arrive from any
// working server, is still waited for (the stall bound is its limit, not a bound on the head's time).
void TestWebAccess::responseHead()
{
    QFETCH(QString, operation);
    QFETCH(int, silenceMs);
    const bool endless = silenceMs < 0;
    ScratchFolder scratch;
    RawServer server;
    const QByteArray answer = response(200, "the new feed\n");
    if (endless) {
        server.on("/feed.txt", Behaviour{Behaviour::Mode::EndlessHead, "HTTP/1.1 200 OK\r\n"});
    } else {
        server.on("/feed.txt", Behaviour{Behaviour::Mode::Hold, {}});
        QTimer::singleShot(silenceMs, &server.server, [&server, answer] { server.releaseHeld(answer); });
    }
    const QString target = scratch.file(QStringLiteral("feed.txt"));
    writeFile(target, "the previous feed\n");

    WebAccess web;
    WebAccess::Limits limits;
    limits.timeoutMs = endless ? 600000 : limits.timeoutMs;
    limits.stallMs = endless ? 600000 : limits.stallMs;
    limits.headGrowthBytes = 16 * 1024 * 1024;
    web.setLimits(limits);
    const QUrl url(server.url(QStringLiteral("/feed.txt")));
    Outcome outcome;
    FetchResult fetched;
    if (operation == QLatin1String("download")) {
        web.DownloadToFile(url, target, this, outcome.callback());
    } else if (operation == QLatin1String("fetch")) {
        web.FetchBytes(url, 1000, this, [&outcome, &fetched](const FetchResult& result) {
            fetched = result;
            outcome.callback()(result.outcome == FetchResult::Outcome::Ok);
        });
    } else {
        web.ProbeUrl(url.toString(), this, outcome.callback());
    }
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 30000);
    QCOMPARE(outcome.ok, !endless);
    if (operation == QLatin1String("download"))
        QCOMPARE(readFile(target), endless ? QByteArray("the previous feed\n") : QByteArray("the new feed\n"));
    if (operation == QLatin1String("fetch")) {
        QCOMPARE(int(fetched.outcome), int(endless ? FetchResult::Outcome::NoAnswer : FetchResult::Outcome::Ok));
        QCOMPARE(fetched.body, endless ? QByteArray() : QByteArray("the new feed\n"));
    }
    if (endless) {
        // What Qt held is at most what the server got rid of: the bound, what one check's delay lets
        // through, and room for memory the program had freed and Qt used again (which it need not
        // grow for); far from the flood that runs until a time bound.
        const qint64 most = limits.headGrowthBytes + 64 * 1024 * 1024;
        QVERIFY2(server.endlessHeadBytes <= most,
                 qPrintable(QStringLiteral("%1 bytes of head sent").arg(server.endlessHeadBytes)));
    }
    QCOMPARE(folderEntries(scratch.dir.path()), QStringList{QStringLiteral("feed.txt")});
}

VETRNIK_TEST_GUILESS_MAIN(TestWebAccess)
#include "test_webaccess.moc"
