#include "observations/trayface.h"

#include <QLocale>
#include <cmath>

namespace {
// A temperature label is a handful of characters; a longer text is not one.
constexpr qsizetype kMaxTemperatureTextLength = 16;
} // namespace

TrayFace TrayFaceFor(const QString& temperatureText, bool stale, bool failed)
{
    TrayFace face;
    face.mark = failed ? TrayFaceMark::Failed : stale ? TrayFaceMark::Stale : TrayFaceMark::None;
    face.text = TrayFaceNoValue;

    if (temperatureText.size() > kMaxTemperatureTextLength)
        return face;
    QString t = temperatureText.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return face;
    const double rounded = std::round(value); // halves away from zero
    if (std::abs(rounded) > TrayFaceMaxDegrees)
        return face;

    const int degrees = int(rounded); // -0.0 becomes 0: no "−0"
    face.tone = value >= 0 ? TrayFaceTone::Warm : TrayFaceTone::Cold;
    face.text = degrees < 0 ? QChar(0x2212) + QString::number(-degrees) : QString::number(degrees);
    return face;
}
