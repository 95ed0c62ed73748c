// The check of a server host typed in the data-sources window.
#include <QTest>

#include "core/serverhost.h"
#include "testmain.h"

class TestServerHost : public QObject
{
    Q_OBJECT
  private slots:
    void check_data();
    void check();
};

void TestServerHost::check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problemHolds"); // "" = accepted
    QTest::newRow("host") << "www.example.cz" << "";
    QTest::newRow("host and port") << "127.0.0.1:18080" << "";
    QTest::newRow("http scheme") << "http://127.0.0.1:18080" << "";
    QTest::newRow("https scheme, capitals") << "HTTPS://meteo.example.cz" << "";
    QTest::newRow("trailing slash") << "http://meteo.example.cz/" << "";
    QTest::newRow("blanks around") << "  www.example.cz  " << "";
    QTest::newRow("empty") << "" << "prázdná";
    QTest::newRow("only blanks") << "   " << "prázdná";
    QTest::newRow("ftp") << "ftp://example.cz" << "http a https";
    QTest::newRow("javascript") << "javascript://alert(1)" << "http a https";
    QTest::newRow("path") << "www.example.cz/data" << "bez cesty";
    QTest::newRow("query") << "www.example.cz?x=1" << "bez cesty";
    QTest::newRow("user and password") << "http://a:b@example.cz" << "heslo";
    QTest::newRow("blank inside") << "www.exa mple.cz" << "mezery";
    QTest::newRow("control character") << QString("www.example.cz") + QChar(0x0007) << "řídicí";
    QTest::newRow("port 0") << "example.cz:0" << "Port";
    QTest::newRow("port 70000") << "example.cz:70000" << "Port";
    QTest::newRow("port letters") << "example.cz:http" << "Port";
    QTest::newRow("too long") << QString(301, u'a') << "dlouhá";
    QTest::newRow("markup") << "<b>x" << "platný";
}

void TestServerHost::check()
{
    QFETCH(QString, text);
    QFETCH(QString, problemHolds);
    const QString problem = ServerHostProblem(text);
    if (problemHolds.isEmpty())
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    else
        QVERIFY2(problem.contains(problemHolds), qPrintable(problem));
}

VETRNIK_TEST_GUILESS_MAIN(TestServerHost)
#include "test_serverhost.moc"
