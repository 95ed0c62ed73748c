#include "forecast/zambretti.h"

#include <array>
#include <cmath>

namespace {

constexpr double kBottom = 950.0;
constexpr double kTop = 1050.0;
constexpr double kRange = kTop - kBottom;
constexpr double kSeasonalShift = 7.0; // 7 % of the range
constexpr double kTrendThreshold = 0.1;
constexpr double kTopReplacement = 1049.0;
constexpr int kBandCount = 22;

const std::array<const char16_t*, 26> kTexts = {
    u"Settled fine",
    u"hezké počasí",
    u"Becoming fine",
    u"Fine, becoming less settled",
    u"Fine, possible showers",
    u"Fairly fine, improving",
    u"Fairly fine, possible showers early",
    u"docela pěkně,později přeháňky",
    u"Showery early, improving",
    u"Changeable, mending",
    u"Fairly fine, showers likely",
    u"Rather unsettled clearing later",
    u"Unsettled, probably improving",
    u"Showery, bright intervals",
    u"Showery, becoming less settled",
    u"Changeable, some rain",
    u"Unsettled, short fine intervals",
    u"Unsettled, rain later",
    u"Unsettled, some rain",
    u"Mostly very unsettled",
    u"Occasional rain, worsening",
    u"Rain at times, very unsettled",
    u"Rain at frequent intervals",
    u"Rain, very unsettled",
    u"Stormy, may improve",
    u"Stormy, much rain",
};

using BandTable = std::array<int, kBandCount>;
// Forecast index per pressure band (band 0 starts at 950 hPa), one table per trend class.
constexpr BandTable kRising = {25, 25, 25, 24, 24, 19, 16, 12, 11, 9, 8, 6, 5, 2, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr BandTable kFalling = {25, 25, 25, 25, 25, 25, 25, 25, 23, 23, 21,
                                20, 17, 14, 7,  3,  1,  1,  1,  0,  0,  0};
constexpr BandTable kSteady = {25, 25, 25, 25, 25, 25, 23, 23, 22, 18, 15, 13, 10, 4, 1, 1, 0, 0, 0, 0, 0, 0};

QString prefixText()
{
    return QStringLiteral("Exceptional Weather, ");
}

} // namespace

double ZambrettiBandWidth()
{
    // The width is deliberately the three-decimal text form of 100/22 read back (4.545, not
    // 4.5454...): the band bounds of the tables are multiples of that value.
    static const double width = QString::asprintf("%5.3f", kRange / kBandCount).trimmed().toDouble();
    return width;
}

ZambrettiResult ZambrettiForecast(quint8 month, double pressure, double trend)
{
    const bool summer = month >= 4 && month <= 9;
    const bool rising = trend > kTrendThreshold;
    const bool falling = trend < -kTrendThreshold;

    double p = pressure;
    if (summer && rising)
        p = pressure + kSeasonalShift;
    else if (summer && falling)
        p = pressure - kSeasonalShift;
    if (p == kTop)
        p = kTopReplacement;

    // The band is clamped while still a double: converting an out-of-range or NaN value to int
    // would be undefined. A pressure that is not a number counts as below the scale.
    const double band = std::floor((p - kBottom) / ZambrettiBandWidth());
    int bandIndex = 0;
    QString prefix;
    if (!(band >= 0.0)) {
        bandIndex = 0;
        prefix = prefixText();
    } else if (band > kBandCount - 1) {
        bandIndex = kBandCount - 1;
        prefix = prefixText();
    } else {
        bandIndex = static_cast<int>(band);
    }

    const BandTable& table = rising ? kRising : (falling ? kFalling : kSteady);
    const int index = table[static_cast<size_t>(bandIndex)];
    return {index, prefix + QString::fromUtf16(kTexts[static_cast<size_t>(index)])};
}
