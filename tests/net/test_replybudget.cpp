// ReplyBudget on its own, watching a reply that the test drives by hand: the response head and
// its announced length, body progress, the bytes the reader takes, and the clock. Each breach is
// reported once, through the overrun callback, and never after stop().
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "net/replybudget.h"
#include "testmain.h"

using Breach = ReplyBudget::Breach;
Q_DECLARE_METATYPE(ReplyBudget::Breach)

namespace {
// A reply whose head and progress the test announces itself; no network behind it.
class DrivenReply : public QNetworkReply
{
  public:
    DrivenReply() { open(QIODevice::ReadOnly); }
    void abort() override {}
    // The response head arrived, with a Content-Length when length >= 0.
    void head(qint64 length = -1)
    {
        if (length >= 0)
            setHeader(QNetworkRequest::ContentLengthHeader, length);
        emit metaDataChanged();
    }
    void received(qint64 bytes) { emit downloadProgress(bytes, -1); }
    // The request went out (again, after a redirect).
    void sent() { emit requestSent(); }

  protected:
    qint64 readData(char*, qint64) override { return 0; }
};

// The overrun callbacks one budget made, in order.
struct Overruns
{
    QList<Breach> calls;
    std::function<void(Breach)> callback()
    {
        return [this](Breach why) { calls.append(why); };
    }
};

ReplyLimits Limits(int timeoutMs, int stallMs, qint64 maxBodyBytes = 1000)
{
    ReplyLimits limits;
    limits.timeoutMs = timeoutMs;
    limits.stallMs = stallMs;
    limits.maxBodyBytes = maxBodyBytes;
    return limits;
}

const int Long = 60000; // a limit no test reaches

// The resident memory a budget reads, set by the test; every reading of it and of the witness's
// constant one is counted.
struct Gauge
{
    qint64 bytes = 10000;
    int reads = 0;
    std::function<qint64()> reader()
    {
        return [this] {
            ++reads;
            return bytes;
        };
    }
    std::function<qint64()> constant()
    {
        return [this] {
            ++reads;
            return qint64(0);
        };
    }
};
} // namespace

// Names the breach in a failed comparison.
char* toString(Breach why)
{
    switch (why) {
    case Breach::None:
        return qstrdup("None");
    case Breach::TotalTime:
        return qstrdup("TotalTime");
    case Breach::Stalled:
        return qstrdup("Stalled");
    case Breach::EndlessHead:
        return qstrdup("EndlessHead");
    case Breach::TooLarge:
        return qstrdup("TooLarge");
    }
    return qstrdup("?");
}

class TestReplyBudget : public QObject
{
    Q_OBJECT
  private slots:
    void readBufferIsBounded_data();
    void readBufferIsBounded();
    void totalTime();
    void stalled();
    void whatCountsAsProgress_data();
    void whatCountsAsProgress();
    void announcedLength_data();
    void announcedLength();
    void takeUpToTheCap_data();
    void takeUpToTheCap();
    void headGrowth_data();
    void headGrowth();
    void reportedOnce();
    void nothingAfterStop_data();
    void nothingAfterStop();
};

void TestReplyBudget::readBufferIsBounded_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("64 KiB") << qint64(65536) << qint64(65536);
    QTest::newRow("one byte") << qint64(1) << qint64(1);
    // Zero would mean "unbounded" to Qt: the budget never gives that.
    QTest::newRow("zero") << qint64(0) << qint64(1);
    QTest::newRow("negative") << qint64(-5) << qint64(1);
}

void TestReplyBudget::readBufferIsBounded()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, expected);
    DrivenReply reply;
    ReplyLimits limits = Limits(Long, Long);
    limits.readBufferBytes = limit;
    Overruns overruns;
    ReplyBudget budget(&reply, limits, overruns.callback(), nullptr);
    QCOMPARE(reply.readBufferSize(), expected);
}

// Progress all the time does not stretch the whole exchange.
void TestReplyBudget::totalTime()
{
    DrivenReply reply;
    Overruns overruns;
    ReplyBudget budget(&reply, Limits(400, 300), overruns.callback(), nullptr);
    QTimer ticks;
    qint64 bytes = 0;
    connect(&ticks, &QTimer::timeout, &reply, [&] { reply.received(bytes += 10); });
    ticks.start(5);
    QTRY_COMPARE_WITH_TIMEOUT(overruns.calls, QList<Breach>{Breach::TotalTime}, 10000);
    QVERIFY(bytes > 0);
}

void TestReplyBudget::stalled()
{
    DrivenReply reply;
    Overruns overruns;
    ReplyBudget budget(&reply, Limits(Long, 100), overruns.callback(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(overruns.calls, QList<Breach>{Breach::Stalled}, 10000);
}

// The reply is prodded every few milliseconds in one way for longer than the stall limit: progress
// keeps the exchange alive until its whole time is up, anything else lets it stall first.
void TestReplyBudget::whatCountsAsProgress_data()
{
    QTest::addColumn<QString>("prod");
    QTest::addColumn<Breach>("expected");
    QTest::newRow("the response head") << "head" << Breach::TotalTime;
    QTest::newRow("body bytes received") << "received" << Breach::TotalTime;
    QTest::newRow("body bytes taken") << "take" << Breach::TotalTime;
    QTest::newRow("no bytes received") << "received nothing" << Breach::Stalled;
    QTest::newRow("no bytes taken") << "take nothing" << Breach::Stalled;
    QTest::newRow("nothing at all") << "none" << Breach::Stalled;
}

void TestReplyBudget::whatCountsAsProgress()
{
    QFETCH(QString, prod);
    QFETCH(Breach, expected);
    DrivenReply reply;
    Overruns overruns;
    ReplyBudget budget(&reply, Limits(1500, 300, Long), overruns.callback(), nullptr);
    QTimer ticks;
    qint64 received = 0;
    connect(&ticks, &QTimer::timeout, &reply, [&] {
        if (prod == QLatin1String("head"))
            reply.head();
        else if (prod == QLatin1String("received"))
            reply.received(received += 1);
        else if (prod == QLatin1String("take"))
            budget.take(1);
        else if (prod == QLatin1String("received nothing"))
            reply.received(0);
        else if (prod == QLatin1String("take nothing"))
            budget.take(0);
    });
    ticks.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(!overruns.calls.isEmpty(), 10000);
    QCOMPARE(overruns.calls, QList<Breach>{expected});
}

void TestReplyBudget::announcedLength_data()
{
    QTest::addColumn<qint64>("length"); // -1: no Content-Length
    QTest::addColumn<QList<Breach>>("expected");
    QTest::newRow("none announced") << qint64(-1) << QList<Breach>{};
    QTest::newRow("empty") << qint64(0) << QList<Breach>{};
    QTest::newRow("exactly the cap") << qint64(1000) << QList<Breach>{};
    QTest::newRow("one past the cap") << qint64(1001) << QList<Breach>{Breach::TooLarge};
    QTest::newRow("far past the cap") << (qint64(1) << 40) << QList<Breach>{Breach::TooLarge};
}

void TestReplyBudget::announcedLength()
{
    QFETCH(qint64, length);
    QFETCH(QList<Breach>, expected);
    DrivenReply reply;
    Overruns overruns;
    ReplyBudget budget(&reply, Limits(Long, Long, 1000), overruns.callback(), nullptr);
    reply.head(length);
    // Told at once, while the head is handled: no body byte needs to arrive for it.
    QCOMPARE(overruns.calls, expected);
    // Announced within the cap, the body is still counted as it is taken.
    QCOMPARE(budget.take(1000), expected.isEmpty());
}

// The reader takes the body in pieces; the cap is 1000 bytes.
void TestReplyBudget::takeUpToTheCap_data()
{
    QTest::addColumn<QList<qint64>>("pieces");
    QTest::addColumn<QList<bool>>("accepted");
    QTest::addColumn<qint64>("taken");
    QTest::addColumn<QList<Breach>>("expected");
    QTest::newRow("exactly the cap at once") << QList<qint64>{1000} << QList<bool>{true} << qint64(1000)
                                             << QList<Breach>{};
    QTest::newRow("one past the cap at once")
        << QList<qint64>{1001} << QList<bool>{false} << qint64(0) << QList<Breach>{Breach::TooLarge};
    QTest::newRow("the cap in pieces") << QList<qint64>{600, 399, 1} << QList<bool>{true, true, true}
                                       << qint64(1000) << QList<Breach>{};
    QTest::newRow("one byte more after the cap")
        << QList<qint64>{600, 400, 1} << QList<bool>{true, true, false} << qint64(1000)
        << QList<Breach>{Breach::TooLarge};
    QTest::newRow("a piece that would cross the cap")
        << QList<qint64>{999, 2} << QList<bool>{true, false} << qint64(999) << QList<Breach>{Breach::TooLarge};
    QTest::newRow("nothing more after a refusal")
        << QList<qint64>{1001, 1, 0} << QList<bool>{false, false, false} << qint64(0)
        << QList<Breach>{Breach::TooLarge};
    QTest::newRow("empty pieces") << QList<qint64>{0, 0} << QList<bool>{true, true} << qint64(0)
                                  << QList<Breach>{};
    // A size near the type's end must not wrap around when added to what was taken.
    QTest::newRow("a huge piece after some bytes")
        << QList<qint64>{10, std::numeric_limits<qint64>::max()} << QList<bool>{true, false} << qint64(10)
        << QList<Breach>{Breach::TooLarge};
}

void TestReplyBudget::takeUpToTheCap()
{
    QFETCH(QList<qint64>, pieces);
    QFETCH(QList<bool>, accepted);
    QFETCH(qint64, taken);
    QFETCH(QList<Breach>, expected);
    DrivenReply reply;
    Overruns overruns;
    ReplyBudget budget(&reply, Limits(Long, Long, 1000), overruns.callback(), nullptr);
    QList<bool> results;
    for (qint64 piece : pieces)
        results.append(budget.take(piece));
    QCOMPARE(results, accepted);
    QCOMPARE(budget.taken(), taken);
    QCOMPARE(overruns.calls, expected);
}

// What happens to the reply and to the memory, step by step: "sent" (the request went out), "head"
// (its response head ended), "grow:N" and "free:N" (the memory grows or shrinks by N bytes),
// "unknown" and "known" (the system stops and starts telling the memory again). The bound is 1000
// bytes of growth.
void TestReplyBudget::headGrowth_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<Breach>>("expected");
    const QList<Breach> none;
    const QList<Breach> endless{Breach::EndlessHead};
    QTest::newRow("grows past the bound while the head is awaited") << "sent grow:1001" << endless;
    QTest::newRow("grows by the bound exactly") << "sent grow:1000" << none;
    QTest::newRow("grows past the bound in steps") << "sent grow:600 grow:401" << endless;
    QTest::newRow("grows after the head ended") << "sent head grow:5000" << none;
    QTest::newRow("grows before any request went out") << "grow:5000" << none;
    // 1100 above the least seen, though only 500 above the memory when the request went out.
    QTest::newRow("memory freed meanwhile hides no growth") << "sent free:600 grow:1100" << endless;
    QTest::newRow("a redirected request is watched anew") << "sent head sent grow:1001" << endless;
    QTest::newRow("no memory figure when sent") << "unknown sent known grow:5000" << none;
}

void TestReplyBudget::headGrowth()
{
    QFETCH(QString, steps);
    QFETCH(QList<Breach>, expected);
    Gauge gauge;
    DrivenReply reply;
    ReplyLimits limits = Limits(Long, Long);
    limits.headGrowthBytes = 1000;
    limits.residentBytes = gauge.reader();
    Overruns overruns;
    ReplyBudget budget(&reply, limits, overruns.callback(), nullptr);
    // Awaits a head for ever and never reports (its bound is out of reach): its checks, made as
    // often as the budget's own, tell when the budget has had time to see a figure.
    DrivenReply witnessReply;
    ReplyLimits witnessLimits = limits;
    witnessLimits.headGrowthBytes = qint64(1) << 50;
    witnessLimits.residentBytes = gauge.constant();
    Overruns witness;
    ReplyBudget witnessBudget(&witnessReply, witnessLimits, witness.callback(), nullptr);
    witnessReply.sent();
    const auto seen = [&gauge] {
        const int until = gauge.reads + 6;
        QTRY_VERIFY_WITH_TIMEOUT(gauge.reads >= until, 10000);
    };

    for (const QString& step : steps.split(u' ')) {
        const qint64 n = step.section(u':', 1).toLongLong();
        if (step == QLatin1String("sent"))
            reply.sent();
        else if (step == QLatin1String("head"))
            reply.head();
        else if (step.startsWith(QLatin1String("grow:")))
            gauge.bytes += n;
        else if (step.startsWith(QLatin1String("free:")))
            gauge.bytes -= n;
        else if (step == QLatin1String("unknown"))
            gauge.bytes = -1;
        else if (step == QLatin1String("known"))
            gauge.bytes = 10000;
        seen();
    }
    QCOMPARE(overruns.calls, expected);
    QCOMPARE(witness.calls, QList<Breach>{});
}

// After the first breach the budget is silent: neither a later breach of another kind nor its own
// timers report again. A second budget with the same limits, started at the same moment, tells
// when those timers would have run out.
void TestReplyBudget::reportedOnce()
{
    DrivenReply reply, witnessReply;
    Overruns overruns, witness;
    const ReplyLimits limits = Limits(300, 150, 1000);
    ReplyBudget budget(&reply, limits, overruns.callback(), nullptr);
    ReplyBudget witnessBudget(&witnessReply, limits, witness.callback(), nullptr);
    QVERIFY(!budget.take(1001));
    reply.head(5000);
    QVERIFY(!budget.take(1));
    QTRY_COMPARE_WITH_TIMEOUT(witness.calls, QList<Breach>{Breach::Stalled}, 10000);
    QCOMPARE(overruns.calls, QList<Breach>{Breach::TooLarge});
}

// stop() ends the watch: the limits pass unreported, while a budget started with it reports them.
void TestReplyBudget::nothingAfterStop_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<Breach>("witnessed");
    QTest::newRow("the stall limit passes") << "stall" << Breach::Stalled;
    QTest::newRow("the whole time passes") << "total" << Breach::TotalTime;
    QTest::newRow("too much announced") << "announced" << Breach::TooLarge;
    QTest::newRow("too much taken") << "taken" << Breach::TooLarge;
    QTest::newRow("a head grows past its bound") << "head grows" << Breach::EndlessHead;
}

void TestReplyBudget::nothingAfterStop()
{
    QFETCH(QString, after);
    QFETCH(Breach, witnessed);
    ReplyLimits limits = after == QLatin1String("stall") ? Limits(Long, 100, 1000)
                         : after == QLatin1String("total") ? Limits(100, Long, 1000)
                                                           : Limits(Long, Long, 1000);
    Gauge gauge;
    limits.headGrowthBytes = 1000;
    limits.residentBytes = gauge.reader();
    DrivenReply reply, witnessReply;
    Overruns overruns, witness;
    ReplyBudget budget(&reply, limits, overruns.callback(), nullptr);
    ReplyBudget witnessBudget(&witnessReply, limits, witness.callback(), nullptr);
    budget.stop();
    if (after == QLatin1String("announced")) {
        reply.head(5000);
        witnessReply.head(5000);
    } else if (after == QLatin1String("taken")) {
        QVERIFY(!budget.take(1001)); // still refused, but not reported
        QVERIFY(!witnessBudget.take(1001));
    } else if (after == QLatin1String("head grows")) {
        reply.sent();
        witnessReply.sent();
        gauge.bytes += 5000;
    }
    QTRY_COMPARE_WITH_TIMEOUT(witness.calls, QList<Breach>{witnessed}, 10000);
    QCOMPARE(overruns.calls, QList<Breach>{});
}

VETRNIK_TEST_GUILESS_MAIN(TestReplyBudget)
#include "test_replybudget.moc"
