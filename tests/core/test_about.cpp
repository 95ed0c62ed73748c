// The about block's contact lines: the data server's host as the web address and its webmaster
// mailbox as the e-mail address, bounded in length, whatever form the host setting takes.
#include <QTest>

#include "core/about.h"
#include "testmain.h"

class TestAbout : public QObject
{
    Q_OBJECT
  private slots:
    void contactLines_data()
    {
        QTest::addColumn<QString>("dataHost");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("web");
        QTest::newRow("host name") << "meteo.example.cz" << "e-mail : webmaster@meteo.example.cz"
                                   << "meteo.example.cz";
        QTest::newRow("scheme and port") << "https://Meteo.Example.cz:8443"
                                         << "e-mail : webmaster@meteo.example.cz" << "meteo.example.cz:8443";
        QTest::newRow("address literal") << "http://127.0.0.1:18080" << "e-mail : webmaster@[127.0.0.1]"
                                         << "127.0.0.1:18080";
        QTest::newRow("a path is no part of it") << "meteo.example.cz/x?y" << "e-mail : webmaster@meteo.example.cz"
                                                 << "meteo.example.cz";
        QTest::newRow("no host") << "" << "e-mail : " << "";
        // 63-letter labels: a valid name far wider than the window; cut to 40 characters with "…".
        const QString label(63, QLatin1Char('a'));
        const QString longHost = label + QLatin1Char('.') + label + QStringLiteral(".cz");
        QTest::newRow("long host") << longHost
                                   << QStringLiteral("e-mail : webmaster@") + QString(29, QLatin1Char('a')) +
                                          QChar(0x2026)
                                   << QString(39, QLatin1Char('a')) + QChar(0x2026);
    }
    void contactLines()
    {
        QFETCH(QString, dataHost);
        QFETCH(QString, email);
        QFETCH(QString, web);
        QCOMPARE(About::emailLine(dataHost), email);
        QCOMPARE(About::webLine(dataHost), web);
    }
};

VETRNIK_TEST_GUILESS_MAIN(TestAbout)
#include "test_about.moc"
