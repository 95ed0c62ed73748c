#pragma once
// The image control of the picture windows: holds one still picture or one playing animation.
//  ScaledToFit - the picture is scaled to the largest size that fits the control with its aspect
//                ratio kept, and drawn from the control's top-left corner.
//  NaturalSize - the control takes the picture's own size and draws it unscaled.
#include <QImage>
#include <QWidget>
#include <memory>

class QMovie;

class ImageView : public QWidget
{
    Q_OBJECT
  public:
    enum class Mode { ScaledToFit, NaturalSize };

    explicit ImageView(Mode mode, QWidget* parent = nullptr);
    ~ImageView() override;

    Mode mode() const { return m_mode; }
    // Replace the picture by a still image (an animation being played is dropped).
    void setImage(const QImage& image);
    // Replace the picture by an animation; the view takes it over. It plays while the view is
    // shown and pauses while it is hidden.
    void setMovie(std::unique_ptr<QMovie> movie);

    bool hasPicture() const;
    QMovie* movie() const { return m_movie.get(); }
    // The still image, or the animation's current frame.
    QImage currentImage() const;
    QSize pictureSize() const;
    // Where the picture is drawn inside the control.
    QRect pictureRect() const;

    QSize sizeHint() const override;

    // A picture that opens something when clicked: reachable with Tab, clicked() by Enter, Return
    // or Space, a dotted frame around the picture while the keyboard focus is on it.
    void makeActivatable();

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void pictureChanged();

    Mode m_mode;
    QImage m_image;
    std::unique_ptr<QMovie> m_movie;
    bool m_pressed = false;
    bool m_activatable = false;
    bool m_keyboardFocus = false;
};
