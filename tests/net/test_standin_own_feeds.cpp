// The stand-in's feeds of own stations, fetched over loopback and read in the common layout: each
// gives the weather the stand-in's model has at that moment, in the units the feed names, and the
// broken ones give the reason the widget shows.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <cmath>

#include "core/clock.h"
#include "observations/feed.h"
#include "standinserver.h"
#include "weather.h"
#include "testmain.h"

namespace {

QDateTime Prague(int y, int mo, int d, int h, int mi, int s = 0)
{
    static const QTimeZone prague("Europe/Prague");
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), prague);
}

// Units of a feed and how far a value written in them (with their decimals) may lie from the
// model's value once converted back: half the last written digit, converted.
struct Units
{
    const char* wind;
    const char* temperature;
    const char* pressure;
    const char* rain;
    double windKmh;    // km/h per wind unit
    double degreeC;    // °C per temperature degree
    double hPa;        // hPa per pressure unit
    double mm;         // mm per rain unit
    int pressureDigits;
    int rainDigits;
};

const Units kMetric{"km/h", "C", "hPa", "mm", 1.0, 1.0, 1.0, 1.0, 1, 1};
const Units kImperial{"mph", "F", "in", "in", 1.609344, 5.0 / 9.0, 33.8638866667, 25.4, 3, 2};
const Units kDotted{"kts", "C", "mb", "mm", 1.852, 1.0, 1.0, 1.0, 1, 1};

} // namespace

Q_DECLARE_METATYPE(Units)

class TestStandinOwnFeeds : public QObject
{
    Q_OBJECT

    StandinServer server;
    QNetworkAccessManager nam;

    struct Got
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    Got get(const QString& path)
    {
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(server.httpUrl().toString() + path)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        Got got;
        if (finished.wait(30000)) {
            got.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            got.contentType = reply->rawHeader("Content-Type");
            got.body = reply->readAll();
        }
        reply->deleteLater();
        return got;
    }

  private slots:
    void initTestCase() { QVERIFY(server.start(0, -1)); }
    void cleanupTestCase() { Clock::reset(); }

    void feedsGiveTheModel_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<Units>("units");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QString>("dateFormat");
        const QList<std::pair<const char*, QDateTime>> moments = {
            {"winter morning", Prague(2025, 1, 15, 7, 55, 30)},
            {"summer afternoon", Prague(2024, 7, 20, 15, 5, 0)},
            {"day summer time begins", Prague(2024, 3, 31, 10, 15, 0)},
        };
        for (const auto& [name, moment] : moments) {
            QTest::addRow("metric, %s", name) << QStringLiteral("/vlastni/metric.txt") << moment << kMetric << 59
                                              << QStringLiteral("dd/MM/yy");
            QTest::addRow("imperial, %s", name) << QStringLiteral("/vlastni/imperial.txt") << moment << kImperial
                                                << 58 << QStringLiteral("dd/MM/yy");
            QTest::addRow("dotted, %s", name) << QStringLiteral("/vlastni/dotdate.txt") << moment << kDotted << 60
                                              << QStringLiteral("dd.MM.yy");
        }
    }

    void feedsGiveTheModel()
    {
        QFETCH(QString, path);
        QFETCH(QDateTime, moment);
        QFETCH(Units, units);
        QFETCH(int, fields);
        QFETCH(QString, dateFormat);
        Clock::setFixed(moment);
        const Got got = get(path);
        QCOMPARE(got.status, 200);
        QVERIFY(got.body.endsWith("\r\n"));
        QCOMPARE(int(got.body.count('\n')), 1);
        const std::optional<QString> line = FeedFirstLine(got.body, true);
        QVERIFY(line);
        const QStringList split = line->split(u' ');
        QCOMPARE(int(split.size()), fields);
        QCOMPARE(split.mid(13, 4), (QStringList{QLatin1String(units.wind), QLatin1String(units.temperature),
                                                QLatin1String(units.pressure), QLatin1String(units.rain)}));

        const FeedParseResult parsed = ParseFeedLine(*line, FeedFormat{FeedLayout::Common});
        QCOMPARE(parsed.status, FeedParseStatus::Ok);
        QCOMPARE(FeedRefusalText(parsed), QString());
        const FeedReading& r = parsed.reading;
        QCOMPARE(r.date, moment.toString(dateFormat));
        QCOMPARE(r.time, moment.toString(QStringLiteral("HH:mm:ss")));

        const standin::WeatherPoint model = standin::WeatherAt(0, moment);
        const double eps = 1e-9;
        const double tTol = 0.05 * units.degreeC + eps;
        const double wTol = 0.05 * units.windKmh + eps;
        const double pTol = 0.5 * std::pow(10.0, -units.pressureDigits) * units.hPa + eps;
        const double rTol = 0.5 * std::pow(10.0, -units.rainDigits) * units.mm + eps;
        auto near = [](const FeedValue& v, double expected, double tolerance) {
            return v.present && std::abs(v.value - expected) <= tolerance;
        };
        QVERIFY2(near(r.temperature, model.temperature, tTol),
                 qPrintable(QStringLiteral("%1 vs %2").arg(r.temperature.value).arg(model.temperature)));
        QVERIFY(near(r.dewPoint, model.dewPoint, tTol));
        QVERIFY(near(r.humidity, model.humidity, eps));
        QVERIFY2(near(r.pressure, model.pressure, pTol),
                 qPrintable(QStringLiteral("%1 vs %2").arg(r.pressure.value).arg(model.pressure)));
        QVERIFY(near(r.windSpeed, model.windAverage, wTol));
        QVERIFY(near(r.rainRate, model.rainRate, rTol));
        QVERIFY(r.minTemperature.value <= r.temperature.value + tTol);
        QVERIFY(r.temperature.value <= r.maxTemperature.value + tTol);
        // Field 59, the feels-like temperature, is there when the line is long enough.
        QCOMPARE(r.feelsLike.present, fields >= 59);
        QVERIFY(!r.averageTemperature.present);
    }

    // The same feed in different units tells the same weather.
    void unitsAgree()
    {
        Clock::setFixed(Prague(2025, 2, 3, 8, 15));
        QList<FeedReading> readings;
        for (const char* path : {"/vlastni/metric.txt", "/vlastni/imperial.txt", "/vlastni/dotdate.txt"}) {
            const std::optional<QString> line = FeedFirstLine(get(QLatin1String(path)).body, true);
            QVERIFY(line);
            const FeedParseResult parsed = ParseFeedLine(*line, FeedFormat{FeedLayout::Common});
            QCOMPARE(parsed.status, FeedParseStatus::Ok);
            readings << parsed.reading;
        }
        for (const FeedReading& r : readings) {
            QVERIFY(std::abs(r.temperature.value - readings[0].temperature.value) <= 0.03);
            QVERIFY(std::abs(r.pressure.value - readings[0].pressure.value) <= 0.05);
            QVERIFY(std::abs(r.maxGust.value - readings[0].maxGust.value) <= 0.1);
        }
        // The dotted feed writes decimal commas.
        QVERIFY(get(QStringLiteral("/vlastni/dotdate.txt")).body.split(' ').at(2).contains(','));
    }

    void brokenFeeds()
    {
        const QDateTime moment = Prague(2025, 1, 15, 7, 55, 30);
        Clock::setFixed(moment);
        const standin::WeatherPoint model = standin::WeatherAt(0, moment);

        // No barometer: the pressure is missing, the rest is shown.
        const std::optional<QString> noBarometer = FeedFirstLine(get(QStringLiteral("/vlastni/broken-pressure.txt")).body, true);
        QVERIFY(noBarometer);
        QCOMPARE(noBarometer->split(u' ').at(10), QStringLiteral("9999.00"));
        const FeedParseResult pressureless = ParseFeedLine(*noBarometer, FeedFormat{FeedLayout::Common});
        QCOMPARE(pressureless.status, FeedParseStatus::Ok);
        QVERIFY(!pressureless.reading.pressure.present);
        QVERIFY(std::abs(pressureless.reading.temperature.value - model.temperature) < 1e-9);

        // Twenty fields: refused, with the count in the reason.
        const std::optional<QString> shortLine = FeedFirstLine(get(QStringLiteral("/vlastni/short.txt")).body, true);
        QVERIFY(shortLine);
        const FeedParseResult cut = ParseFeedLine(*shortLine, FeedFormat{FeedLayout::Common});
        QCOMPARE(cut.status, FeedParseStatus::BadValues);
        QCOMPARE(cut.refusal, FeedRefusal::TooFewFields);
        QCOMPARE(cut.fieldCount, 20);
        QCOMPARE(cut.reading.time, QStringLiteral("07:55:30"));
        QCOMPARE(FeedRefusalText(cut), QStringLiteral("Řádek má jen 20 polí (potřeba nejméně 57)."));

        // A web page where the feed should be.
        const Got page = get(QStringLiteral("/vlastni/html.txt"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.contentType.startsWith("text/html"));
        const std::optional<QString> first = FeedFirstLine(page.body, true);
        QVERIFY(first);
        const FeedParseResult html = ParseFeedLine(*first, FeedFormat{FeedLayout::Common});
        QCOMPARE(html.status, FeedParseStatus::BadTime);
        QCOMPARE(FeedRefusalText(html), QStringLiteral("Čas „html>“ v řádku nelze přečíst."));

        // Other names under the folder are not found.
        QCOMPARE(get(QStringLiteral("/vlastni/none.txt")).status, 404);
    }
};

VETRNIK_TEST_GUILESS_MAIN(TestStandinOwnFeeds)
#include "test_standin_own_feeds.moc"
