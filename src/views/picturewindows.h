#pragma once
// The picture windows as rows of one table: what each one is called, where its place is stored,
// which file it downloads into, where its picture and its page are, which main-window link opens it
// and which timer refreshes it. The windows' module builds, opens, fetches into, refreshes and
// stores every row the same way; the few things one window does on top (the graphs' caption, the
// map's time stamp) are small rules of its row.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "views/addresses.h"

// What a picture's address (and a row's other rules) may depend on.
struct PictureRequest
{
    int station = 0;  // the selected station
    int quantity = 1; // the graphs' quantity (1 temperature, 2 pressure, 3 humidity, 4 precipitation)
    int period = 0;   // the graphs' period (0 day, 1 week, 2 month, 3 year)
    QDateTime now;    // local time of the request
    MeteogramPlaces places; // the selected station's meteogram places
};

struct PictureWindowRow
{
    // How the picture is fetched. Plain: one download of path into localFile each time. The
    // meteograms have fetches of their own: the ALADIN run search (AladinSearchPaths) and the
    // forecast meteogram, each downloaded and decoded in full before the window opens.
    enum class Fetch { Plain, AladinMeteogram, ForecastMeteogram };
    // When the window's place is written at exit: never (only when it closes), together with the
    // main window's, or after the other modules' windows.
    enum class ExitWrite { None, WithPositions, Last };

    QByteArray objectName; // "TForm9"
    QByteArray name;       // short name: screenshot file, test rows ("radar")
    QString caption;       // window title
    GeometrySection section{"", false, false, 0, 0};
    QString localFile; // fixed file name in the data folder
    Fetch fetch = Fetch::Plain;
    Server server = Server::Data;
    Scheme scheme = Scheme::Https;
    std::function<QString(const PictureRequest&)> path; // the address rule; empty path: nothing to fetch

    // The page a click on the picture opens; no rule: the picture is no link.
    Server pageServer = Server::Data;
    Scheme pageScheme = Scheme::Https;
    std::function<QString(const PictureRequest&)> page;

    // The main window's signal (normalized signature) whose link toggles the window; empty for a
    // window opened with another one (openedWith) or from nowhere on the main window.
    QByteArray link;
    // Opened and closed together with that row, after it; fetched once that row's opening fetch ended.
    QByteArray openedWith;
    // The timer whose ticks fetch the picture anew (its objectName; rows naming the same timer share
    // it); it is started at the opening and stopped at the closing. The windows' module owns it.
    QByteArray timer;
    int refreshMs = 0;
    // The timer runs from the module's creation, before the window was ever opened (the radar
    // fetches its picture in the background until the window is first hidden).
    bool refreshesFromStart = false;
    ExitWrite exit = ExitWrite::None;
    // After a station switch the window goes back to its stored place and fetches the new
    // station's picture, open or not.
    bool followsStation = false;
    // Where the W key puts the window (settings untouched); none: it stays.
    std::optional<QPoint> resetPosition;

    // A text for the window's title at each fetch (none: the title stays as it is).
    std::function<std::optional<QString>(const PictureRequest&)> title;
    // A time stamp shown in the window's corner once the picture of the request has loaded.
    std::function<QString(const PictureRequest&)> stamp;
};

// The widget's picture windows: graphs, forecast, cloudiness, radar, temperature map, ALADIN.
// Rows that write their place at exit do so in this order.
const QList<PictureWindowRow>& PictureWindowRows();
