#pragma once
// What the tray icon shows when it carries the temperature ("Teplota v ikoně"): the value in whole
// degrees, its colour and a mark for data that are not current. Pure logic; the drawing is
// widgets/trayicon.h.
#include <QString>

#include "observations/displayrules.h"

// The colour of the value: the main window's temperature tone (ShownTemperatureTone), red for
// 0 °C and above, blue below; grey when there is no value to show.
using TrayFaceTone = TemperatureTone;

// Stale: the last-update label is red (the tip ends in " !!!"). Failed: the last download failed
// (the communication-error image is shown). A failed download outranks stale data.
enum class TrayFaceMark { None, Stale, Failed };

struct TrayFace
{
    QString text; // "−13", "0", "30"; TrayFaceNoValue when no temperature is shown
    TrayFaceTone tone = TrayFaceTone::None;
    TrayFaceMark mark = TrayFaceMark::None;

    bool operator==(const TrayFace&) const = default;
};

// Shown when the main window shows no temperature (its placeholder "--,-", an empty text).
inline const QString TrayFaceNoValue = QStringLiteral("--");
// The widest whole-degree value that fits the icon; anything beyond is not a temperature.
inline constexpr int TrayFaceMaxDegrees = 99;

// The face for the temperature as the main window shows it ("  -3,5", "12,0": a decimal comma or
// point, blanks around it; ReadingsView::temperature). The value is rounded to whole degrees,
// halves away from zero (29.5 -> 30, -12.6 -> -13, 0.5 -> 1); a negative value carries the minus
// sign U+2212, a value at or above zero no sign. A value that rounds to zero is "0", never "−0", but
// keeps its colour: -0.4 is "0" in blue, as the main window shows "-0,4" in blue; "0,0" (also what
// a reading of -0.04 shows) is "0" in red. A text that is no number, or a value beyond
// ±TrayFaceMaxDegrees, gives TrayFaceNoValue in grey.
TrayFace TrayFaceFor(const QString& temperatureText, bool stale, bool failed);
