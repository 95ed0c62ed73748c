// The stand-in in a process without a QGuiApplication (as in a GUI-less test): the text content is
// served, and pictures, which need one to draw text, are refused with 503 instead of ending the
// process.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "core/clock.h"
#include "standinserver.h"
#include "testmain.h"

class TestStandinGuiless : public QObject
{
    Q_OBJECT

    StandinServer server;
    QNetworkAccessManager nam;

    int status(const QString& path)
    {
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(server.httpUrl().toString() + path)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!finished.wait(30000))
            return -1;
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return code;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY(!qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
        QVERIFY(server.start(0, -1));
        Clock::setFixed(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    }

    void served_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("expected");
        QTest::newRow("feed") << "/realtime.txt" << 200;
        QTest::newRow("records") << "/meteo/ZH/rekordy.txt" << 200;
        QTest::newRow("bulletin") << "/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml" << 200;
        QTest::newRow("radar") << "/files/portal/docs/meteo/rad/mobile/ra6_30min.gif" << 503;
        QTest::newRow("graph") << "/ZHteplota.png" << 503;
        QTest::newRow("map") << "/data/teplotni_mapy_cz_actual/t1130.png" << 503;
        QTest::newRow("map slot not yet made") << "/data/teplotni_mapy_cz_actual/t1230.png" << 404;
    }

    void served()
    {
        QFETCH(QString, path);
        QFETCH(int, expected);
        QCOMPARE(status(path), expected);
        QCOMPARE(status(QStringLiteral("/realtov.txt")), 200); // and the server goes on
    }
};

VETRNIK_TEST_GUILESS_MAIN(TestStandinGuiless)
#include "test_standin_guiless.moc"
