// What a one-off try of a feed says about the bytes it got: the values of a good line, or why the
// bytes are no feed; always plain text, bounded, whatever the bytes.
#include <QTest>

#include "observations/feedtrial.h"
#include "testmain.h"

class TestFeedTrial : public QObject
{
    Q_OBJECT
  private slots:
    void judged_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        const QByteArray mx =
            "12/05/24 12:21:34 -4.6 19 -24.8 6.0 7.2 225 0.0 0.0 1016.0 SW 2 kts C hPa mm 35.6 -0.2 901.5 "
            "3548.7 888.9 23.8 37 -9.1 +2.1 -0.5 06:56 -11.0 02:33 7.2 09:33 8.6 09:27 1016.5 09:34 1015.2 "
            "00:01 3.9.6 3101 8.0 -4.6 -4.6 0.0 0.00 0 325 0.0 15 1 0 NW 8259 ft -10.5 0.0 803 0 -9.1";
        QTest::newRow("kts, hPa, 59 fields") << mx + "\r\n" << true
                                             << QStringLiteral("Přečteno: 12/05/24 12:21:34, teplota -4,6 °C, tlak "
                                                               "1016,0 hPa. Jednotky v datech: kts, C, hPa, mm.");
        // (17.7 °F - 32) * 5 / 9 = -7.94 °C; 30.255 inHg * 33.8638866667 = 1024.55 hPa.
        const QByteArray birch =
            "14/11/17 02:30:10 17.7 93 16.0 1 0 0 0.00 0.00 30.255 --- 1 mph F in in 2.4 +0.012 0.13 12.86 "
            "0.00 59.5 27 17.7 -0.5 17.9 00:00 17.5 00:11 1 00:00 3 00:44 30.255 02:30 30.226 00:00 1.9.4 1099 "
            "2 17.7 17.7 0.0 0.000 0 210 0.00 9 0 0 SSW 386 ft 11.8 0.0 0 0";
        QTest::newRow("imperial in metric") << birch << true
                                            << QStringLiteral("Přečteno: 14/11/17 02:30:10, teplota -7,9 °C, tlak "
                                                              "1024,6 hPa. Jednotky v datech: mph, F, in, in.");
        QByteArray noBarometer = mx;
        noBarometer.replace(" 1016.0 SW", " 9999.00 SW");
        QTest::newRow("no barometer") << noBarometer << true
                                      << QStringLiteral("Přečteno: 12/05/24 12:21:34, teplota -4,6 °C, tlak "
                                                        "nezjištěn. Jednotky v datech: kts, C, hPa, mm.");
        QByteArray furlongs = mx;
        furlongs.replace(" kts C ", " furlongs/fortnight C ");
        QTest::newRow("unknown wind unit")
            << furlongs << false
            << QStringLiteral("Data nelze použít: Neznámá jednotka rychlosti větru „furlongs/fortnig“.");
        QTest::newRow("empty") << QByteArray(" \r\n") << false << QStringLiteral("Soubor na adrese je prázdný.");
        QTest::newRow("web page") << QByteArray("\xEF\xBB\xBF  <!DOCTYPE html><html><body>x</body></html>") << false
                                  << QStringLiteral("Na adrese je webová stránka, ne data stanice (řádek realtime.txt).");
        QTest::newRow("time unreadable") << QByteArray("12/05/24 25:61:00 -4.6 19") << false
                                         << QStringLiteral("Data nelze použít: Čas „25:61:00“ v řádku nelze přečíst.");
        QTest::newRow("control characters quoted safely")
            << QByteArray("12/05/24 \x1b[2J\x07\x08") << false
            << QStringLiteral("Data nelze použít: Čas „?[2J??“ v řádku nelze přečíst.");
        QTest::newRow("one line of 100 KB") << QByteArray(100 * 1024, 'x') << false
                                            << QStringLiteral("První řádek je delší než 65536 znaků, nejsou to data stanice.");
    }

    void judged()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const FeedTrial trial = JudgeFeedTrial(body);
        QCOMPARE(trial.ok, ok);
        QCOMPARE(trial.text, text);
        QVERIFY(trial.text.size() <= FeedTrialTextMaxLength);
    }
};

VETRNIK_TEST_GUILESS_MAIN(TestFeedTrial)
#include "test_feed_trial.moc"
