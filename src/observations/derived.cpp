/*
 * Derives absolute humidity and dew point from one temperature and humidity pair, and joins them
 * with the measured values into the indoor text, which is given whole or not at all.
 */
#include "derived.h"

#include "observations/format.h"

#include <cmath>

double AbsoluteHumidity(double temperature, double humidity)
{
    const double x = 17.67 * temperature / (temperature + 243.5);
    // Kelvin times the gas constant 8.314. The percent's division by 100 and the hPa to Pa factor
    // of 100 cancel, so humidity enters as is: 20 °C and 50 % give about 8.64.
    const double denominator = (temperature + 273.15) * 100.0 * 0.08314;
    return std::pow(2.71828, x) * 6.112 * humidity * 18.02 / denominator;
}

double DewPoint(double temperature, double humidity)
{
    const double x = temperature * 7.5 / (237.3 + temperature);
    const double saturation = std::pow(10.0, x) * 6.112;
    const double vapour = saturation * humidity / 100.0;
    // At 20 °C and 50 %, l is about 0.649 and the result about 9.3.
    const double l = std::log(vapour / 6.112);
    return l * 243.5 / (17.67 - l);
}

std::optional<QString> IndoorReadingsText(const FeedReading& station0)
{
    const FeedValue& t = station0.indoorTemperature;
    const FeedValue& rh = station0.indoorHumidity;
    if (!t.present || !rh.present)
        return std::nullopt;
    const double absolute = AbsoluteHumidity(t.value, rh.value);
    const double dewPoint = DewPoint(t.value, rh.value);
    // Humidity 0 makes the logarithm minus infinity and the dew point NaN, caught here.
    if (!std::isfinite(absolute) || !std::isfinite(dewPoint))
        return std::nullopt;
    return QStringLiteral("Vnitřní teplota: ") + t.text + QStringLiteral(" °C\n") +
           QStringLiteral("Vnitřní vlhkost: ") + rh.text + QStringLiteral(" %\n") +
           QStringLiteral("Vnitřní vlhkost : ") + FormatFixed(absolute, 5, 2) + QStringLiteral(" g/m3\n") +
           QStringLiteral("Rosný bod: ") + FormatFixed(dewPoint, 5, 1) + QStringLiteral(" °C");
}
