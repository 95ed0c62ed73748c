#pragma once
// Paths of everything the widget fetches or opens, without host: the caller puts the server's
// address in front (Settings::serverUrl with the server and scheme named beside each path). The
// stand-in servers and the windows share these, so a path is written down only here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// --- ČHMÚ portal (Server::Chmu) -------------------------------------------------------------------
// Radar and satellite animations (plain HTTP).
inline const QString RadarPicturePath = QStringLiteral("/files/portal/docs/meteo/rad/mobile/ra6_30min.gif");
inline const QString SatellitePicturePath = QStringLiteral("/files/portal/docs/meteo/sat/mobile/msg2a6.gif");
// Page opened by a click on the radar picture (plain HTTP).
inline const QString RadarPagePath = QStringLiteral("/files/portal/docs/meteo/rad/data_jsradview.html");
// Page opened by a click on the ALADIN meteogram (plain HTTP); the fragment is part of the address.
inline const QString AladinPagePath =
    QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/"
                   "ala.html#T2m,prec,v10mmslp,nebul,nebuldet,RH2m,veind,Tmxmn,prec24?");
// Folder of the ALADIN meteograms; see AladinMeteogramPath.
inline const QString AladinMeteogramFolder =
    QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/");
// Warnings bulletin (CAP XML, plain HTTP) and the warnings page opened from the warnings window.
inline const QString BulletinPath = QStringLiteral("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml");
inline const QString WarningsPagePath = QStringLiteral("/files/portal/docs/meteo/om/vystrahy/index.html");

// --- Temperature-map portal (Server::MapPortal, HTTPS) -------------------------------------------
inline const QString MapPagePath = QStringLiteral("/aktualni-pocasi/?tab=teplota&map=teplotni-mapa");

// --- Maker's data server (Server::Data) -----------------------------------------------------------
inline const QString ExplanationsPagePath = QStringLiteral("/vysvetlivky.htm"); // HTTPS
inline const QString VersionFilePath = QStringLiteral("/verze/Vetrnik.txt");    // plain HTTP
inline const QString DownloadPagePath = QStringLiteral("/apky.htm");            // HTTPS
inline const QString RecordsPath = QStringLiteral("/meteo/ZH/rekordy.txt");
inline const QString SummerTimeTablePath = QStringLiteral("/download/Letnicas.txt");
// Station web page (plain HTTP): "/" and the station's page name; empty for an unknown station.
QString StationWebPagePath(int stationIndex);

// --- Temperature map ------------------------------------------------------------------------------
// The half-hour slot of the map for a local time: the full-hour map from minute 0 to 36, the
// half-hour map from minute 37 on.
struct MapSlot
{
    QString fileTime; // "HHMM" with a leading zero: "0930"
    QString label;    // "H:MM" without a leading zero: "9:30"
};
// Both texts are empty for an invalid time.
MapSlot TemperatureMapSlot(const QTime& t);
// "/data/teplotni_mapy_cz_actual/t0930.png"; empty for an empty slot.
QString TemperatureMapPath(const MapSlot& s);

// --- ALADIN meteogram -----------------------------------------------------------------------------
// The newest model run ("00", "06", "12", "18") started by the given local hour, with the hour
// first brought to standard time by the summer-time offset. None when the hour minus the offset
// is 0 or less (the UTC hour still belongs to the previous day) or 25 or more.
std::optional<QString> AladinRunLabel(int hour, int summerTimeOffset);
// ".../meteogramy/data/YYYYMMDDRR/<id>.png"; empty for an invalid date.
QString AladinMeteogramPath(const QDate& date, const QString& runLabel, int aladinId);
// The meteogram paths to probe, newest first: the run of each hour from the current hour down to
// 0 on the current date, a run that repeats for consecutive hours listed once; then the previous
// day's runs 18, 12, 06 and 00. At most eight paths; none for an invalid moment.
QStringList AladinSearchPaths(const QDateTime& now, int summerTimeOffset, int aladinId);

// --- Forecast service (Server::ForecastService, HTTPS) --------------------------------------------
// Meteogram of the station's place, with the place in plain letters (QUrl sends them
// percent-encoded as UTF-8), and the hour-by-hour page with the place already encoded.
// Empty for an unknown station.
QString ForecastMeteogramPath(int stationIndex);
QString ForecastPagePath(int stationIndex);

// Where a station's meteograms are: its ALADIN location id and the forecast service's place, as
// the meteogram path and the page path take it. 0 and "" where the station has none.
struct MeteogramPlaces
{
    int aladinId = 0;
    QString forecastPlace;     // plain letters, or already percent-encoded
    QString forecastPagePlace; // percent-encoded as UTF-8
    bool operator==(const MeteogramPlaces&) const = default;
};
// A built-in station's places; none for an unknown station.
MeteogramPlaces BuiltInMeteogramPlaces(int stationIndex);
// The places a user named for an own station: the id as given, the place percent-encoded as one
// path segment, so that a "/" in it never reaches another folder of the service; a place of dots
// only ("..") is none.
MeteogramPlaces OwnMeteogramPlaces(std::optional<int> aladinId, const QString& forecastPlace);
// The meteogram and the page of a place as MeteogramPlaces holds it; empty for no place.
QString ForecastMeteogramPathOf(const QString& place);
QString ForecastPagePathOf(const QString& encodedPlace);

// --- History graphs (Server::Data, HTTPS) -----------------------------------------------------------
// "/" + period prefix ("", "t", "m", "r" for period 0 to 3) + station code (none for station 4) +
// quantity file (1 "teplota.png", 2 "tlak.png", 3 "vlhkost.png", 4 "srazky.png").
// Empty when station, quantity or period is out of range.
QString GraphPath(int stationIndex, int quantity, int periodIndex);
// Caption of the graphs window for a station: "graf * Zdarná Hora"; none for station 4 (and any
// unknown station), whose caption stays as it was.
std::optional<QString> GraphCaption(int stationIndex);
