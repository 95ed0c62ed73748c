/*
 * Holds the picture windows as one constant table, built at the first call and handed by reference
 * to later ones. A row begins with its names, stored section and local file, then sets only what
 * differs from the defaults in PictureWindowRow, so a field left out below means the default.
 * Addresses and varying texts are functions of a PictureRequest, so they follow the station, time
 * and places of that request and not the moment the table was built.
 */
#include "views/picturewindows.h"

#include "views/addresses.h"

const QList<PictureWindowRow>& PictureWindowRows()
{
    using Fetch = PictureWindowRow::Fetch;
    using ExitWrite = PictureWindowRow::ExitWrite;
    auto row = [](const char* objectName, const char* name, const QString& caption,
                  const GeometrySection& section, const QString& localFile) {
        PictureWindowRow r;
        r.objectName = objectName;
        r.name = name;
        r.caption = caption;
        r.section = section;
        r.localFile = localFile;
        return r;
    };
    // The initializer runs once and calls row while it is still in scope; the finished rows keep
    // no reference to it.
    static const QList<PictureWindowRow> rows = [&row] {
        QList<PictureWindowRow> r;

        PictureWindowRow graphs = row("TForm3", "graphs", QStringLiteral("Vetrnik - grafy"),
                                 GeometrySections::Graphs, QStringLiteral("tgraf.png"));
        graphs.server = Server::Data;
        graphs.scheme = Scheme::Https;
        // Station 4, quantity 2 and period 1 give "/ttlak.png": prefix "t", no station code, then
        // the file. A value out of range gives an empty path, so nothing is fetched.
        graphs.path = [](const PictureRequest& q) { return GraphPath(q.station, q.quantity, q.period); };
        graphs.link = "graphsClicked()";
        graphs.exit = ExitWrite::WithPositions;
        graphs.title = [](const PictureRequest& q) { return GraphCaption(q.station); };
        graphs.followsStation = true;
        r.append(graphs);

        PictureWindowRow forecast = row("TForm6", "forecast", QStringLiteral("Vetrnik - předpověď počasí"),
                                   GeometrySections::Forecast, QStringLiteral("meteogram.png"));
        forecast.fetch = Fetch::ForecastMeteogram;
        forecast.server = Server::ForecastService;
        forecast.scheme = Scheme::Https;
        // The picture and the page take separate places because a built-in station's forecastPlace
        // may be in plain letters, while forecastPagePlace is percent-encoded.
        forecast.path = [](const PictureRequest& q) { return ForecastMeteogramPathOf(q.places.forecastPlace); };
        forecast.pageServer = Server::ForecastService;
        forecast.pageScheme = Scheme::Https;
        forecast.page = [](const PictureRequest& q) { return ForecastPagePathOf(q.places.forecastPagePlace); };
        forecast.link = "forecastClicked()";
        forecast.timer = "Timer2";
        forecast.refreshMs = 900000;
        forecast.exit = ExitWrite::WithPositions;
        forecast.resetPosition = QPoint(190, 190);
        r.append(forecast);

        PictureWindowRow cloudiness = row("TForm11", "cloudiness", QStringLiteral("OBLAČNOST"),
                                     GeometrySections::Cloudiness, QStringLiteral("obl.gif"));
        cloudiness.server = Server::Chmu;
        cloudiness.scheme = Scheme::Http;
        cloudiness.path = [](const PictureRequest&) { return SatellitePicturePath; };
        // Must equal the radar row's objectName. This row has no link or timer of its own, and it
        // stands before the radar because the table gives the order of exit writes.
        cloudiness.openedWith = "TForm9";
        cloudiness.exit = ExitWrite::Last;
        r.append(cloudiness);

        PictureWindowRow radar = row("TForm9", "radar", QStringLiteral("RADAR"), GeometrySections::Radar,
                                QStringLiteral("rad.gif"));
        radar.server = Server::Chmu;
        radar.scheme = Scheme::Http;
        radar.path = [](const PictureRequest&) { return RadarPicturePath; };
        radar.pageServer = Server::Chmu;
        radar.pageScheme = Scheme::Http;
        radar.page = [](const PictureRequest&) { return RadarPagePath; };
        radar.link = "radarClicked()";
        radar.timer = "Timer3";
        // Ten minutes, counted from the module's creation because of refreshesFromStart.
        radar.refreshMs = 600000;
        radar.refreshesFromStart = true;
        radar.exit = ExitWrite::Last;
        radar.resetPosition = QPoint(160, 160);
        r.append(radar);

        PictureWindowRow map = row("TForm10", "map", QStringLiteral("TEPLOTNÍ MAPA"), GeometrySections::Map,
                              QStringLiteral("mapa.png"));
        map.server = Server::MapPortal;
        map.scheme = Scheme::Https;
        // At 9:36 the path ends in "t0900.png", from 9:37 in "t0930.png". The stamp below takes
        // its label from the same slot rule, so one request gives a matching picture and stamp.
        map.path = [](const PictureRequest& q) { return TemperatureMapPath(TemperatureMapSlot(q.now.time())); };
        map.pageServer = Server::MapPortal;
        map.pageScheme = Scheme::Https;
        map.page = [](const PictureRequest&) { return MapPagePath; };
        map.link = "mapClicked()";
        map.timer = "Timer5";
        map.refreshMs = 360000;
        map.exit = ExitWrite::Last;
        map.stamp = [](const PictureRequest& q) { return TemperatureMapSlot(q.now.time()).label; };
        r.append(map);

        PictureWindowRow aladin = row("TfrmAladin", "aladin", QStringLiteral("ALADIN"), GeometrySections::Aladin,
                                 QStringLiteral("Aladinmeteogram.png"));
        // No path rule is set, since the run search supplies the addresses; calling the empty
        // function would throw.
        aladin.fetch = Fetch::AladinMeteogram;
        aladin.server = Server::Chmu;
        aladin.scheme = Scheme::Http;
        aladin.pageServer = Server::Chmu;
        aladin.pageScheme = Scheme::Http;
        aladin.page = [](const PictureRequest&) { return AladinPagePath; };
        aladin.link = "aladinClicked()";
        aladin.timer = "Timer2";
        // The forecast row names Timer2 as well, so both rows must keep the same interval, 15
        // minutes.
        aladin.refreshMs = 900000;
        aladin.resetPosition = QPoint(130, 130);
        r.append(aladin);
        return r;
    }();
    return rows;
}
