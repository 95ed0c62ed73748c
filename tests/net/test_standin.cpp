// The stand-in servers, started in-process on ephemeral loopback ports and fetched with a plain
// QNetworkAccessManager: the generated content (feeds, records, time-dependent pictures), the
// faults as a client sees them, the TLS certificate and the handling of bad requests.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

#include "core/clock.h"
#include "core/stations.h"
#include "core/windows1250.h"
#include "gifwriter.h"
#include "observations/feed.h"
#include "standinserver.h"
#include "testsupport.h"
#include "testmain.h"

namespace {

struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    qint64 contentLength = -1;
    QByteArray location;
};

// A moment on the wall clock of Prague, where the served content is judged, whatever the machine's
// own time zone.
QDateTime Prague(int y, int mo, int d, int h, int mi, int s = 0)
{
    static const QTimeZone prague("Europe/Prague");
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), prague);
}

double Magnus(double t, double rh)
{
    const double g = std::log(rh / 100.0) + 17.62 * t / (243.12 + t);
    return 243.12 * g / (17.62 - g);
}

} // namespace

class TestStandin : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<StandinServer> server;
    std::unique_ptr<QNetworkAccessManager> nam;

    Fetched fetch(const QUrl& url, const QByteArray& method = "GET",
                  QNetworkRequest::RedirectPolicy redirects = QNetworkRequest::NoLessSafeRedirectPolicy,
                  const QList<QSslCertificate>& trust = {})
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setTransferTimeout(30000);
        if (!trust.isEmpty()) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(trust);
            request.setSslConfiguration(config);
        }
        QNetworkReply* reply = method == "HEAD" ? nam->head(request) : nam->get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        Fetched out;
        if (!finished.wait(30000)) {
            reply->abort();
            out.error = QNetworkReply::TimeoutError;
        } else {
            out.error = reply->error();
        }
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        out.contentType = reply->rawHeader("Content-Type");
        const QByteArray length = reply->rawHeader("Content-Length");
        out.contentLength = length.isEmpty() ? -1 : length.toLongLong();
        out.location = reply->rawHeader("Location");
        reply->deleteLater();
        return out;
    }

    Fetched get(const QString& path) { return fetch(QUrl(server->httpUrl().toString() + path)); }

    // Sends raw bytes and collects everything the server writes until it closes.
    QByteArray rawExchange(const QByteArray& bytes)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server->httpUrl().port()));
        if (!socket.waitForConnected(10000))
            return "not connected";
        socket.write(bytes);
        QByteArray got;
        QObject::connect(&socket, &QIODevice::readyRead, &socket, [&] { got += socket.readAll(); });
        QSignalSpy closed(&socket, &QAbstractSocket::disconnected);
        if (!closed.wait(20000))
            return "still open";
        got += socket.readAll();
        return got;
    }

  private slots:
    void initTestCase()
    {
        server = std::make_unique<StandinServer>();
        QVERIFY(server->start(0, 0));
        QCOMPARE(server->httpUrl().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(server->httpUrl().port() > 0);
        QVERIFY(server->httpsUrl().port() > 0);
        QVERIFY(QFile::exists(server->caCertificateFile()));
        nam = std::make_unique<QNetworkAccessManager>();
    }

    void cleanupTestCase()
    {
        nam.reset();
        server.reset();
        Clock::reset();
    }

    void init()
    {
        server->clearFaults();
        server->setGlobalDelay(0);
        server->clearLog();
        server->clearSummerTimeText();
        server->setVersionText(QStringLiteral("3,00"));
        for (int i = 0; i < StationCount; ++i)
            server->setStationStale(i, false);
    }

    // ---- station feeds ----

    void feedParses_data()
    {
        QTest::addColumn<int>("station");
        QTest::addColumn<QDateTime>("moment");
        const QList<QPair<const char*, QDateTime>> moments = {
            {"winter odd minute", Prague(2024, 1, 17, 7, 5, 12)},
            {"winter even minute", Prague(2024, 1, 17, 14, 42, 0)},
            {"just after midnight", Prague(2024, 3, 5, 0, 0, 30)},
            {"last second of day", Prague(2024, 3, 5, 23, 59, 59)},
            {"summer afternoon", Prague(2024, 7, 20, 15, 1, 7)},
            {"day summer time begins", Prague(2024, 3, 31, 10, 15, 0)},
            {"day summer time ends", Prague(2024, 10, 27, 1, 30, 0)},
        };
        for (int i = 0; i < StationCount; ++i) {
            for (const auto& m : moments)
                QTest::addRow("station %d, %s", i, m.first) << i << m.second;
        }
    }

    void feedParses()
    {
        QFETCH(int, station);
        QFETCH(QDateTime, moment);
        Clock::setFixed(moment);
        const Fetched f = get(QLatin1Char('/') + Station(station).feedFile);
        QCOMPARE(f.error, QNetworkReply::NoError);
        QCOMPARE(f.status, 200);
        QVERIFY(f.body.endsWith("\r\n"));
        QCOMPARE(int(f.body.count('\n')), 1); // exactly one line

        const QString line = QString::fromLatin1(f.body.chopped(2));
        const FeedParseResult parsed = ParseFeedLine(line, station);
        QCOMPARE(parsed.status, FeedParseStatus::Ok);
        const FeedReading& r = parsed.reading;
        QCOMPARE(r.date, moment.toString(QStringLiteral("dd/MM/yy")));
        QCOMPARE(r.time, moment.toString(QStringLiteral("HH:mm:ss")));
        QVERIFY(std::abs(r.timeOfDay - moment.time().msecsSinceStartOfDay() / 86400000.0) < 1e-6);

        // The numbers tell one consistent story.
        QVERIFY(r.humidity.value >= 1 && r.humidity.value <= 100);
        QVERIFY(std::abs(r.dewPoint.value - Magnus(r.temperature.value, r.humidity.value)) <= 0.15);
        QVERIFY(r.minTemperature.value <= r.temperature.value);
        QVERIFY(r.temperature.value <= r.maxTemperature.value);
        QVERIFY(r.minTemperature.value <= r.averageTemperature.value);
        QVERIFY(r.averageTemperature.value <= r.maxTemperature.value);
        QVERIFY(r.pressure.value > 960 && r.pressure.value < 1060);
        QVERIFY(std::abs(r.pressureTrend.value) < 10);
        QVERIFY(r.pressureTrend.text.startsWith(u'+') || r.pressureTrend.text.startsWith(u'-'));
        QVERIFY(r.minTemperatureTime <= moment.toString(QStringLiteral("HH:mm")));
        QVERIFY(r.maxTemperatureTime <= moment.toString(QStringLiteral("HH:mm")));
        if (station == 0) {
            QVERIFY(r.windSpeed.present && r.maxGust.present && r.rainToday.present);
            QVERIFY(r.maxGust.value >= r.windSpeed.value);
            QVERIFY(r.rainToday.value >= 0 && r.rainRate.value >= 0);
            QVERIFY(r.indoorTemperature.value > 15 && r.indoorTemperature.value < 28);
        }

        // Station 2 writes the extra space in odd minutes; no other station ever does.
        const bool extraSpace = station == 2 && moment.time().minute() % 2 == 1;
        QCOMPARE(line.contains(moment.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ")),
                 extraSpace);
        QCOMPARE(int(line.split(u' ').size()), extraSpace ? 60 : 59);
        if (extraSpace) // the same line without the station-2 tolerance does not parse
            QVERIFY(ParseFeedLine(line, 0).status != FeedParseStatus::Ok);
    }

    void feedDriftsWithTheClock()
    {
        // Half a day later the temperature is not the same at every station: the feed is not a constant.
        int changed = 0;
        for (int i = 0; i < StationCount; ++i) {
            Clock::setFixed(Prague(2024, 4, 10, 5, 0));
            const FeedReading early =
                ParseFeedLine(QString::fromLatin1(get(QLatin1Char('/') + Station(i).feedFile).body.trimmed()),
                              i)
                    .reading;
            Clock::setFixed(Prague(2024, 4, 10, 15, 0));
            const FeedReading late =
                ParseFeedLine(QString::fromLatin1(get(QLatin1Char('/') + Station(i).feedFile).body.trimmed()),
                              i)
                    .reading;
            // The daily curve: colder at 5:00 than at 15:00.
            QVERIFY2(late.temperature.value > early.temperature.value, qPrintable(QString::number(i)));
            changed += late.pressure.value != early.pressure.value;
        }
        QVERIFY(changed > 0);
    }

    void staleStation_data()
    {
        QTest::addColumn<int>("staleStation");
        for (int i = 0; i < StationCount; ++i)
            QTest::addRow("station %d", i) << i;
    }

    void staleStation()
    {
        QFETCH(int, staleStation);
        const QDateTime now = Prague(2024, 5, 2, 13, 20, 0);
        Clock::setFixed(now);
        server->setStationStale(staleStation, true);
        for (int i = 0; i < StationCount; ++i) {
            const Fetched f = get(QLatin1Char('/') + Station(i).feedFile);
            const FeedParseResult parsed = ParseFeedLine(QString::fromLatin1(f.body.trimmed()), i);
            QCOMPARE(parsed.status, FeedParseStatus::Ok);
            const QDateTime expected = i == staleStation ? now.addSecs(-7200) : now;
            QCOMPARE(parsed.reading.time, expected.toString(QStringLiteral("HH:mm:ss")));
        }
    }

    // ---- records, summer time, version ----

    void records_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("1 January (key inside 11.1., 21.1., 31.1.)") << QDate(2025, 1, 1);
        QTest::newRow("5 March (key inside 15.3., 25.3.)") << QDate(2025, 3, 5);
        QTest::newRow("29 February") << QDate(2028, 2, 29);
        QTest::newRow("1 December") << QDate(2025, 12, 1);
        QTest::newRow("31 December") << QDate(2025, 12, 31);
    }

    void records()
    {
        QFETCH(QDate, today);
        Clock::setFixed(Prague(today.year(), today.month(), today.day(), 10, 0));
        const Fetched f = get(QStringLiteral("/meteo/ZH/rekordy.txt"));
        QCOMPARE(f.status, 200);
        QVERIFY(f.contentType.toLower().contains("windows-1250"));
        // Windows-1250, not UTF-8: "á" is the single byte 0xE1, "ř" 0xF8.
        QVERIFY(f.body.contains("mr\xE1z"));
        QVERIFY(!QStringDecoder(QStringDecoder::Utf8).decode(f.body).operator QString().contains(u"mráz"));
        QStringDecoder decoder("Windows-1250");
        // A Qt without ICU (Windows) has no such codec: the widget's own table reads it there.
        const QString text = decoder.isValid() ? QString(decoder.decode(f.body)) : DecodeWindows1250(f.body);
        QVERIFY(!decoder.hasError());
        QVERIFY(text.contains(u"mráz"));

        const QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(int(rows.size()), 366); // every calendar day once, in calendar order
        QVERIFY(rows.first().startsWith(QStringLiteral("1.1.\t")));
        QVERIFY(rows.last().startsWith(QStringLiteral("31.12.\t")));

        // The widget takes the first row that contains the day's key anywhere: that must be today's.
        const QString key = QStringLiteral("%1.%2.").arg(today.day()).arg(today.month());
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const QString& r) { return r.contains(key); });
        QVERIFY(row != rows.end());
        QVERIFY2(row->startsWith(key + u'\t'), qPrintable(*row));
        const QStringList columns = row->split(u'\t');
        QVERIFY(columns.size() >= 5);
        bool minOk = false, maxOk = false;
        const double low = columns[1].toDouble(&minOk);
        const double high = columns[3].toDouble(&maxOk);
        QVERIFY(minOk && maxOk);
        QVERIFY(low < high);
        QVERIFY(!columns[2].isEmpty() && !columns[4].isEmpty()); // each note names at least a year
    }

    void summerTime_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("January") << Prague(2025, 1, 15, 12, 0) << QByteArray("0");
        QTest::newRow("July") << Prague(2025, 7, 15, 12, 0) << QByteArray("1");
        QTest::newRow("day before the change to summer time")
            << Prague(2025, 3, 29, 12, 0) << QByteArray("0");
        QTest::newRow("day of the change to summer time, after it")
            << Prague(2025, 3, 30, 12, 0) << QByteArray("1");
        QTest::newRow("day of the change back, after it") << Prague(2025, 10, 26, 12, 0) << QByteArray("0");
    }

    void summerTime()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QByteArray, expected);
        Clock::setFixed(moment);
        const Fetched f = get(QStringLiteral("/download/Letnicas.txt"));
        QCOMPARE(f.status, 200);
        QCOMPARE(f.body.trimmed(), expected);
    }

    void contentKnobs()
    {
        Clock::setFixed(Prague(2025, 1, 15, 12, 0));
        QCOMPARE(get(QStringLiteral("/verze/Vetrnik.txt")).body.split('\r').first(), QByteArray("3,00"));
        server->setVersionText(QStringLiteral("3,01"));
        server->setSummerTimeText(" \r\n-1 and more\r\n");
        QCOMPARE(get(QStringLiteral("/verze/Vetrnik.txt")).body.split('\r').first(), QByteArray("3,01"));
        QCOMPARE(get(QStringLiteral("/download/Letnicas.txt")).body, QByteArray(" \r\n-1 and more\r\n"));
        // An overridden summer offset of -1 moves the publishing of the ALADIN runs as the widget sees
        // it: local 11:30 is 11:30 UTC, so the 06 run (public from 10:00 UTC) is there.
        Clock::setFixed(Prague(2025, 1, 15, 11, 30));
        QCOMPARE(get(QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/"
                                    "2025011506/483.png"))
                     .status,
                 200);
        server->setSummerTimeText("0\r\n");
        Clock::setFixed(Prague(2025, 1, 15, 10, 30)); // 9:30 UTC
        QCOMPARE(get(QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/"
                                    "2025011506/483.png"))
                     .status,
                 404);
    }

    // ---- time-dependent pictures ----

    void temperatureMap_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::newRow("9:36, full hour") << Prague(2025, 6, 1, 9, 36) << "t0900" << 200;
        QTest::newRow("9:36, half-hour map already made") << Prague(2025, 6, 1, 9, 36) << "t0930" << 200;
        QTest::newRow("9:30 exactly, half hour") << Prague(2025, 6, 1, 9, 30) << "t0930" << 200;
        QTest::newRow("9:29, half hour not yet") << Prague(2025, 6, 1, 9, 29, 59) << "t0930" << 404;
        QTest::newRow("9:36, earlier slot") << Prague(2025, 6, 1, 9, 36) << "t0830" << 200;
        QTest::newRow("9:36, later hour") << Prague(2025, 6, 1, 9, 36) << "t1000" << 404;
        QTest::newRow("0:05, midnight slot") << Prague(2025, 6, 1, 0, 5) << "t0000" << 200;
        QTest::newRow("23:59, last slot") << Prague(2025, 6, 1, 23, 59) << "t2330" << 200;
        QTest::newRow("no such slot minute") << Prague(2025, 6, 1, 23, 59) << "t0915" << 404;
        QTest::newRow("no such hour") << Prague(2025, 6, 1, 23, 59) << "t2400" << 404;
    }

    void temperatureMap()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QFETCH(int, status);
        Clock::setFixed(now);
        const Fetched f =
            get(QStringLiteral("/data/teplotni_mapy_cz_actual/") + name + QStringLiteral(".png"));
        QCOMPARE(f.status, status);
        if (status == 200) {
            QCOMPARE(f.contentType, QByteArray("image/png"));
            QImage image;
            QVERIFY(image.loadFromData(f.body, "PNG"));
            QVERIFY(image.width() >= 400 && image.height() >= 250);
        } else {
            QCOMPARE(f.error, QNetworkReply::ContentNotFoundError);
        }
    }

    void aladin_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("status");
        // Winter: UTC = local - 1; a run is public 4 hours after it started.
        QTest::newRow("14:20 winter, run 06") << Prague(2020, 3, 5, 14, 20) << "2020030506" << 483 << 200;
        QTest::newRow("14:20 winter, run 12 not yet")
            << Prague(2020, 3, 5, 14, 20) << "2020030512" << 483 << 404;
        QTest::newRow("11:00 winter, run 06 just public")
            << Prague(2020, 3, 5, 11, 0) << "2020030506" << 299 << 200;
        QTest::newRow("10:59 winter, run 06 not yet")
            << Prague(2020, 3, 5, 10, 59) << "2020030506" << 299 << 404;
        QTest::newRow("0:30 winter, yesterday's 18")
            << Prague(2020, 3, 5, 0, 30) << "2020030418" << 22 << 200;
        QTest::newRow("0:30 winter, today's 00 not yet")
            << Prague(2020, 3, 5, 0, 30) << "2020030500" << 22 << 404;
        // Summer: UTC = local - 2.
        QTest::newRow("14:20 summer, run 06") << Prague(2020, 7, 5, 14, 20) << "2020070506" << 515 << 200;
        QTest::newRow("11:59 summer, run 06 not yet")
            << Prague(2020, 7, 5, 11, 59) << "2020070506" << 515 << 404;
        QTest::newRow("unknown location") << Prague(2020, 3, 5, 14, 20) << "2020030506" << 999 << 404;
        QTest::newRow("tomorrow") << Prague(2020, 3, 5, 14, 20) << "2020030600" << 483 << 404;
        QTest::newRow("not a run hour") << Prague(2020, 3, 5, 14, 20) << "2020030503" << 483 << 404;
        QTest::newRow("no such date") << Prague(2020, 3, 5, 14, 20) << "2020023106" << 483 << 404;
    }

    void aladin()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, run);
        QFETCH(int, id);
        QFETCH(int, status);
        Clock::setFixed(now);
        server->setSummerTimeText(now.date().month() == 7 ? "1\r\n" : "0\r\n");
        const Fetched f =
            get(QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/%1/"
                               "%2.png")
                    .arg(run)
                    .arg(id));
        QCOMPARE(f.status, status);
        if (status == 200) {
            QImage image;
            QVERIFY(image.loadFromData(f.body, "PNG"));
            QVERIFY(image.height() > image.width()); // a tall meteogram
        }
    }

    void animations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("radar") << "/files/portal/docs/meteo/rad/mobile/ra6_30min.gif";
        QTest::newRow("satellite") << "/files/portal/docs/meteo/sat/mobile/msg2a6.gif";
    }

    void animations()
    {
        QFETCH(QString, path);
        Clock::setFixed(Prague(2025, 8, 14, 16, 47));
        Fetched f = get(path);
        QCOMPARE(f.status, 200);
        QCOMPARE(f.contentType, QByteArray("image/gif"));
        QVERIFY(f.body.startsWith("GIF89a"));
        QBuffer buffer;
        buffer.setData(f.body);
        QImageReader reader(&buffer, "gif");
        QVERIFY(reader.supportsAnimation());
        QVERIFY(reader.imageCount() > 1);
        QList<QImage> frames;
        QImage frame;
        while (reader.read(&frame))
            frames << frame.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(int(frames.size()), reader.imageCount());
        QVERIFY(frames.first().width() >= 160 && frames.first().height() >= 120);
        QVERIFY(frames.first() != frames.last()); // something moves
        QCOMPARE(reader.loopCount(), -1);         // loops forever
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("minimumSize");
        QTest::newRow("day temperature ZH") << "/ZHteplota.png" << QSize(600, 400);
        QTest::newRow("week temperature ZH") << "/tZHteplota.png" << QSize(600, 400);
        QTest::newRow("day humidity D") << "/Dvlhkost.png" << QSize(600, 400);
        QTest::newRow("year precipitation R") << "/rRsrazky.png" << QSize(600, 400);
        QTest::newRow("month pressure OV") << "/mOVtlak.png" << QSize(600, 400);
        QTest::newRow("no station code") << "/tlak.png" << QSize(600, 400);
        QTest::newRow("meteogram Radoměř")
            << "/place/Czech_Republic/South_Bohemia/Radom%C4%9B%C5%99/meteogram.png" << QSize(600, 200);
        QTest::newRow("meteogram Zdarná Hora")
            << "/place/Czech_Republic/South_Bohemia/Zdarn%C3%A1_Hora/meteogram.png" << QSize(600, 200);
        QTest::newRow("meteogram Dubina")
            << "/place/Czech_Republic/South_Bohemia/Dubina~2640981/meteogram.png" << QSize(600, 200);
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, minimumSize);
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        const Fetched f = fetch(QUrl::fromEncoded(server->httpUrl().toEncoded() + path.toUtf8()));
        QCOMPARE(f.status, 200);
        QCOMPARE(f.contentType, QByteArray("image/png"));
        QImage image;
        QVERIFY(image.loadFromData(f.body, "PNG"));
        QVERIFY(image.width() >= minimumSize.width() && image.height() >= minimumSize.height());
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("bulletin") << "/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml" << 200
                                  << QByteArray("application/xml");
        QTest::newRow("radar page") << "/files/portal/docs/meteo/rad/data_jsradview.html" << 200
                                    << QByteArray("text/html");
        QTest::newRow("warnings page")
            << "/files/portal/docs/meteo/om/vystrahy/index.html" << 200 << QByteArray("text/html");
        QTest::newRow("aladin page") << "/files/portal/docs/meteo/ov/aladin/results/ala.html" << 200
                                     << QByteArray("text/html");
        QTest::newRow("map page") << "/aktualni-pocasi/?tab=teplota&map=teplotni-mapa" << 200
                                  << QByteArray("text/html");
        QTest::newRow("hour by hour")
            << "/place/Czech_Republic/South_Bohemia/Ol%C5%A1ov%C3%A1_Ves/hour_by_hour.html" << 200
            << QByteArray("text/html");
        QTest::newRow("download page") << "/apky.htm" << 200 << QByteArray("text/html");
        QTest::newRow("explanations") << "/vysvetlivky.htm" << 200 << QByteArray("text/html");
        for (int i = 0; i < StationCount; ++i)
            QTest::addRow("station page %d", i)
                << QLatin1Char('/') + Station(i).webPage << 200 << QByteArray("text/html");
        QTest::newRow("unknown place")
            << "/place/Czech_Republic/South_Bohemia/Praha/meteogram.png" << 404 << QByteArray("text/html");
        QTest::newRow("place without accents")
            << "/place/Czech_Republic/South_Bohemia/Radomer/meteogram.png" << 404 << QByteArray("text/html");
        QTest::newRow("unknown graph quantity") << "/ZHvitr.png" << 404 << QByteArray("text/html");
        QTest::newRow("unknown feed") << "/realtx.txt" << 404 << QByteArray("text/html");
        QTest::newRow("root") << "/" << 404 << QByteArray("text/html");
    }

    void paths()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        const Fetched f = fetch(QUrl::fromEncoded(server->httpUrl().toEncoded() + path.toUtf8()));
        QCOMPARE(f.status, status);
        QVERIFY2(f.contentType.startsWith(type), f.contentType.constData());
        QVERIFY(!f.body.isEmpty());
        if (type == "text/html")
            QVERIFY(f.body.contains("<html"));
    }

    void requestLogDecodesPaths()
    {
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        get(QStringLiteral("/realtime.txt"));
        fetch(QUrl::fromEncoded(server->httpUrl().toEncoded() +
                                "/place/Czech_Republic/South_Bohemia/Radom%C4%9B%C5%99/meteogram.png"));
        get(QStringLiteral("/aktualni-pocasi/?tab=teplota&map=teplotni-mapa"));
        const QStringList expected = {
            QStringLiteral("/realtime.txt"),
            QStringLiteral("/place/Czech_Republic/South_Bohemia/Radoměř/meteogram.png"),
            QStringLiteral("/aktualni-pocasi/?tab=teplota&map=teplotni-mapa")};
        QCOMPARE(server->requestLog(), expected);
        server->clearLog();
        QVERIFY(server->requestLog().isEmpty());
    }

    // ---- faults ----

    void statusFaults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expectedError");
        QTest::newRow("404") << 404 << int(QNetworkReply::ContentNotFoundError);
        QTest::newRow("500") << 500 << int(QNetworkReply::InternalServerError);
        QTest::newRow("503") << 503 << int(QNetworkReply::ServiceUnavailableError);
        QTest::newRow("403") << 403 << int(QNetworkReply::ContentAccessDenied);
    }

    void statusFaults()
    {
        QFETCH(int, status);
        QFETCH(int, expectedError);
        StandinFault fault;
        fault.kind = StandinFault::Kind::Status;
        fault.status = status;
        server->setFault(QStringLiteral("/realtov.txt"), fault);
        const Fetched f = get(QStringLiteral("/realtov.txt"));
        QCOMPARE(f.status, status);
        QCOMPARE(int(f.error), expectedError);
        QCOMPARE(get(QStringLiteral("/realtime.txt")).status, 200); // other paths are untouched
        server->clearFaults();
        QCOMPARE(get(QStringLiteral("/realtov.txt")).status, 200);
    }

    void redirectFaults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("tls");
        QTest::newRow("301") << 301 << false;
        QTest::newRow("302") << 302 << false;
        QTest::newRow("302 over TLS") << 302 << true;
    }

    void redirectFaults()
    {
        QFETCH(int, status);
        QFETCH(bool, tls);
        if (tls)
            SKIP_IF_NO_TLS_SERVER();
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        StandinFault fault;
        fault.kind = StandinFault::Kind::Status;
        fault.status = status;
        server->setFault(QStringLiteral("/realtd.txt"), fault);
        const QUrl base = tls ? server->httpsUrl() : server->httpUrl();
        QFile caFile(server->caCertificateFile());
        QVERIFY(caFile.open(QIODevice::ReadOnly));
        const QList<QSslCertificate> ca = QSslCertificate::fromData(caFile.readAll());
        const QUrl url(base.toString() + QStringLiteral("/realtd.txt"));

        // Not followed: the status and a Location to the same path on the same server.
        const Fetched manual = fetch(url, "GET", QNetworkRequest::ManualRedirectPolicy, ca);
        QCOMPARE(manual.status, status);
        QCOMPARE(QUrl(QString::fromLatin1(manual.location)),
                 QUrl(base.toString() + QStringLiteral("/realtd.txt?moved=1")));

        // Followed: the client ends at the content.
        server->clearLog();
        const Fetched followed = fetch(url, "GET", QNetworkRequest::NoLessSafeRedirectPolicy, ca);
        QCOMPARE(followed.error, QNetworkReply::NoError);
        QCOMPARE(followed.status, 200);
        QCOMPARE(ParseFeedLine(QString::fromLatin1(followed.body.trimmed()), 2).status, FeedParseStatus::Ok);
        // Joined, so that a failure shows the requests themselves.
        QCOMPARE(server->requestLog().join(u' '), QStringLiteral("/realtd.txt /realtd.txt?moved=1"));
    }

    void bodyFaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("tls");
        for (bool tls : {false, true}) {
            const char* over = tls ? " over TLS" : "";
            QTest::addRow("drop%s", over) << int(StandinFault::Kind::Drop) << tls;
            QTest::addRow("empty%s", over) << int(StandinFault::Kind::Empty) << tls;
            QTest::addRow("truncated%s", over) << int(StandinFault::Kind::Truncated) << tls;
            QTest::addRow("garbage%s", over) << int(StandinFault::Kind::Garbage) << tls;
            QTest::addRow("oversized%s", over) << int(StandinFault::Kind::Oversized) << tls;
        }
    }

    void bodyFaults()
    {
        QFETCH(int, kind);
        QFETCH(bool, tls);
        if (tls)
            SKIP_IF_NO_TLS_SERVER();
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        const QString path = QStringLiteral("/meteo/ZH/rekordy.txt");
        QFile caFile(server->caCertificateFile());
        QVERIFY(caFile.open(QIODevice::ReadOnly));
        const QList<QSslCertificate> ca = QSslCertificate::fromData(caFile.readAll());
        const QUrl url((tls ? server->httpsUrl() : server->httpUrl()).toString() + path);
        const QByteArray normal = fetch(url, "GET", QNetworkRequest::NoLessSafeRedirectPolicy, ca).body;
        QVERIFY(normal.size() > 1000);

        StandinFault fault;
        fault.kind = static_cast<StandinFault::Kind>(kind);
        fault.oversizedBytes = 3 * 1024 * 1024 + 17;
        server->setFault(path, fault);
        const Fetched f = fetch(url, "GET", QNetworkRequest::NoLessSafeRedirectPolicy, ca);
        switch (fault.kind) {
        case StandinFault::Kind::Drop:
            QVERIFY(f.error != QNetworkReply::NoError);
            QCOMPARE(f.status, 0); // no answer at all
            QVERIFY(f.body.isEmpty());
            break;
        case StandinFault::Kind::Empty:
            QCOMPARE(f.error, QNetworkReply::NoError);
            QCOMPARE(f.status, 200);
            QCOMPARE(f.contentLength, qint64(0));
            QVERIFY(f.body.isEmpty());
            break;
        case StandinFault::Kind::Truncated:
            // The header promises the whole body; the connection ends before it.
            QCOMPARE(f.status, 200);
            QCOMPARE(f.contentLength, qint64(normal.size()));
            QVERIFY(f.error != QNetworkReply::NoError);
            QVERIFY(f.body.size() < normal.size());
            QVERIFY(normal.startsWith(f.body));
            break;
        case StandinFault::Kind::Garbage:
            QCOMPARE(f.error, QNetworkReply::NoError);
            QCOMPARE(f.status, 200);
            QCOMPARE(qint64(f.body.size()), qint64(normal.size()));
            QVERIFY(f.body != normal);
            QVERIFY(!f.body.startsWith("1.1.\t"));
            break;
        case StandinFault::Kind::Oversized:
            QCOMPARE(f.error, QNetworkReply::NoError);
            QCOMPARE(f.status, 200);
            QCOMPARE(f.contentLength, fault.oversizedBytes);
            QCOMPARE(qint64(f.body.size()), fault.oversizedBytes);
            break;
        default:
            QFAIL("unexpected kind");
        }
        server->clearFaults();
        QCOMPARE(fetch(url, "GET", QNetworkRequest::NoLessSafeRedirectPolicy, ca).body, normal);
    }

    void oversizedClientCanHangUp()
    {
        // A client that refuses a huge body and closes must not disturb the server.
        StandinFault fault;
        fault.kind = StandinFault::Kind::Oversized;
        fault.oversizedBytes = 1LL << 40; // a terabyte: only streaming can serve this
        server->setFault(QStringLiteral("/realtime.txt"), fault);
        QNetworkRequest request(QUrl(server->httpUrl().toString() + QStringLiteral("/realtime.txt")));
        QNetworkReply* reply = nam->get(request);
        qint64 received = 0;
        connect(reply, &QIODevice::readyRead, reply, [&] {
            received += reply->readAll().size();
            if (received > 2 * 1024 * 1024)
                reply->abort();
        });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(reply->rawHeader("Content-Length"), QByteArray::number(1LL << 40));
        QVERIFY(received > 2 * 1024 * 1024);
        reply->deleteLater();
        server->clearFaults();
        QCOMPARE(get(QStringLiteral("/realtime.txt")).status, 200);
    }

    void delaysDoNotBlockOtherRequests_data()
    {
        QTest::addColumn<int>("globalDelay");
        QTest::newRow("path delay") << 0;
        QTest::newRow("global delay on top of a path delay") << 300;
    }

    void delaysDoNotBlockOtherRequests()
    {
        QFETCH(int, globalDelay);
        // A request held for a minute does not hold up the next one: delays wait on timers, not in
        // the server's only thread. The next one still arrives, after the global delay if there is one.
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        StandinFault held;
        held.delayMs = 60000;
        server->setFault(QStringLiteral("/realtr.txt"), held);
        server->setGlobalDelay(globalDelay);
        QNetworkReply* slow = nam->get(QNetworkRequest(QUrl(server->httpUrl().toString() + "/realtr.txt")));
        QTRY_COMPARE_WITH_TIMEOUT(int(server->requestLog().size()), 1, 10000);
        QNetworkReply* fast = nam->get(QNetworkRequest(QUrl(server->httpUrl().toString() + "/realtj.txt")));
        QTRY_VERIFY_WITH_TIMEOUT(fast->isFinished(), 20000);
        QCOMPARE(fast->error(), QNetworkReply::NoError);
        QCOMPARE(ParseFeedLine(QString::fromLatin1(fast->readAll().trimmed()), 4).status,
                 FeedParseStatus::Ok);
        QVERIFY(!slow->isFinished());
        slow->abort();
        slow->deleteLater();
        fast->deleteLater();
    }

    // ---- TLS ----

    void tls_data()
    {
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("expectedError");
        QTest::newRow("without the CA")
            << false << "127.0.0.1" << int(QNetworkReply::SslHandshakeFailedError);
        QTest::newRow("with the CA, 127.0.0.1") << true << "127.0.0.1" << int(QNetworkReply::NoError);
        QTest::newRow("with the CA, localhost") << true << "localhost" << int(QNetworkReply::NoError);
    }

    void tls()
    {
        QFETCH(bool, trustCa);
        QFETCH(QString, host);
        QFETCH(int, expectedError);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        SKIP_IF_NO_TLS_SERVER();
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        QList<QSslCertificate> ca;
        if (trustCa) {
            QFile file(server->caCertificateFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ca = QSslCertificate::fromData(file.readAll());
            QCOMPARE(int(ca.size()), 1);
        }
        // A fresh client: no connection or TLS session kept from a request that trusted the CA.
        nam = std::make_unique<QNetworkAccessManager>();
        QUrl url = server->httpsUrl();
        url.setHost(host);
        url.setPath(QStringLiteral("/realtime.txt"));
        const Fetched f = fetch(url, "GET", QNetworkRequest::NoLessSafeRedirectPolicy, ca);
        QCOMPARE(int(f.error), expectedError);
        if (expectedError == QNetworkReply::NoError)
            QCOMPARE(ParseFeedLine(QString::fromLatin1(f.body.trimmed()), 0).status, FeedParseStatus::Ok);
        else
            QVERIFY(f.body.isEmpty());
    }

    // ---- hostile modes ----

    void markupInEveryTextField_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("feed") << QLatin1Char('/') + Station(1).feedFile;
        QTest::newRow("version file") << QStringLiteral("/verze/Vetrnik.txt");
        QTest::newRow("records") << QStringLiteral("/meteo/ZH/rekordy.txt");
        QTest::newRow("bulletin") << QStringLiteral("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml");
    }

    void markupInEveryTextField()
    {
        QFETCH(QString, path);
        Clock::setFixed(Prague(2025, 7, 3, 14, 20));
        server->setBulletinVariant(QStringLiteral("two-areas"));
        const QByteArray normal = get(path).body;
        StandinFault fault;
        fault.kind = StandinFault::Kind::Html;
        server->setFault(path, fault);
        const Fetched hostile = get(path);
        server->setBulletinVariant(QString());
        QCOMPARE(hostile.status, 200);
        const QByteArray markup = "<img src=/dev/zero><b>x</b>";

        if (path.endsWith(QLatin1String(".xml"))) {
            // Every shown text carries the markup as text (escaped in the XML); the rest is as normal.
            auto texts = [](const QByteArray& xml) {
                QStringList out;
                const QStringList shown{"senderName",  "event",       "headline",
                                        "description", "instruction", "areaDesc"};
                QXmlStreamReader reader(xml);
                while (!reader.atEnd()) {
                    reader.readNext();
                    if (reader.isStartElement() && shown.contains(reader.name().toString()))
                        out.append(reader.readElementText());
                }
                return std::make_pair(out, !reader.hasError());
            };
            const auto [plain, plainOk] = texts(normal);
            const auto [marked, markedOk] = texts(hostile.body);
            QVERIFY(plainOk && markedOk);
            QVERIFY(plain.size() >= 6);
            QCOMPARE(marked.size(), plain.size());
            for (qsizetype i = 0; i < plain.size(); ++i)
                QCOMPARE(marked[i], QString::fromLatin1(markup) + plain[i]);
        } else if (path.endsWith(QLatin1String("rekordy.txt"))) {
            const QList<QByteArray> plainRows = normal.split('\n');
            const QList<QByteArray> markedRows = hostile.body.split('\n');
            QCOMPARE(markedRows.size(), plainRows.size());
            int notes = 0;
            for (qsizetype i = 0; i < plainRows.size(); ++i) {
                QList<QByteArray> fields = plainRows[i].split('\t');
                if (fields.size() >= 5) {
                    fields[2].prepend(markup);
                    fields[4].prepend(markup);
                    notes += 2;
                }
                QCOMPARE(markedRows[i], fields.join('\t'));
            }
            QVERIFY(notes >= 2 * 366);
        } else if (path.startsWith(QLatin1String("/verze/"))) {
            QCOMPARE(hostile.body, markup + normal);
        } else {
            // "dd/mm/yy hh:mm:ss rest": the date in bold, the picture before the time (its space a tab,
            // the feed's fields being separated by spaces), the rest unchanged.
            const QList<QByteArray> fields = normal.split(' ');
            QVERIFY(fields.size() > 10);
            QByteArray expected =
                "<b>" + fields[0] + "</b> " + QByteArray(markup).replace(' ', '\t') + fields[1];
            expected += normal.mid(fields[0].size() + 1 + fields[1].size());
            QCOMPARE(hostile.body, expected);
        }
    }

    void hostileStreams_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("endless headers") << int(StandinFault::Kind::EndlessHeaders);
        QTest::newRow("endless chunked body") << int(StandinFault::Kind::EndlessChunked);
        QTest::newRow("trickle") << int(StandinFault::Kind::Trickle);
    }

    void hostileStreams()
    {
        QFETCH(int, kind);
        const auto k = static_cast<StandinFault::Kind>(kind);
        StandinFault fault;
        fault.kind = k;
        const QString path = QStringLiteral("/verze/Vetrnik.txt");
        server->setFault(path, fault);

        // Reads as the server sends (it answers from this thread): 2 MiB of an endless stream, or
        // eight bytes of the trickled body, four more after the first four.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server->httpUrl().port()));
        QVERIFY(socket.waitForConnected(10000));
        socket.write("GET /verze/Vetrnik.txt HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray got;
        auto bodySize = [&] {
            const qsizetype end = got.indexOf("\r\n\r\n");
            return end < 0 ? qsizetype(0) : got.size() - end - 4;
        };
        qsizetype firstBody = 0; // the body when its first bytes had come
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                got += socket.readAll();
                if (firstBody == 0)
                    firstBody = bodySize();
                return k == StandinFault::Kind::Trickle ? bodySize() >= 8 : got.size() >= 2 * 1024 * 1024;
            }(),
            30000);
        QVERIFY(socket.state() == QAbstractSocket::ConnectedState); // never ends by itself
        QVERIFY(got.startsWith("HTTP/1.1 200 OK\r\n"));
        const qsizetype headEnd = got.indexOf("\r\n\r\n");
        if (k == StandinFault::Kind::EndlessHeaders) {
            QCOMPARE(headEnd, qsizetype(-1));
            QVERIFY(got.size() >= 2 * 1024 * 1024);
            const QList<QByteArray> lines = got.split('\n');
            for (qsizetype i = 2; i + 1 < lines.size(); ++i) // whole lines after the content type
                QVERIFY2(lines[i].startsWith("X-Standin-") && lines[i].endsWith('\r'),
                         lines[i].left(40).constData());
            return;
        }
        QVERIFY(headEnd > 0);
        const QByteArray head = got.left(headEnd);
        const QByteArray body = got.mid(headEnd + 4);
        QVERIFY(!head.contains("Content-Length"));
        if (k == StandinFault::Kind::EndlessChunked) {
            QVERIFY(head.contains("\r\nTransfer-Encoding: chunked"));
            QVERIFY(got.size() >= 2 * 1024 * 1024);
            // Whole chunks of 64 KiB, one after the other, and never the last (empty) one.
            qsizetype pos = 0;
            int chunks = 0;
            while (true) {
                const qsizetype eol = body.indexOf("\r\n", pos);
                if (eol < 0 || eol + 2 + 0x10000 + 2 > body.size())
                    break;
                QCOMPARE(body.mid(pos, eol - pos), QByteArray("10000"));
                QCOMPARE(body.mid(eol + 2 + 0x10000, 2), QByteArray("\r\n"));
                pos = eol + 2 + 0x10000 + 2;
                ++chunks;
            }
            QVERIFY(chunks >= 16);
        } else {
            // Four bytes of the content at once, more later: the body came in part, not whole, and is
            // the content's beginning.
            const QByteArray content("3,00\r\nVetrnik - meteostanice\r\n");
            QCOMPARE(firstBody, qsizetype(4));
            QVERIFY2(body.size() >= 8 && body.size() < content.size(), body.constData());
            QVERIFY(content.startsWith(body));
        }
    }

    void gifFrameBomb()
    {
        StandinFault fault;
        fault.kind = StandinFault::Kind::GifBomb;
        fault.gifFrames = 40;
        fault.gifScreen = 3000;
        const QString path = QStringLiteral("/files/portal/docs/meteo/rad/mobile/ra6_30min.gif");
        server->setFault(path, fault);
        Fetched f = get(path);
        QCOMPARE(f.status, 200);
        QCOMPARE(f.contentType, QByteArray("image/gif"));
        QVERIFY2(f.body.size() < 40 * 40 + 100,
                 qPrintable(QString::number(f.body.size()))); // small on the wire
        QBuffer buffer(&f.body);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer, "gif");
        QCOMPARE(reader.imageCount(), 40);
        // Every decoded frame is a picture of the whole logical screen: large to decode.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(reader.read().size(), QSize(3000, 3000));
    }

    // ---- requests the server refuses ----

    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answerStart"); // empty: closed without a word
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << QByteArray();
        // A TLS client hello where a request line should be; the length comes from the literal, which
        // holds NUL bytes.
        static constexpr char tlsHello[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n";
        QTest::newRow("binary") << QByteArray(tlsHello, sizeof tlsHello - 1) << QByteArray();
        QTest::newRow("relative target") << QByteArray("GET realtime.txt HTTP/1.1\r\n\r\n") << QByteArray();
        QTest::newRow("HTTP/2 line") << QByteArray("GET / HTTP/2\r\n\r\n") << QByteArray();
        QTest::newRow("header too large")
            << "GET /realtime.txt HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n"
            << QByteArray();
        QTest::newRow("POST") << QByteArray("POST /realtime.txt HTTP/1.1\r\nHost: x\r\n\r\n")
                              << QByteArray("HTTP/1.1 405 ");
        QTest::newRow("GET, bare line ends")
            << QByteArray("GET /realtime.txt HTTP/1.0\n\n") << QByteArray("HTTP/1.1 200 OK\r\n");
    }

    void badRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answerStart);
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        const QByteArray answer = rawExchange(request);
        if (answerStart.isEmpty())
            QCOMPARE(answer, QByteArray());
        else
            QVERIFY2(answer.startsWith(answerStart), answer.left(80).constData());
        QCOMPARE(get(QStringLiteral("/realtime.txt")).status, 200); // still serving
    }

    void headHasNoBody()
    {
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        const QByteArray answer =
            rawExchange("HEAD /meteo/ZH/rekordy.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(answer.endsWith("\r\n\r\n"));
        const qsizetype at = answer.indexOf("Content-Length: ");
        QVERIFY(at > 0);
        const qint64 declared = answer.mid(at + 16, answer.indexOf('\r', at) - at - 16).toLongLong();
        QCOMPARE(declared, qint64(get(QStringLiteral("/meteo/ZH/rekordy.txt")).body.size()));
    }

    // ---- the GIF encoder ----

    void gifRoundTrip_data()
    {
        QTest::addColumn<QList<QImage>>("frames");
        QTest::addColumn<bool>("exact");
        auto noise = [](QSize size, int colours, quint32 seed) {
            QRandomGenerator rng(seed);
            QImage img(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const int c = static_cast<int>(rng.bounded(colours));
                    img.setPixel(x, y, qRgb(c, (c * 7) & 0xff, 255 - c));
                }
            return img;
        };
        QImage flat(31, 17, QImage::Format_RGB32);
        flat.fill(qRgb(10, 20, 30));
        QTest::newRow("one flat frame") << QList<QImage>{flat} << true;
        QTest::newRow("two colours, long runs (codes widen to 12 bits)")
            << QList<QImage>{noise(QSize(400, 300), 2, 1), noise(QSize(400, 300), 2, 2)} << true;
        QTest::newRow("256 colours of noise (string table restarts)")
            << QList<QImage>{noise(QSize(300, 200), 256, 3), noise(QSize(300, 200), 256, 4)} << true;
        QImage rainbow(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                rainbow.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
        QTest::newRow("more than 256 colours (colour cube)")
            << QList<QImage>{rainbow, rainbow.mirrored()} << false;
    }

    void gifRoundTrip()
    {
        QFETCH(QList<QImage>, frames);
        QFETCH(bool, exact);
        const QByteArray gif = standin::EncodeGif(frames, 20);
        QBuffer buffer;
        buffer.setData(gif);
        QImageReader reader(&buffer, "gif");
        QList<QImage> decoded;
        QImage frame;
        while (reader.read(&frame))
            decoded << frame.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(decoded.size(), frames.size());
        for (qsizetype i = 0; i < frames.size(); ++i) {
            QCOMPARE(decoded[i].size(), frames[i].size());
            if (exact) {
                QCOMPARE(decoded[i], frames[i].convertToFormat(QImage::Format_RGB32));
            } else {
                for (int y = 0; y < frames[i].height(); y += 5)
                    for (int x = 0; x < frames[i].width(); x += 5) {
                        const QRgb a = frames[i].pixel(x, y), b = decoded[i].pixel(x, y);
                        QVERIFY(std::abs(qRed(a) - qRed(b)) <= 26 && std::abs(qGreen(a) - qGreen(b)) <= 26 &&
                                std::abs(qBlue(a) - qBlue(b)) <= 26);
                    }
            }
        }
    }
};

VETRNIK_TEST_MAIN(TestStandin)
#include "test_standin.moc"
