// The count of timer events behind the idle trace: every timer of the main thread is seen through
// the application object, named by its objectName or, without one, its class; other events are not
// counted; take() starts afresh.
#include <QBasicTimer>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "core/timercount.h"
#include "testmain.h"

namespace {
// A timer of QObject's own (a QBasicTimer), not a QTimer.
class Ticker : public QObject
{
  public:
    int ticks = 0;
    QBasicTimer timer;

  protected:
    void timerEvent(QTimerEvent*) override
    {
        if (++ticks == 2)
            timer.stop();
    }
};
} // namespace

class TestTimerCount : public QObject
{
    Q_OBJECT
  private slots:
    void countsByReceiver()
    {
        TimerCount count;
        QCoreApplication::instance()->installEventFilter(&count);

        QTimer named;
        named.setObjectName(QStringLiteral("Timer1"));
        named.setInterval(1);
        int fired = 0;
        connect(&named, &QTimer::timeout, this, [&] {
            if (++fired == 3)
                named.stop();
        });
        named.start();
        Ticker ticker;
        ticker.timer.start(1, &ticker);
        QTRY_VERIFY(fired == 3 && ticker.ticks == 2);
        // Events that are not timers are not counted.
        QCoreApplication::postEvent(&ticker, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents();

        QCOMPARE(count.total(), 5);
        // The ticker has no objectName, and no metaobject of its own: named by QObject's class.
        QCOMPARE(count.take(), QStringLiteral("5 QObject:2 Timer1:3"));
        QCOMPARE(count.total(), 0);
        QCOMPARE(count.take(), QStringLiteral("0"));
        QCoreApplication::instance()->removeEventFilter(&count);
    }
};

VETRNIK_TEST_GUILESS_MAIN(TestTimerCount)
#include "test_timercount.moc"
