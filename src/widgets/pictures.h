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

// Picture lists; an index outside the list gives a null pixmap.
QPixmap Forecast(int index);
QPixmap TemperatureTrend(int index);
QPixmap PressureTrend(int index);

QPixmap HelpButton();         // 20 x 20
QPixmap GraphsButton();       // 20 x 20
QPixmap SettingsButton();     // 20 x 20
QPixmap WebButton();          // 13 x 38
QPixmap Rain();               // 32 x 32
QPixmap Wind();               // 32 x 32
QPixmap Sun();                // 22 x 22
QPixmap CommunicationError(); // 35 x 35
QPixmap NewVersion();         // 40 x 40
QIcon AppIcon();
QPixmap AppIconPixmap(int size);
} // namespace Pictures
