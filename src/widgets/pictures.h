#pragma once
// The shell's own pictures, drawn with QPainter: the picture lists of the main window (forecast,
// temperature and pressure trends), the button and status pictures and the tray icon.
#include <QIcon>
#include <QPixmap>

namespace Pictures {
inline constexpr int ForecastSize = 33;
inline constexpr int TrendSize = 16;
inline constexpr int ForecastCount = 7; // 0 cloud, 1 rain, 2 sun and cloud, 3 sun, cloud and rain, 4 sun,
                                        // 5 lightning, 6 blank
inline constexpr int TrendCount = 3;    // 0 red up, 1 blue down, 2 green right

// Every picture comes in two forms: drawn at a given device pixel ratio (the pixmap has the logical
// size times the ratio in pixels, and that ratio), and drawn at the highest ratio of the screens, so
// that it is sharp on every screen a window may move to (lower ratios scale it down).

// The highest device pixel ratio of the screens (1 without a GUI application).
qreal ScreenRatio();
// A transparent picture of w x h logical pixels drawn at ratio: a painter on it draws in logical
// coordinates.
QPixmap Blank(int w, int h, qreal ratio);

// Picture lists; an index outside the list gives a null pixmap.
QPixmap Forecast(int index);
QPixmap TemperatureTrend(int index);
QPixmap PressureTrend(int index);
QPixmap Forecast(int index, qreal ratio);
QPixmap TemperatureTrend(int index, qreal ratio);
QPixmap PressureTrend(int index, qreal ratio);

QPixmap HelpButton();         // 20 x 20
QPixmap GraphsButton();       // 20 x 20
QPixmap SettingsButton();     // 20 x 20
QPixmap WebButton();          // 13 x 38
QPixmap Rain();               // 32 x 32
QPixmap Wind();               // 32 x 32
QPixmap Sun();                // 22 x 22
QPixmap CommunicationError(); // 35 x 35
QPixmap NewVersion();         // 40 x 40
QPixmap HelpButton(qreal ratio);
QPixmap GraphsButton(qreal ratio);
QPixmap SettingsButton(qreal ratio);
QPixmap WebButton(qreal ratio);
QPixmap Rain(qreal ratio);
QPixmap Wind(qreal ratio);
QPixmap Sun(qreal ratio);
QPixmap CommunicationError(qreal ratio);
QPixmap NewVersion(qreal ratio);
QIcon AppIcon();
// The application icon at size x size pixels (ratio 1): the icon files and the tray.
QPixmap AppIconPixmap(int size);
} // namespace Pictures
