/*
 * Shows either a still image or a movie, and setting one drops the other. Both setters end in
 * pictureChanged(), which adapts the size and repaints; painting and measuring take the present
 * picture from currentImage(). In natural-size mode the widget takes the picture's size, otherwise
 * the picture is scaled to the widget. The show and hide events resume and pause the movie.
 */
#include "widgets/imageview.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include "widgets/controls.h"

ImageView::ImageView(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (m_mode == Mode::NaturalSize)
        setFixedSize(0, 0);
}

ImageView::~ImageView() = default;

void ImageView::setImage(const QImage& image)
{
    if (m_movie) {
        // Disconnected before it is stopped, so the old movie can no longer call back into the
        // view.
        m_movie->disconnect(this);
        m_movie->stop();
        m_movie.reset();
    }
    m_image = image;
    pictureChanged();
}

void ImageView::setMovie(std::unique_ptr<QMovie> movie)
{
    if (m_movie) {
        m_movie->disconnect(this);
        m_movie->stop();
    }
    m_image = QImage();
    // The view takes ownership and the previous movie is deleted here. A null movie is accepted
    // and leaves the view empty.
    m_movie = std::move(movie);
    if (m_movie) {
        // A new frame only needs a repaint, while a change of frame size also has to go through
        // the layout. Both are connected before the movie starts, so its first frame is not
        // missed.
        connect(m_movie.get(), &QMovie::frameChanged, this, [this] { update(); });
        connect(m_movie.get(), &QMovie::resized, this, [this] { pictureChanged(); });
        // Played only while the view is shown: a hidden animation would wake the widget up at
        // every frame for nothing. Hidden, it holds its first frame.
        if (isVisible())
            m_movie->start();
        else
            m_movie->jumpToFrame(0);
    }
    pictureChanged();
}

void ImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_movie)
        return;
    // A movie set while the view was hidden was never started and is in state NotRunning; one
    // hidden while playing is Paused and goes on from its frame.
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else if (m_movie->state() == QMovie::NotRunning)
        m_movie->start();
}

void ImageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_movie && m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
}

bool ImageView::hasPicture() const
{
    return m_movie ? !m_movie->currentImage().isNull() : !m_image.isNull();
}

QImage ImageView::currentImage() const
{
    return m_movie ? m_movie->currentImage() : m_image;
}

QSize ImageView::pictureSize() const
{
    return currentImage().size();
}

QRect ImageView::pictureRect() const
{
    const QSize natural = pictureSize();
    if (natural.isEmpty())
        return {};
    if (m_mode == Mode::NaturalSize)
        return QRect(QPoint(0, 0), natural);
    // Fits the picture at the top-left corner, enlarging small ones too: 400 by 200 in a 100 by
    // 100 view becomes 100 by 50.
    return QRect(QPoint(0, 0), natural.scaled(size(), Qt::KeepAspectRatio));
}

QSize ImageView::sizeHint() const
{
    const QSize natural = pictureSize();
    return natural.isEmpty() ? QSize(0, 0) : natural;
}

void ImageView::pictureChanged()
{
    if (m_mode == Mode::NaturalSize) {
        const QSize natural = pictureSize();
        setFixedSize(natural.isEmpty() ? QSize(0, 0) : natural);
    }
    updateGeometry();
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    const QImage image = currentImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), image);
    // DrawFocusMark() opens its own painter on this widget, and only one may be active at a time.
    painter.end();
    if (m_activatable && m_keyboardFocus && hasFocus())
        DrawFocusMark(this, DesignColors::Black, pictureRect().intersected(rect()));
}

void ImageView::makeActivatable()
{
    m_activatable = true;
    setFocusPolicy(Qt::TabFocus);
}

void ImageView::keyPressEvent(QKeyEvent* event)
{
    if (m_activatable && IsActivationKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageView::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = IsKeyboardFocus(event->reason());
    QWidget::focusInEvent(event);
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears this, so the left release then
    // gives no click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal, so a later release needs a new press to count.
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
