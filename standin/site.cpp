/*
 * Turns a request path into a status, content type and body, using only the path, the moment
 * passed in as `now` and the site's settings. serve() tries the routes group by group, exact paths
 * and patterns, returns at the first match and ends in a 404 page. Station indexes link the parts:
 * a path is resolved to an index, which then selects the station's table entry, weather and
 * graphs. Pictures pass through image(), which keeps them for the current clock minute, while text
 * and pages are built for each request. The summer-time setting affects both the file that
 * publishes it and which ALADIN runs exist.
 */
#include "site.h"

#include "bulletin.h"
#include "core/stations.h"
#include "images.h"
#include "weather.h"

#include <QGuiApplication>
#include <QRegularExpression>

namespace {

const QByteArray TextPlain = "text/plain; charset=us-ascii";
const QByteArray Html = "text/html; charset=utf-8";

SiteReply NotFound()
{
    return {
        404, Html,
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\"><title>404</title>"
                       "</head><body><h1>Stránka nenalezena</h1></body></html>\n")
            .toUtf8()};
}

// Title and body are inserted as they are, so callers must escape text that is not meant as
// markup. The two-argument arg() replaces both in one pass, so a "%1" inside the body is left
// alone.
QByteArray Page(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n</head>\n<body style=\"font-family: Tahoma, sans-serif; "
                          "background: #fff0b2\">\n<h1>%1</h1>\n%2\n</body>\n</html>\n")
        .arg(title, body)
        .toUtf8();
}

SiteReply HtmlReply(const QString& title, const QString& body)
{
    return {200, Html, Page(title, body)};
}

// Each chained arg() fills the lowest marker still left, so the calls must stay in marker order;
// the last one fills %7 and %8 together. Decimal points become commas, 12.3 turning into 12,3. A
// station with an empty code links to "/teplota.png", which StationByCode() resolves.
QString StationPageBody(const StationInfo& s, const QDateTime& now)
{
    const standin::WeatherPoint p = standin::WeatherAt(s.index, now);
    return QStringLiteral(
               "<p>Amatérská meteostanice %1, %2 m n.m.</p>\n"
               "<table>\n<tr><td>Teplota</td><td>%3 °C</td></tr>\n"
               "<tr><td>Vlhkost</td><td>%4 %</td></tr>\n<tr><td>Rosný bod</td><td>%5 °C</td></tr>\n"
               "<tr><td>Tlak</td><td>%6 hPa</td></tr>\n</table>\n<p>Aktualizováno %7</p>\n"
               "<p><a href=\"/%8teplota.png\">Graf teploty</a></p>")
        .arg(s.name)
        .arg(s.altitude)
        .arg(QString::fromLatin1(standin::Fixed1(p.temperature)).replace(u'.', u','))
        .arg(p.humidity)
        .arg(QString::fromLatin1(standin::Fixed1(p.dewPoint)).replace(u'.', u','))
        .arg(QString::fromLatin1(standin::Fixed1(p.pressure)).replace(u'.', u','))
        .arg(now.toString(QStringLiteral("d.M.yyyy H:mm")), s.code);
}

// The comparison is exact and case-sensitive. The result is -1 when no station matches, and
// serve() turns that into a 404.
int StationByForecastPlace(const QString& place)
{
    for (int i = 0; i < StationCount; ++i) {
        if (Station(i).forecastPlace == place)
            return i;
    }
    return -1;
}

// The empty code is settled before the search, because a path such as "/tlak.png" carries none. A
// code that no station has gives -1.
int StationByCode(const QString& code)
{
    if (code.isEmpty())
        return 4; // the station without a graph code
    for (int i = 0; i < StationCount; ++i) {
        if (Station(i).code == code)
            return i;
    }
    return -1;
}

bool KnownAladinId(int id)
{
    for (int i = 0; i < StationCount; ++i) {
        if (Station(i).aladinId == id)
            return true;
    }
    return false;
}

} // namespace

// Without an override the offset follows the date. With one, the first word of the text counts:
// "1\r\n" gives 1 and "2 x" gives 2, while text that does not start with a whole number gives 0.
// Trimming comes first, as a leading space would otherwise make the first word empty.
int StandinSite::summerOffset(const QDateTime& now) const
{
    if (!summerTextSet)
        return standin::IsSummerTime(now) ? 1 : 0;
    bool ok = false;
    const int v = QString::fromLatin1(summerText)
                      .trimmed()
                      .section(QRegularExpression(QStringLiteral("\\s")), 0, 0)
                      .toInt(&ok);
    return ok ? v : 0;
}

bool StandinSite::aladinPublished(const QDateTime& runStartUtc, const QDateTime& now) const
{
    // The widget's own relation: local time = UTC + 1 + summer offset, on the local clock reading.
    const QDateTime utcNow =
        QDateTime(now.date(), now.time(), Qt::UTC).addSecs(-3600LL * (1 + summerOffset(now)));
    // A run appears four hours after its start and is dropped once it is more than three days old.
    // With a local clock of 14:00 and offset 1, utcNow is 12:00: the 06:00 run, out at 10:00, is
    // served, and the 12:00 run, due at 16:00, is not.
    const QDateTime published = runStartUtc.addSecs(4 * 3600);
    return published <= utcNow && runStartUtc.secsTo(utcNow) <= 3LL * 24 * 3600;
}

// Returns the picture stored under `key`, which is the request path, and calls `make` only when
// there is none for this minute. Drawing is thus done once however many requests arrive within the
// minute.
SiteReply StandinSite::image(const QString& key, const QDateTime& now,
                             const std::function<QByteArray()>& make)
{
    // The whole cache is dropped as soon as the minute differs, in either direction, so 12:00:59
    // and 12:01:00 do not share pictures and old keys do not pile up.
    const qint64 minute = now.toSecsSinceEpoch() / 60;
    if (minute != m_imagesMinute) {
        m_images.clear();
        m_imagesMinute = minute;
    }
    auto it = m_images.find(key);
    if (it == m_images.end() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        // Drawing text needs a QGuiApplication; without one, say so rather than abort the process.
        return {503, TextPlain, "pictures need a QGuiApplication in the serving process\n"};
    // An empty result is stored too, so a picture that failed answers 500 for the rest of the
    // minute without another attempt. The 503 above is not stored.
    if (it == m_images.end())
        it = m_images.insert(key, make());
    const QByteArray type = key.endsWith(QLatin1String(".gif")) ? "image/gif" : "image/png";
    if (it->isEmpty())
        return {500, TextPlain, "picture could not be made\n"};
    return {200, type, *it};
}

// The path is compared whole and case-sensitively, including its leading slash. `now` is the local
// time of the request, and every reply that depends on time takes it from here.
SiteReply StandinSite::serve(const QString& path, const QDateTime& now)
{
    // The maker's data server.
    for (int i = 0; i < StationCount; ++i) {
        const StationInfo& s = Station(i);
        if (path == QLatin1Char('/') + s.feedFile) {
            // Staleness shifts only the feed, by two hours. The station's web page below still
            // shows the current time and weather.
            const QDateTime stamp = staleStations.contains(i) ? now.addSecs(-2 * 3600) : now;
            return {200, TextPlain, standin::FeedLine(i, stamp)};
        }
        if (path == QLatin1Char('/') + s.webPage)
            return HtmlReply(QStringLiteral("Meteostanice %1").arg(s.name), StationPageBody(s, now));
    }
    // Own stations' feeds in the common layout, and a web page where a feed should be.
    static const QHash<QString, standin::OwnFeed> ownFeeds = {
        {QStringLiteral("/vlastni/metric.txt"), standin::OwnFeed::Metric},
        {QStringLiteral("/vlastni/imperial.txt"), standin::OwnFeed::Imperial},
        {QStringLiteral("/vlastni/dotdate.txt"), standin::OwnFeed::DotDate},
        {QStringLiteral("/vlastni/broken-pressure.txt"), standin::OwnFeed::BrokenPressure},
        {QStringLiteral("/vlastni/short.txt"), standin::OwnFeed::Short},
    };
    // The table is built once, on the first call, and only the lookup runs per request.
    if (const auto own = ownFeeds.constFind(path); own != ownFeeds.cend())
        return {200, TextPlain, standin::OwnFeedLine(*own, now)};
    if (path == QLatin1String("/vlastni/html.txt"))
        return HtmlReply(QStringLiteral("Moje meteostanice"), StationPageBody(Station(0), now));
    if (path == QLatin1String("/meteo/ZH/rekordy.txt"))
        return {200, "text/plain; charset=windows-1250", standin::RecordsFile()};
    if (path == QLatin1String("/download/Letnicas.txt")) {
        // The override is sent byte for byte, even when it is not a number. summerOffset() reads
        // the same setting, so this file and the ALADIN availability stay in step.
        if (summerTextSet)
            return {200, TextPlain, summerText};
        return {200, TextPlain, standin::IsSummerTime(now) ? "1\r\n" : "0\r\n"};
    }
    if (path == QLatin1String("/verze/Vetrnik.txt"))
        return {200, "text/plain; charset=utf-8", versionText.toUtf8() + "\r\nVetrnik - meteostanice\r\n"};
    // The version text is escaped here because it lands in markup, whereas the plain-text version
    // file above sends it unchanged.
    if (path == QLatin1String("/apky.htm"))
        return HtmlReply(QStringLiteral("Ke stažení"),
                         QStringLiteral("<p>Vetrnik – malý ukazatel počasí do oznamovací oblasti.</p>\n"
                                        "<p>Aktuální verze: %1</p>\n<p><a href=\"/download/Vetrnik.zip\">"
                                        "Stáhnout Vetrnik</a></p>")
                             .arg(versionText.toHtmlEscaped()));
    if (path == QLatin1String("/vysvetlivky.htm"))
        return HtmlReply(
            QStringLiteral("Vysvětlivky"),
            QStringLiteral("<dl>\n<dt>PT</dt><dd>průměrná denní teplota (°C)</dd>\n"
                           "<dt>RB</dt><dd>rosný bod (°C)</dd>\n<dt>PO</dt><dd>pocitová teplota</dd>\n"
                           "<dt>AV</dt><dd>absolutní vlhkost (g/m³)</dd>\n</dl>"));
    // The groups are period letter, station code and quantity, the first two optional. In
    // "/tlak.png" the regex first tries "t" as the period, finds no quantity in "lak", and
    // backtracks to read "tlak" whole.
    static const QRegularExpression graph(
        QStringLiteral("^/(t|m|r)?(ZH|OV|D|R|J)?(teplota|vlhkost|tlak|srazky)\\.png$"));
    if (const auto m = graph.match(path); m.hasMatch()) {
        static const QString prefixes = QStringLiteral("tmr");
        static const QStringList quantities = {QStringLiteral("teplota"), QStringLiteral("vlhkost"),
                                               QStringLiteral("tlak"), QStringLiteral("srazky")};
        // An empty prefix needs its own case, since indexOf() finds an empty string at position 0
        // and would yield 1. For "/mZHtlak.png", "m" is at position 1, so the period is 2; the
        // quantity is also 2.
        const int period =
            m.captured(1).isEmpty() ? 0 : 1 + static_cast<int>(prefixes.indexOf(m.captured(1)));
        const int station = StationByCode(m.captured(2));
        const int quantity = static_cast<int>(quantities.indexOf(m.captured(3)));
        return image(path, now, [=] { return standin::GraphPng(station, quantity, period, now); });
    }

    // The ČHMÚ portal.
    if (path == QLatin1String("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml"))
        return {200, "application/xml", MakeStandinBulletin(now, bulletinVariant)};
    // The bulletin above is made anew for each request, but the two animations go through image(),
    // so all requests in one minute get the same frames.
    if (path == QLatin1String("/files/portal/docs/meteo/rad/mobile/ra6_30min.gif"))
        return image(path, now, [=] { return standin::RadarGif(now); });
    if (path == QLatin1String("/files/portal/docs/meteo/sat/mobile/msg2a6.gif"))
        return image(path, now, [=] { return standin::SatelliteGif(now); });
    // The image source is relative and resolves to the radar path served above. Moving either
    // route means changing the other.
    if (path == QLatin1String("/files/portal/docs/meteo/rad/data_jsradview.html"))
        return HtmlReply(QStringLiteral("Radarová data"),
                         QStringLiteral("<p>Odrazivost z meteorologických radarů Brdy a Skalky, "
                                        "animace za poslední 3 hodiny.</p>\n"
                                        "<img src=\"mobile/ra6_30min.gif\" alt=\"radar\">"));
    if (path == QLatin1String("/files/portal/docs/meteo/om/vystrahy/index.html"))
        return HtmlReply(
            QStringLiteral("Výstrahy"),
            QStringLiteral("<p>Aktuální výstražné informace ČHMÚ pro kraje České republiky.</p>\n"
                           "<p><a href=\"../bulletiny/XOCZ50_OKPR.xml\">Výstraha (CAP)</a></p>"));
    if (path == QLatin1String("/files/portal/docs/meteo/ov/aladin/results/ala.html"))
        return HtmlReply(QStringLiteral("Model ALADIN"),
                         QStringLiteral("<p>Výsledky numerického modelu ALADIN: teplota, srážky, vítr, "
                                        "oblačnost a vlhkost.</p>"));
    // Ten digits give the year, month, day and run hour, and only the four listed hours match. An
    // id of at most six digits fits an int.
    static const QRegularExpression aladin(
        QStringLiteral("^/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/"
                       "(\\d{4})(\\d{2})(\\d{2})(00|06|12|18)/(\\d{1,6})\\.png$"));
    if (const auto m = aladin.match(path); m.hasMatch()) {
        // The pattern checks digits only, so month 13 gets this far and is caught as an invalid
        // date.
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const int id = m.captured(5).toInt();
        if (!date.isValid() || !KnownAladinId(id))
            return NotFound();
        const QDateTime run(date, QTime(m.captured(4).toInt(), 0), Qt::UTC);
        // Checked on every request before the cache is consulted, so a stored picture cannot
        // outlive its run's availability.
        if (!aladinPublished(run, now))
            return NotFound();
        return image(path, now, [=] { return standin::AladinMeteogramPng(id, run); });
    }

    // The temperature-map portal.
    static const QRegularExpression map(
        QStringLiteral("^/data/teplotni_mapy_cz_actual/t(\\d{2})(00|30)\\.png$"));
    if (const auto m = map.match(path); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        // The pattern lets through hours up to 99, which would make an invalid QTime.
        if (hour > 23)
            return NotFound();
        const QTime slot(hour, m.captured(2).toInt());
        // The slot is taken on today's date, so a later one is refused even though it existed
        // yesterday. At 14:29 the 14:00 map is served and the 14:30 one is not; at 14:30 exactly
        // both are.
        if (slot > now.time()) // not made yet
            return NotFound();
        const QDateTime slotMoment(now.date(), slot, now.timeSpec());
        return image(path, now, [=] { return standin::TemperatureMapPng(slotMoment); });
    }
    // The page switches to the half-hour map only from minute 37: at 14:36 it shows t1400, at
    // 14:37 t1430. The map it names is therefore one the route above already serves.
    if (path == QLatin1String("/aktualni-pocasi/") || path == QLatin1String("/aktualni-pocasi"))
        return HtmlReply(QStringLiteral("Aktuální počasí – teplotní mapa"),
                         QStringLiteral("<p>Teplota vzduchu v České republice, mapa se obnovuje každých 30 "
                                        "minut.</p>\n<img src=\"/data/teplotni_mapy_cz_actual/t%1.png\" "
                                        "alt=\"teplotní mapa\">")
                             .arg(now.toString(QStringLiteral("HH")) +
                                  (now.time().minute() >= 37 ? QStringLiteral("30") : QStringLiteral("00"))));

    // The forecast service.
    static const QRegularExpression place(QStringLiteral(
        "^/place/Czech_Republic/South_Bohemia/([^/]+)/(meteogram\\.png|hour_by_hour\\.html)$"));
    // The place is a single path segment and has to equal a station's forecastPlace; both the
    // picture and the hourly page depend on that lookup.
    if (const auto m = place.match(path); m.hasMatch()) {
        const int station = StationByForecastPlace(m.captured(1));
        if (station < 0)
            return NotFound();
        if (m.captured(2) == QLatin1String("meteogram.png"))
            return image(path, now, [=] { return standin::ForecastMeteogramPng(station, now); });
        const QString name = Station(station).name;
        QString rows;
        for (int h = 1; h <= 12; ++h) {
            // Adding seconds to the full moment carries the rows past midnight: from 20:15 the
            // labels run from 21:00 to 8:00, each with the next day's weather where it applies.
            const QDateTime t = now.addSecs(3600LL * h);
            const standin::WeatherPoint p = standin::WeatherAt(station, t);
            rows += QStringLiteral("<tr><td>%1:00</td><td>%2 °C</td><td>%3 %</td></tr>\n")
                        .arg(t.time().hour())
                        .arg(QString::fromLatin1(standin::Fixed1(p.temperature)).replace(u'.', u','))
                        .arg(p.humidity);
        }
        return HtmlReply(QStringLiteral("Předpověď hodinu po hodině: %1").arg(name),
                         QStringLiteral("<table>\n<tr><th>Čas</th><th>Teplota</th><th>Vlhkost</th></tr>\n%1"
                                        "</table>")
                             .arg(rows));
    }

    return NotFound();
}
