/*
 * Keeps the fixed station records in one table and hands them out by index. Lookup goes by
 * position alone, so a record must stand at the place its own index field names. A caller with an
 * unchecked index asks IsValidStation before calling Station.
 */
#include "stations.h"

#include <array>

namespace {
// The table is built at the first call, so static initialisers elsewhere can use it too; C++ makes
// that first build thread-safe.
const std::array<StationInfo, StationCount>& table()
{
    // Values match the StationInfo fields by position, so two neighbouring strings in the wrong
    // order still compile. The trailing spaces of the row prefixes differ between stations and are
    // part of the text.
    static const std::array<StationInfo, StationCount> stations = {{
        {0, QStringLiteral("Zdarná Hora"), QStringLiteral("ZDARNÁ HORA"),
         QStringLiteral("Vetrnik-Z.Hora 468 m n.m."), 468, QStringLiteral("ZH"),
         QStringLiteral("realtime.txt"), QStringLiteral("szh.htm"), QStringLiteral("Zdarná_Hora"),
         QStringLiteral("Zdarn%C3%A1_Hora"), 483, 48.8422839, 14.6357031, QStringLiteral("Zdarná Hora  "),
         QStringLiteral("Zdarná Hora: neaktuální data - "), true, false},
        {1, QStringLiteral("Olšová Ves"), QStringLiteral("OLŠOVÁ VES"),
         QStringLiteral("Vetrnik-O.Ves 534 m n.m."), 534, QStringLiteral("OV"), QStringLiteral("realtov.txt"),
         QStringLiteral("sOV.htm"), QStringLiteral("Olšová_Ves"), QStringLiteral("Ol%C5%A1ov%C3%A1_Ves"), 299,
         48.7897367, 14.7793408, QStringLiteral("Olšová Ves    "),
         QStringLiteral("Olšová Ves: neaktuální data - "), false, false},
        {2, QStringLiteral("Dubina"), QStringLiteral("DUBINA"), QStringLiteral("Vetrnik-Dubina 514 m n.m."),
         514, QStringLiteral("D"), QStringLiteral("realtd.txt"), QStringLiteral("sD.htm"),
         QStringLiteral("Dubina~2640981"), QStringLiteral("Dubina~2640981"), 22, 48.8993892, 14.6420439,
         QStringLiteral("Dubina       "), QStringLiteral("Dubina: neaktuální data - "), false, true},
        {3, QStringLiteral("Radoměř"), QStringLiteral("RADOMĚŘ"),
         QStringLiteral("Vetrnik-Radoměř 539 m n.m."), 539, QStringLiteral("R"), QStringLiteral("realtr.txt"),
         QStringLiteral("sR.htm"), QStringLiteral("Radoměř"), QStringLiteral("Radom%C4%9B%C5%99"), 515,
         48.8292475, 14.4625719, QStringLiteral("Radoměř          "),
         QStringLiteral("Radoměř: neaktuální data - "), false, false},
        {4, QStringLiteral("Jelenov"), QString(), QStringLiteral("Vetrnik-Jelenov 546 m n.m."), 546,
         QStringLiteral("J"), QStringLiteral("realtj.txt"), QStringLiteral("sJ.htm"),
         QStringLiteral("Jelenov"), QStringLiteral("Jelenov"), 515, 48.8153461, 14.4257506,
         QStringLiteral("Jelenov    "), QStringLiteral("Jelenov: neaktuální data - "), false, false},
    }};
    return stations;
}
} // namespace

bool IsValidStation(int index)
{
    return index >= 0 && index < StationCount;
}

// Index 4 passes IsValidStation but not this test: its record exists, yet its list entry is empty.
bool IsOfferedStation(int index)
{
    return index >= 0 && index < OfferedStationCount;
}

const StationInfo& Station(int index)
{
    // Checked in debug builds only; the array access itself tests nothing, so the caller must keep
    // to the precondition.
    Q_ASSERT(IsValidStation(index));
    return table()[static_cast<size_t>(index)];
}
