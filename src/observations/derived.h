#pragma once
// Humidity quantities computed from a temperature (°C) and a relative humidity (%), with the
// constants exactly as the formulas are written (Magnus form; e cut to 2.71828).
#include "observations/feed.h"

#include <QString>
#include <optional>

// Grams of water per cubic metre of air.
double AbsoluteHumidity(double temperature, double humidity);
// Dew point in °C: decimal Magnus form for the saturation pressure, natural form for the inversion.
// Not finite for a humidity of 0 or below.
double DewPoint(double temperature, double humidity);

inline const QString IndoorReadingsTitle = QStringLiteral("Vnitřní teplota a vlhkost");

// The four lines of the indoor readings box, joined by "\n", from the last reading of station 0.
// nullopt when the indoor values are missing or a derived value is not finite (humidity 0).
std::optional<QString> IndoorReadingsText(const FeedReading& station0);
