#include <QTest>

#include "app/catchup.h"
#include "core/clock.h"
#include "testmain.h"

namespace {
const QDateTime kStart(QDate(2026, 3, 5), QTime(12, 0, 0));

// A reading of both clocks, in seconds since the start (the wall clock read through the clock
// seam), or a report that the network is reachable again at a monotonic second.
struct Event
{
    int wallSeconds;
    int monotonicSeconds;
    bool network = false;
};
Event Net(int monotonicSeconds)
{
    return {0, monotonicSeconds, true};
}
using Events = QList<Event>;
} // namespace
Q_DECLARE_METATYPE(Events)

class TestCatchUp : public QObject
{
    Q_OBJECT
  private slots:
    void cleanup() { Clock::reset(); }
    void rule_data();
    void rule();
    void summerTimeIsNoJump();
};

void TestCatchUp::rule_data()
{
    QTest::addColumn<Events>("events");
    QTest::addColumn<QList<bool>>("catchUps");
    QTest::newRow("clocks in step") << Events{{0, 0}, {10, 10}, {70, 70}, {600, 600}}
                                    << QList<bool>{false, false, false, false};
    QTest::newRow("first reading only starts") << Events{{3600, 0}} << QList<bool>{false};
    QTest::newRow("slept an hour") << Events{{0, 0}, {10, 10}, {3620, 20}, {3630, 30}}
                                   << QList<bool>{false, false, true, false};
    QTest::newRow("two minutes exactly is no jump") << Events{{0, 0}, {130, 10}} << QList<bool>{false, false};
    QTest::newRow("just over two minutes") << Events{{0, 0}, {131, 10}} << QList<bool>{false, true};
    QTest::newRow("clock set back") << Events{{0, 0}, {-3600, 10}} << QList<bool>{false, false};
    QTest::newRow("burst of reachability: one") << Events{Net(100), Net(101), Net(105), Net(109), Net(110)}
                                                << QList<bool>{true, false, false, false, true};
    QTest::newRow("resume then network back within 10 s: one")
        << Events{{0, 0}, {7200, 10}, Net(12), Net(25)} << QList<bool>{false, true, false, true};
    QTest::newRow("two sleeps in a row within 10 s: one")
        << Events{{0, 0}, {7200, 10}, {14400, 15}, {21600, 30}} << QList<bool>{false, true, false, true};
}

void TestCatchUp::rule()
{
    QFETCH(Events, events);
    QFETCH(QList<bool>, catchUps);
    CatchUpRule rule;
    QList<bool> got;
    for (const Event& e : events) {
        const qint64 mono = qint64(e.monotonicSeconds) * 1000;
        if (e.network) {
            got << rule.networkReachable(mono);
        } else {
            Clock::setFixed(kStart.addSecs(e.wallSeconds));
            got << rule.clockReading(Clock::now(), mono);
        }
    }
    QCOMPARE(got, catchUps);
}

void TestCatchUp::summerTimeIsNoJump()
{
    // 2:00 becomes 3:00 on the last Sunday of March: the local time jumps an hour, the time does not.
    CatchUpRule rule;
    const QDateTime before(QDate(2026, 3, 29), QTime(1, 59, 0));
    QVERIFY(!rule.clockReading(before, 0));
    const QDateTime after = before.addSecs(120);
    QCOMPARE(after.time(), QTime(3, 1, 0));
    QVERIFY(!rule.clockReading(after, 120 * 1000));
}

VETRNIK_TEST_GUILESS_MAIN(TestCatchUp)
#include "test_catchup.moc"
