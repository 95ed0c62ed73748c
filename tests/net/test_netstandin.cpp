// WebAccess against the in-process stand-in servers: the real paths and contents the widget reads,
// their fault switches, redirects, and TLS with the stand-in's throwaway CA.
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <array>

#include "core/clock.h"
#include "core/stations.h"
#include "downloadchecks.h"
#include "net/webaccess.h"
#include "standinserver.h"
#include "testsupport.h"
#include "weather.h"
#include "testmain.h"

namespace {

QUrl at(const QUrl& base, const QString& path)
{
    QUrl url = base;
    url.setPath(path);
    return url;
}

// A stand-in on a thread of its own, as a server elsewhere: it writes as fast as the client reads,
// whatever the client's thread is doing.
class StandinThread
{
  public:
    StandinThread()
    {
        thread.start();
        server->moveToThread(&thread);
        QMetaObject::invokeMethod(
            server, [this] { started = server->start(); }, Qt::BlockingQueuedConnection);
    }
    ~StandinThread()
    {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    template <typename F> auto call(F f)
    {
        decltype(f(server)) result{};
        QMetaObject::invokeMethod(
            server, [&] { result = f(server); }, Qt::BlockingQueuedConnection);
        return result;
    }

    QThread thread;
    StandinServer* server = new StandinServer;
    bool started = false;
};

} // namespace

Q_DECLARE_METATYPE(StandinFault)
Q_DECLARE_METATYPE(WebAccess::Limits)

class TestNetStandin : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void feedsArriveWhole_data();
    void feedsArriveWhole();
    void faultsGiveFalse_data();
    void faultsGiveFalse();
    void redirectsFollowed_data();
    void redirectsFollowed();
    void probe_data();
    void probe();
    void probeAddsSchemeOnlyWhenMissing_data();
    void probeAddsSchemeOnlyWhenMissing();
    void tlsNeedsTheTrustedCa_data();
    void tlsNeedsTheTrustedCa();
    void unusableCertificateFile_data();
    void unusableCertificateFile();
    void hostileRepliesEndWithinBudget_data();
    void hostileRepliesEndWithinBudget();
    void endlessHeadersStarveNothing_data();
    void endlessHeadersStarveNothing();

  private:
    StandinServer server;
};

void TestNetStandin::initTestCase()
{
    QVERIFY(server.start());
    QVERIFY(!server.caCertificateFile().isEmpty());
}

void TestNetStandin::cleanup()
{
    server.clearFaults();
    server.setGlobalDelay(0);
    server.clearLog();
    Clock::reset();
}

void TestNetStandin::feedsArriveWhole_data()
{
    QTest::addColumn<int>("station");
    for (int i = 0; i < StationCount; ++i)
        QTest::addRow("station %d, %s", i, qPrintable(Station(i).feedFile)) << i;
}

void TestNetStandin::feedsArriveWhole()
{
    QFETCH(int, station);
    // An odd minute: station 2 then writes its extra space, a byte the copy must keep.
    Clock::setFixed(QDateTime(QDate(2026, 7, 14), QTime(13, 37, 5)));
    ScratchFolder scratch;
    const QString target = scratch.file(QStringLiteral("realtime.txt"));
    writeFile(target, "yesterday's feed");

    WebAccess web;
    Outcome outcome;
    web.DownloadToFile(at(server.httpUrl(), QLatin1Char('/') + Station(station).feedFile), target, this,
                       outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(readFile(target), standin::FeedLine(station, Clock::now()));
    QCOMPARE(server.requestLog(), QStringList{QLatin1Char('/') + Station(station).feedFile});
}

void TestNetStandin::faultsGiveFalse_data()
{
    QTest::addColumn<StandinFault>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("maxBody");

    using K = StandinFault::Kind;
    const int relaxed = 20000;
    const qint64 roomy = 1024 * 1024;
    QTest::newRow("404") << StandinFault{K::Status, 404} << relaxed << roomy;
    QTest::newRow("500") << StandinFault{K::Status, 500} << relaxed << roomy;
    QTest::newRow("dropped connection") << StandinFault{K::Drop} << relaxed << roomy;
    QTest::newRow("truncated body") << StandinFault{K::Truncated} << relaxed << roomy;
    QTest::newRow("oversized body") << StandinFault{K::Oversized, 200, 0, 64LL * 1024 * 1024} << relaxed
                                    << qint64(64 * 1024);
    QTest::newRow("delay beyond the time-out") << StandinFault{K::None, 200, 3000} << 300 << roomy;
}

void TestNetStandin::faultsGiveFalse()
{
    QFETCH(StandinFault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, maxBody);

    const QString path = QStringLiteral("/download/Letnicas.txt");
    server.setFault(path, fault);
    ScratchFolder scratch;
    const QString target = scratch.file(QStringLiteral("lcas.txt"));
    writeFile(target, "1\r\n");

    WebAccess web;
    web.setLimits({timeoutMs, maxBody});
    Outcome outcome;
    web.DownloadToFile(at(server.httpUrl(), path), target, this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(!outcome.ok);
    QCOMPARE(readFile(target), QByteArray("1\r\n"));
    QCOMPARE(QDir(scratch.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("lcas.txt")});
}

void TestNetStandin::redirectsFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("301") << 301;
    QTest::newRow("302") << 302;
}

void TestNetStandin::redirectsFollowed()
{
    QFETCH(int, status);
    const QString path = QStringLiteral("/download/Letnicas.txt");
    server.setSummerTimeText("0\r\n");
    server.setFault(path, StandinFault{StandinFault::Kind::Status, status});
    ScratchFolder scratch;

    WebAccess web;
    Outcome outcome;
    QByteArray content;
    FetchFresh(
        web, at(server.httpUrl(), path), QStringLiteral("lcas.txt"), this,
        [&content](const QString& localPath) {
            content = readFile(localPath);
            return true;
        },
        outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(content, QByteArray("0\r\n"));
    QCOMPARE(server.requestLog(), (QStringList{path, path + QStringLiteral("?moved=1")}));
    // Used, so deleted.
    QVERIFY(!QFile::exists(scratch.file(QStringLiteral("lcas.txt"))));
}

void TestNetStandin::probe_data()
{
    QTest::addColumn<StandinFault>("fault");
    QTest::addColumn<bool>("expected");
    using K = StandinFault::Kind;
    QTest::newRow("200") << StandinFault{} << true;
    QTest::newRow("302") << StandinFault{K::Status, 302} << true;
    QTest::newRow("301") << StandinFault{K::Status, 301} << false;
    QTest::newRow("404") << StandinFault{K::Status, 404} << false;
    QTest::newRow("500") << StandinFault{K::Status, 500} << false;
    QTest::newRow("dropped") << StandinFault{K::Drop} << false;
    // The head decides: a body without end does not matter, a head without end gives false once the
    // stall bound has ended it.
    QTest::newRow("endless chunked body") << StandinFault{K::EndlessChunked} << true;
    QTest::newRow("trickle") << StandinFault{K::Trickle} << true;
    QTest::newRow("endless headers") << StandinFault{K::EndlessHeaders} << false;
}

void TestNetStandin::probe()
{
    QFETCH(StandinFault, fault);
    QFETCH(bool, expected);
    const QString path = QStringLiteral("/verze/Vetrnik.txt");
    server.setFault(path, fault);

    WebAccess web;
    web.setLimits({20000, 32 * 1024 * 1024, 2000});
    Outcome outcome;
    web.ProbeUrl(at(server.httpUrl(), path).toString(), this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.ok, expected);
    // A redirect is reported, never followed.
    QVERIFY(!server.requestLog().contains(path + QStringLiteral("?moved=1")));
}

void TestNetStandin::probeAddsSchemeOnlyWhenMissing_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("no scheme") << QString();
    QTest::newRow("capitals") << QStringLiteral("HTTP://");
    QTest::newRow("lower case") << QStringLiteral("http://");
}

void TestNetStandin::probeAddsSchemeOnlyWhenMissing()
{
    QFETCH(QString, prefix);
    const QString path = QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/ala.html");
    const QString address = prefix + QStringLiteral("127.0.0.1:%1%2").arg(server.httpUrl().port()).arg(path);

    WebAccess web;
    Outcome outcome;
    web.ProbeUrl(address, this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(server.requestLog(), QStringList{path});
}

void TestNetStandin::tlsNeedsTheTrustedCa_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<bool>("probe");
    QTest::newRow("download, CA trusted") << true << false;
    QTest::newRow("download, CA not trusted") << false << false;
    QTest::newRow("probe, CA trusted") << true << true;
    QTest::newRow("probe, CA not trusted") << false << true;
}

void TestNetStandin::tlsNeedsTheTrustedCa()
{
    QFETCH(bool, trust);
    QFETCH(bool, probe);
    SKIP_IF_NO_TLS_SERVER();
    Clock::setFixed(QDateTime(QDate(2026, 1, 20), QTime(8, 0)));
    const QUrl url = at(server.httpsUrl(), QStringLiteral("/realtime.txt"));
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    ScratchFolder scratch;
    const QString target = scratch.file(QStringLiteral("realtime.txt"));

    WebAccess web;
    if (trust)
        QVERIFY(web.addTrustedCertificates(server.caCertificateFile()));
    Outcome outcome;
    if (probe)
        web.ProbeUrl(url.toString(), this, outcome.callback());
    else
        web.DownloadToFile(url, target, this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.ok, trust);
    if (!probe)
        QCOMPARE(readFile(target), trust ? standin::FeedLine(0, Clock::now()) : QByteArray("<unreadable>"));
}

void TestNetStandin::unusableCertificateFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not a certificate")
        << QByteArray("-----BEGIN CERTIFICATE-----\nnonsense\n-----END CERTIFICATE-----\n") << true;
}

void TestNetStandin::unusableCertificateFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    ScratchFolder scratch;
    const QString pem = scratch.file(QStringLiteral("ca.pem"));
    if (create)
        writeFile(pem, content);

    WebAccess web;
    QVERIFY(!web.addTrustedCertificates(pem));
    // Nothing was trusted on the way: the stand-in's certificate is still refused.
    Outcome outcome;
    web.DownloadToFile(at(server.httpsUrl(), QStringLiteral("/realtime.txt")),
                       scratch.file(QStringLiteral("realtime.txt")), this, outcome.callback());
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(!outcome.ok);
}

void TestNetStandin::hostileRepliesEndWithinBudget_data()
{
    QTest::addColumn<StandinFault>("fault");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<WebAccess::Limits>("limits");
    QTest::addColumn<qint64>("mostStreamed"); // what the server may push before the client hangs up; -1: any

    using K = StandinFault::Kind;
    const int never = 600000; // a bound that is not the one under test
    // The default cap. Qt merges its readyRead signals once a fast body is under way, so a cap
    // checked only when the reader is called is passed by hundreds of MiB unless Qt's own buffer is
    // bounded; a small cap would trip before the merging starts.
    const qint64 cap = 32 * 1024 * 1024;
    // The byte cap alone must end an endless body: the time bounds are out of reach. What the server
    // gets rid of beyond the cap sits in the loopback socket buffers (a few MiB at most).
    const qint64 capAndBuffers = cap + 24 * 1024 * 1024;
    for (const bool tls : {false, true}) {
        const char* over = tls ? ", TLS" : "";
        QTest::addRow("endless chunked body%s", over)
            << StandinFault{K::EndlessChunked} << tls << WebAccess::Limits{never, cap, never}
            << capAndBuffers;
        // A head without end makes no progress: the stall bound ends it when the bound on the
        // program's growth while a head is awaited is out of reach, and that bound ends it alone.
        QTest::addRow("endless headers, stall bound%s", over)
            << StandinFault{K::EndlessHeaders} << tls << WebAccess::Limits{never, cap, 1000, qint64(1) << 50}
            << qint64(-1);
        QTest::addRow("endless headers, growth bound%s", over)
            << StandinFault{K::EndlessHeaders} << tls << WebAccess::Limits{never, cap, never, 16 * 1024 * 1024}
            << qint64(-1);
        // Progress every second, for ever: only the bound on the whole exchange ends it.
        QTest::addRow("trickle%s", over)
            << StandinFault{K::Trickle} << tls << WebAccess::Limits{1500, cap, never} << qint64(64);
    }
}

void TestNetStandin::hostileRepliesEndWithinBudget()
{
    QFETCH(StandinFault, fault);
    QFETCH(bool, tls);
    QFETCH(WebAccess::Limits, limits);
    QFETCH(qint64, mostStreamed);
    if (tls)
        SKIP_IF_NO_TLS_SERVER();

    const QString path = QStringLiteral("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml");
    StandinThread remote;
    QVERIFY(remote.started);
    remote.call([&](StandinServer* s) {
        s->setFault(path, fault);
        return true;
    });
    const QUrl base = remote.call([&](StandinServer* s) { return tls ? s->httpsUrl() : s->httpUrl(); });
    const QString ca = remote.call([](StandinServer* s) { return s->caCertificateFile(); });
    ScratchFolder scratch;
    const QString target = scratch.file(QStringLiteral("vystraha.xml"));
    writeFile(target, "the previous bulletin");

    WebAccess web;
    QVERIFY(web.addTrustedCertificates(ca));
    web.setLimits(limits);
    Outcome outcome;
    web.DownloadToFile(at(base, path), target, this, outcome.callback());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 30000);
    QVERIFY(!outcome.ok);
    QCOMPARE(readFile(target), QByteArray("the previous bulletin"));
    QCOMPARE(QDir(scratch.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("vystraha.xml")});
    if (mostStreamed >= 0) {
        const qint64 streamed = remote.call([](StandinServer* s) { return s->streamedBytes(); });
        QVERIFY2(streamed <= mostStreamed, qPrintable(QStringLiteral("%1 bytes streamed").arg(streamed)));
    }
}

void TestNetStandin::endlessHeadersStarveNothing_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("plain HTTP") << false;
    QTest::newRow("TLS") << true;
}

void TestNetStandin::endlessHeadersStarveNothing()
{
    QFETCH(bool, tls);
    if (tls)
        SKIP_IF_NO_TLS_SERVER();
    if (RunsUnderWine())
        QSKIP("Under Wine the feeds beside the flood, from the stand-in on the test's own thread, stall "
              "past their 4 s bound (most runs, all of them on a busy machine); whether Windows does "
              "too is not known");
    const QUrl base = tls ? server.httpsUrl() : server.httpUrl();
    const QString path = QStringLiteral("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml");
    server.setFault(path, StandinFault{StandinFault::Kind::EndlessHeaders});
    ScratchFolder scratch;

    // One manager for all, as in the widget; the stall bound is long enough to see the others
    // through while the endless head is still arriving, and the bound on growth is out of reach.
    WebAccess web;
    QVERIFY(web.addTrustedCertificates(server.caCertificateFile()));
    web.setLimits({60000, 32 * 1024 * 1024, 4000, qint64(1) << 50});
    const qint64 streamedBefore = server.streamedBytes();
    Outcome endless;
    web.DownloadToFile(at(base, path), scratch.file(QStringLiteral("vystraha.xml")), this,
                       endless.callback());
    QTRY_VERIFY(server.streamedBytes() - streamedBefore > 1024 * 1024); // the flood is on

    std::array<Outcome, 4> feeds;
    for (int i = 0; i < 4; ++i)
        web.DownloadToFile(at(base, QLatin1Char('/') + Station(i).feedFile),
                           scratch.file(QStringLiteral("feed%1.txt").arg(i)), this, feeds[i].callback());
    for (const Outcome& feed : feeds)
        QTRY_COMPARE_WITH_TIMEOUT(feed.calls, 1, 10000);
    for (const Outcome& feed : feeds)
        QVERIFY(feed.ok);

    // The bound gets through to the endless one, and the manager serves on.
    QTRY_COMPARE_WITH_TIMEOUT(endless.calls, 1, 20000);
    QVERIFY(!endless.ok);
    Outcome after;
    web.DownloadToFile(at(base, QLatin1Char('/') + Station(0).feedFile),
                       scratch.file(QStringLiteral("after.txt")), this, after.callback());
    QTRY_COMPARE_WITH_TIMEOUT(after.calls, 1, 10000);
    QVERIFY(after.ok);
}

VETRNIK_TEST_GUILESS_MAIN(TestNetStandin)
#include "test_netstandin.moc"
