#pragma once
// Display rules of the readings: the colour of a temperature, the last-update staleness test and
// the tray tip text. Pure functions, no state.
#include <QString>
#include <optional>

// The colour of a temperature, named by its role; the widgets choose the colours (Warm red, Cold
// blue, None grey). The main window's temperature, the station rows and the tray icon all use it.
enum class TemperatureTone { Warm, Cold, None };

// The tone of a temperature as FormatTemperature shows it: Warm when the shown value is 0,0 or
// above, Cold below. So -0.04, shown "0,0", is Warm like every other zero, and -0.05, shown "-0,1",
// is Cold. A value that is not a finite number has no tone (None).
TemperatureTone ShownTemperatureTone(double value);

// A time-of-day text "H:MM:SS" or "H:MM" (hours 0 to 23 with or without a leading zero; one or
// two digits per field; blanks around it ignored) as a fraction of a day. None when the text is
// not such a time.
std::optional<double> TimeOfDayFromText(const QString& text);

// The last-update label's test: true (red) when the label's time of day is 0.048 day (IsStale) or
// more away from pcTimeOfDay (a fraction of a day), or when the text is not a time of day.
// Only times of day are compared: 23:55 against 00:10 is almost a whole day apart.
bool IsStaleTimeText(const QString& label9Text, double pcTimeOfDay);

// Longest tray tip text, in characters.
inline constexpr int TrayTipMaxLength = 127;

// "<title> - <temperature> °C", with " !!!" at the end when the data are stale. A text that would be
// longer than TrayTipMaxLength is shortened before the unit, so the stale mark is never cut off.
QString TrayTipText(const QString& title, const QString& temperatureText, bool stale);
