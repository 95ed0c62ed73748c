#pragma once
// Drawn pictures that follow the device pixel ratio of the screen their window is on. A window
// that moves to a screen with another ratio, or whose screen changes its ratio, gets every picture
// drawn again at the new ratio (logical size times the ratio in pixels, and that ratio), instead
// of a picture drawn for another screen and scaled.
//
// Qt 6.4 has no device-pixel-ratio event for widgets (QEvent::DevicePixelRatioChange came in 6.6),
// so one ScreenRatioWatch per top-level window listens to what 6.4 offers: the window's
// QWindow::screenChanged, its screen's logicalDotsPerInchChanged and physicalDotsPerInchChanged
// (the ratio follows the logical DPI on platforms that scale by it), and the window's first show,
// when the screen it opens on is known.
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QScreen;
class QWidget;
class QWindow;

// A picture drawn at a device pixel ratio.
using DrawnPicture = std::function<QPixmap(qreal ratio)>;

// Watches one top-level window and says when the device pixel ratio it is shown at has changed.
// Created on demand by of() as a child of the window, so it lives as long as the window.
class ScreenRatioWatch : public QObject
{
    Q_OBJECT
  public:
    // The watch of widget's top-level window, created the first time it is asked for.
    static ScreenRatioWatch* of(QWidget* widget);
    // The ratio the window was last seen at.
    qreal ratio() const { return m_ratio; }

  signals:
    void ratioChanged(qreal ratio);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ScreenRatioWatch(QWidget* window);
    void followWindowHandle();
    void followScreen(QScreen* screen);
    void check();

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    QPointer<QScreen> m_screen;
    QList<QMetaObject::Connection> m_screenConnections;
    qreal m_ratio;
};

// A picture that a widget shows (a label's pixmap, a button's icon): drawn at the widget's device
// pixel ratio, handed to show, and drawn and handed again whenever that ratio changes. A child of
// the widget; it moves to the new window's watch when the widget is moved into another window.
class PictureHolder : public QObject
{
    Q_OBJECT
  public:
    PictureHolder(QWidget* widget, DrawnPicture draw, std::function<void(const QPixmap&)> show);
    // The picture as last drawn and shown.
    QPixmap picture() const { return m_picture; }
    // Draws the picture again if the widget's ratio is not the one it was drawn at.
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void attach();
    void redraw(qreal ratio);

    QWidget* m_widget;
    DrawnPicture m_draw;
    std::function<void(const QPixmap&)> m_show;
    QPointer<ScreenRatioWatch> m_watch;
    QPixmap m_picture;
    qreal m_ratio = 0;
};
