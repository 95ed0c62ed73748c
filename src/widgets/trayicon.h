#pragma once
// The tray icon that carries the temperature: the value drawn on a small light plate with a dark
// edge (it reads on light and on dark panels), dimmed and marked when the data are not current.
// TrayTemperatureIcon hands a new picture to the tray only when the face changes.
#include <QIcon>
#include <QPixmap>
#include <optional>

#include "observations/trayface.h"

class QSystemTrayIcon;

namespace TrayPictures {
// The sizes notification areas ask for, in device-independent pixels; each is drawn at 1x and 2x.
inline constexpr int IconSizes[] = {16, 20, 22, 24, 32};
// One picture of size x size device-independent pixels at the given device pixel ratio.
QPixmap TemperaturePixmap(const TrayFace& face, int size, qreal devicePixelRatio = 1.0);
// Every size of IconSizes at 1x and 2x.
QIcon TemperatureIcon(const TrayFace& face);
} // namespace TrayPictures

class TrayTemperatureIcon
{
  public:
    explicit TrayTemperatureIcon(QSystemTrayIcon& tray) : m_tray(tray) {}

    // Shows face in the tray; draws only when face differs from the face shown last.
    void show(const TrayFace& face);
    // Puts the fixed picture back; the next show() draws again.
    void showFixed(const QIcon& icon);

    std::optional<TrayFace> shownFace() const { return m_shown; }
    int drawCount() const { return m_draws; }

  private:
    QSystemTrayIcon& m_tray;
    std::optional<TrayFace> m_shown;
    int m_draws = 0;
};
