#pragma once
// Short-term forecast by the Zambretti method, from the station's pressure, its three-hour trend
// and the month. Pure computation: no state, no input or output.
#include <QString>
#include <QtGlobal>

struct ZambrettiResult
{
    int index;    // 0 to 25, entry of the forecast text table; chooses the forecast picture
    QString text; // the forecast text, behind "Exceptional Weather, " when the pressure is off the scale
};

// month 1 to 12; pressure in hPa; trend in hPa per three hours (positive when rising).
// Never fails: a pressure off the 950-1050 hPa scale (or not a number) is clamped to the nearest
// band and marked with the prefix.
ZambrettiResult ZambrettiForecast(quint8 month, double pressure, double trend);

// Width of one of the 22 pressure bands: 100/22 rounded to three decimals, 4.545.
double ZambrettiBandWidth();
