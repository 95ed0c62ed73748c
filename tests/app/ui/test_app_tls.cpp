// The whole widget against a data server reached over TLS: the stand-in's throwaway CA is trusted
// only through the "certifikaty" setting, and certificate checks are never switched off.
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/mainwindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "core/settings.h"
#include "observations/feed.h"
#include "observations/format.h"
#include "standinserver.h"
#include "testsupport.h"
#include "weather.h"
#include "widgets/controls.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {
// The fixed clock and the expected feed line in feedsOverTls() take this same moment, so the
// reading worked out there belongs to the time the application runs at.
const QDateTime kMoment(QDate(2026, 10, 7), QTime(14, 20, 0));
}

// Starts the whole application once per row, with the data host set to the server's HTTPS address
// and a different extra certificate file in the settings. Start-up must end in every row, also
// when the data host can't be reached; the temperature label, the error picture and the server's
// request log then tell whether the feed came through.
class TestAppTls : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kMoment); }
    void cleanup() { Clock::reset(); }
    void feedsOverTls_data();
    void feedsOverTls();
};

void TestAppTls::feedsOverTls_data()
{
    QTest::addColumn<QString>("certificates"); // "ca", "none", "missing" or "garbage"
    QTest::addColumn<bool>("readingsShown");
    QTest::newRow("CA trusted through the setting") << QStringLiteral("ca") << true;
    QTest::newRow("no extra certificate") << QStringLiteral("none") << false;
    QTest::newRow("setting names a missing file") << QStringLiteral("missing") << false;
    QTest::newRow("setting names a file that is not PEM") << QStringLiteral("garbage") << false;
}

void TestAppTls::feedsOverTls()
{
    QFETCH(QString, certificates);
    QFETCH(bool, readingsShown);
    SKIP_IF_NO_TLS_SERVER();

    InitVetrnikResources();
    ScratchFolder scratch;
    StandinServer server;
    QVERIFY(server.start(0, 0));
    QVERIFY(!server.httpsUrl().isEmpty());

    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    {
        // The inner block ends this object's life before the application opens the same file, so
        // the values are written by then and two objects never hold the file at once.
        Settings s(ini);
        // The data server (feeds, records, version, summer time) only over TLS.
        QVERIFY(s.setServerHost(Server::Data, server.httpsUrl().toString()));
        // The other hosts stay on plain HTTP, so a row's outcome depends on the data host's
        // certificate alone.
        for (Server other : {Server::Chmu, Server::MapPortal, Server::ForecastService})
            QVERIFY(s.setServerHost(other, server.httpUrl().toString()));
        // Stays empty for "none", and the setting is then not written.
        QString pem;
        if (certificates == QLatin1String("ca")) {
            pem = server.caCertificateFile();
        } else if (certificates == QLatin1String("missing")) {
            pem = scratch.file(QStringLiteral("nowhere.pem"));
        } else if (certificates == QLatin1String("garbage")) {
            pem = scratch.file(QStringLiteral("garbage.pem"));
            QFile f(pem);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n");
        }
        if (!pem.isEmpty())
            QVERIFY(s.setExtraCertificatesFile(pem));
    }

    VetrnikApp app(ini);
    // The spy exists before start(), so a signal sent from within start() is counted. wait() sees
    // just later ones and would time out in that case, hence the check of count().
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(60000) || started.count() == 1);

    const MainWindow::Controls& c = app.mainWindow()->controls();
    // The expected text goes through the application's own parser and formatter.
    const QString line = QString::fromLatin1(standin::FeedLine(0, kMoment)).trimmed();
    const FeedReading served = ParseFeedLine(line, 0).reading;
    const QString expected = FormatFixed(served.temperature.value, 5, 1);
    const QStringList log = server.requestLog();
    if (readingsShown) {
        QCOMPARE(c.temperatureLabel->text(), expected);
        QVERIFY(!c.commErrorPicture->isVisible());
        QVERIFY(log.contains(QStringLiteral("/realtime.txt")));
    } else {
        // The handshake is refused: no request reaches the server, the error image shows and the
        // readings keep their placeholders.
        QVERIFY(!log.contains(QStringLiteral("/realtime.txt")));
        QVERIFY(c.commErrorPicture->isVisible());
        QVERIFY(c.temperatureLabel->text() != expected);
    }
    app.shutdown();
}

VETRNIK_TEST_MAIN(TestAppTls)
#include "test_app_tls.moc"
