#pragma once
// A user's own weather station: a feed address in the common realtime.txt layout, a name, and where
// the station stands. Up to OwnStationCount of them, kept in the settings file one section each
// ("vlastni1" to "vlastni4"). Everything here is pure: checking what a user typed, reading what a
// hand-edited file holds, and the station's window title.
#include <QString>
#include <optional>

#include "core/stations.h"

inline constexpr int OwnStationCount = 4;

// Station indexes: the built-in stations are 0 to StationCount - 1; own station slot s (0 to
// OwnStationCount - 1, section "vlastni<s+1>") is station OwnStationFirstIndex + s everywhere a
// station is an index (the refresh, the panel rows, the settings list, "nastaveni" "mesto").
inline constexpr int OwnStationFirstIndex = StationCount;
inline constexpr int AllStationCount = OwnStationFirstIndex + OwnStationCount;
inline constexpr bool IsOwnStationIndex(int station)
{
    return station >= OwnStationFirstIndex && station < AllStationCount;
}
inline constexpr int OwnSlotOfStation(int station) { return station - OwnStationFirstIndex; }
inline constexpr int StationOfOwnSlot(int slot) { return OwnStationFirstIndex + slot; }
inline constexpr int OwnStationNameMaxLength = 40;
inline constexpr int OwnStationAddressMaxLength = 2048;
inline constexpr int OwnStationPlaceMaxLength = 60;
inline constexpr int OwnStationAltitudeMin = -500; // metres
inline constexpr int OwnStationAltitudeMax = 9000;
inline constexpr int OwnStationAladinIdMax = 999999;

struct OwnStation
{
    QString name;    // cleaned (CleanOwnStationName), never empty once read or checked
    QString address; // an http or https address that passed OwnStationAddressProblem
    std::optional<double> latitude;  // degrees north, -90..90; unset: no sun times
    std::optional<double> longitude; // degrees east, -180..180; set together with latitude
    std::optional<int> altitude;     // metres above sea level, OwnStationAltitudeMin..Max
    std::optional<int> aladinId;     // ČHMÚ meteogram location id, 1..OwnStationAladinIdMax
    QString forecastPlace;           // forecast service place; empty = none

    bool operator==(const OwnStation&) const = default;
};

// A station as text: what the form's fields hold, or the values of a settings section.
struct OwnStationText
{
    QString name, address, latitude, longitude, altitude, aladin, forecastPlace;
};

// The name as it is kept and shown: control and format characters (line breaks, tabs, bidi
// overrides) removed, runs of blanks made one space, trimmed, then cut to OwnStationNameMaxLength
// characters (never inside a surrogate pair). Markup stays as typed: it is shown as plain text.
QString CleanOwnStationName(const QString& name);

// Why address cannot be a feed address, as one plain Czech sentence; "" when it can. It must be
// at most OwnStationAddressMaxLength characters, begin with "http://" or "https://" (any letter
// case), hold no blanks or control characters, name a host, carry no user name or password, and
// give a port only as 1..65535.
QString OwnStationAddressProblem(const QString& address);

// A coordinate in decimal degrees with "." or "," as the decimal point and an optional sign;
// nullopt for anything else (exponents, "nan", "inf", empty text) and beyond ±limit.
std::optional<double> ParseOwnStationCoordinate(const QString& text, double limit);

// What the form's fields give: the station, or the first problem as one plain Czech sentence.
// Empty coordinates, altitude, ALADIN id and forecast place leave them unset; the name and the
// address are required; the two coordinates come together or not at all.
struct OwnStationCheck
{
    std::optional<OwnStation> station;
    QString problem; // "" when station is set
};
OwnStationCheck CheckOwnStation(const OwnStationText& typed);

// What a section of the settings file gives. A section without a usable address is no station
// (nullopt). Other values that don't read are left unset instead: a station whose coordinates are
// out of range keeps its feed and only loses its sun times. An empty name becomes the host.
std::optional<OwnStation> OwnStationFromStored(const OwnStationText& stored);

// The station as text again (coordinates with "." and up to seven decimals), for the file and the form.
OwnStationText OwnStationToText(const OwnStation& station);

// The window title, like the built-in stations' ("Vetrnik-Z.Hora 468 m n.m."): "Vetrnik-" and
// the name, then the altitude when it is known.
QString OwnStationTitle(const OwnStation& station);
