#pragma once
// The design theme every window is drawn in: its colours, its palette (complete in every role, so
// that a dark system theme leaves the designed look alone), its font and its hints.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

// Design colours (the classic sixteen-colour names used by the layouts).
namespace DesignColors {
inline const QColor Cream{255, 240, 178};
inline const QColor PanelYellow{255, 238, 168};
inline const QColor Maroon{128, 0, 0};
inline const QColor Navy{0, 0, 128};
inline const QColor Grey{128, 128, 128};
inline const QColor Red{255, 0, 0};
inline const QColor Blue{0, 0, 255};
inline const QColor Green{0, 128, 0};
inline const QColor Black{0, 0, 0};
inline const QColor HoverGreen{128, 255, 128};
inline const QColor HintYellow{255, 255, 0};
inline const QColor ButtonFace{240, 240, 240};
} // namespace DesignColors

// The light palette the windows are designed in, complete in every role and colour group, with the
// given window colour: set on a window, it keeps the designed look whatever the system palette (a
// dark theme would otherwise lend its light text to every control that sets no colour of its own).
// Hints and message boxes, separate windows, still follow the system.
QPalette DesignPalette(const QColor& window);

// Tahoma with a character height in pixels.
QFont DesignFont(int pixelHeight, bool bold = false, bool italic = false, bool underline = false);

// Paints a widget's background in one colour. A window gets the whole DesignPalette() with it.
void FillBackground(QWidget* widget, const QColor& colour);

// Hints: 200 ms until a hint shows, shown for 6000 ms, yellow background.
inline constexpr int HintDelayMs = 200;
inline constexpr int HintDisplayMs = 6000;
// Applies the three for the whole application (every window's hints), once however often called.
void ApplyHintSettings();
// Sets a widget's hint and its display time. The hint is shown as plain text (PlainHint), whatever
// characters it holds.
void SetHint(QWidget* w, const QString& hint);
