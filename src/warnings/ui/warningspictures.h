#pragma once
// The warnings window's own pictures, drawn with QPainter: the class symbols on their danger
// squares, the emblem that links to the service's page and the outlook symbol.
#include <QPixmap>

namespace WarningsPictures {

// Each picture is drawn at the given device pixel ratio (logical size times the ratio in pixels);
// the window shows it at the ratio of the screen it is on.

// Image `level` (0 yellow = low, 1 orange = high, 2 red = extreme danger) of the image list of
// class `classIndex` (0 thermometer, 1 lightning, 2 rain drops, 3 flame), 32 x 32. The class images
// are drawn once per ratio: the icon boxes ask for them at each paint.
inline constexpr int LevelCount = 3;
QPixmap ClassImage(int classIndex, int level, qreal ratio);
// Background of a danger level (the legend's colours).
QColor LevelColor(int level);
// The emblem, 41 x 34.
QPixmap Emblem(qreal ratio);
// The green calendar-like outlook symbol, 30 x 30.
QPixmap OutlookSymbol(qreal ratio);

} // namespace WarningsPictures
