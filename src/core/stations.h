#pragma once
// The five stations, fixed at build time. A station is identified by its index 0 to 4 everywhere.
#include <QString>
#include <array>

struct StationInfo
{
    int index;
    QString name;              // place name used in texts ("Zdarná Hora")
    QString listEntry;         // settings list entry; empty for station 4, which is not offered
    QString title;             // main window title
    int altitude;              // metres above sea level
    QString code;              // short code for graph addresses
    QString feedFile;          // feed file name at the data server's root
    QString webPage;           // station web page at the data server's root (plain HTTP)
    QString forecastPlace;     // forecast service place, meteogram path (plain letters)
    QString forecastPagePlace; // the same, percent-encoded as UTF-8 (page path)
    int aladinId;              // ČHMÚ meteogram location id
    double latitude;           // degrees north
    double longitude;          // degrees east
    // Observation refresh constants
    QString rowPrefix;                // station panel row text before the temperature
    QString stalePrefix;              // start of the stale-data message
    bool fullFieldSet;                // station 0 reads rain, wind, feels-like and indoor fields too
    bool extraSpaceBeforeTemperature; // station 2 may carry one extra space before field 3
};

inline constexpr int StationCount = 5;
inline constexpr int OfferedStationCount = 4; // stations 0 to 3 can be chosen
// The order in which a refresh fetches and applies the offered stations.
inline constexpr std::array<int, OfferedStationCount> OfferedStationRefreshOrder = {0, 2, 1, 3};

bool IsValidStation(int index);   // 0 to 4
bool IsOfferedStation(int index); // 0 to 3
// Precondition: IsValidStation(index).
const StationInfo& Station(int index);
