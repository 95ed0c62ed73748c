// The count of timer events behind the idle trace: every timer of the main thread is seen through
// the application object, named by its objectName or, without one, its class; other events are not
// counted; take() starts afresh.
#include <QBasicTimer>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "core/timercount.h"
#include "testmain.h"

// A timer of QObject's own (a QBasicTimer), not a QTimer; no objectName, so named by its class.
class Ticker : public QObject
{
    Q_OBJECT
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

        // Qt's own timers may fire meanwhile (the Windows event dispatcher has some): only ours are
        // looked for by name, and the total is the sum of all that were counted.
        const int total = count.total();
        const QStringList parts = count.take().split(QLatin1Char(' '));
        QCOMPARE(parts.value(0), QString::number(total));
        QVERIFY2(parts.contains(QStringLiteral("Timer1:3")), qPrintable(parts.join(QLatin1Char(' '))));
        QVERIFY2(parts.contains(QStringLiteral("Ticker:2")), qPrintable(parts.join(QLatin1Char(' '))));
        QStringList sorted = parts.mid(1);
        sorted.sort();
        QCOMPARE(parts.mid(1), sorted); // by name
        int sum = 0;
        for (const QString& part : parts.mid(1))
            sum += part.section(QLatin1Char(':'), -1).toInt();
        QCOMPARE(sum, total);
        QVERIFY(total >= 5);
        QCOMPARE(count.total(), 0);
        QCOMPARE(count.take(), QStringLiteral("0"));
        QCoreApplication::instance()->removeEventFilter(&count);
    }
};

VETRNIK_TEST_GUILESS_MAIN(TestTimerCount)
#include "test_timercount.moc"
