#pragma once
// Sunrise and sunset at a station, by the Almanac for Computers algorithm (zenith 90°50'), as local
// civil time text. Pure computation.
#include <QString>

// stationIndex 0 to 4 (the station table); day 1 to 31; month 1 to 12; rising: sunrise, else sunset.
// summerTimeOffset: whole hours summer time adds to the region's standard time (UTC+1).
// The result has no leading zeros: "4:58", "21:9". It is empty when the station or month is out of
// range, or when the sun neither rises nor sets that day (which never happens at the stations).
QString SunriseSunset(int stationIndex, int day, int month, bool rising, int summerTimeOffset);

// The same at any coordinates (decimal degrees, north and east positive).
QString SunriseSunsetAt(double latitude, double longitude, int day, int month, bool rising,
                        int summerTimeOffset);

// Day of the year with a 28-day February in every year: 1 March is day 60, 31 December day 365.
// 0 for a month outside 1 to 12.
int SunDayOfYear(int day, int month);

// Hours as "H:M" without leading zeros; the minutes are rounded half to even and 60 minutes carry
// into the hour (6.9995 h gives "7:0"). Empty for a value that is not a finite number.
QString SunTimeText(double localHours);
