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

// Every picture is drawn at a given device pixel ratio: the pixmap has the logical size times the
// ratio in pixels, and that ratio. Windows show them at the ratio of the screen they are on and draw
// them again when it changes (PictureHolder, PaintBox).

// A transparent picture of w x h logical pixels drawn at ratio: a painter on it draws in logical
// coordinates.
QPixmap Blank(int w, int h, qreal ratio);

// Picture lists; an index outside the list gives a null pixmap.
QPixmap Forecast(int index, qreal ratio);
QPixmap TemperatureTrend(int index, qreal ratio);
QPixmap PressureTrend(int index, qreal ratio);

QPixmap HelpButton(qreal ratio);         // 20 x 20
QPixmap GraphsButton(qreal ratio);       // 20 x 20
QPixmap SettingsButton(qreal ratio);     // 20 x 20
QPixmap WebButton(qreal ratio);          // 13 x 38
QPixmap Rain(qreal ratio);               // 32 x 32
QPixmap Wind(qreal ratio);               // 32 x 32
QPixmap Sun(qreal ratio);                // 22 x 22
QPixmap CommunicationError(qreal ratio); // 35 x 35
QPixmap NewVersion(qreal ratio);         // 40 x 40
QIcon AppIcon();
// The application icon at size x size pixels (ratio 1): the icon files and the tray.
QPixmap AppIconPixmap(int size);
} // namespace Pictures
