#include "widgets/screenratio.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

ScreenRatioWatch* ScreenRatioWatch::of(QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* watch = window->findChild<ScreenRatioWatch*>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new ScreenRatioWatch(window);
}

ScreenRatioWatch::ScreenRatioWatch(QWidget* window)
    : QObject(window), m_window(window), m_ratio(window->devicePixelRatioF())
{
    window->installEventFilter(this);
    followWindowHandle();
}

bool ScreenRatioWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:                 // the screen the window opens on is known now
        case QEvent::WinIdChange:          // a new platform window
        case QEvent::ScreenChangeInternal: // Qt's own notice of a new screen
            followWindowHandle();
            check();
            break;
        default:
            break;
        }
    }
    return false;
}

// The platform window exists only once the window has been shown (or its id asked for), and is made
// anew when some window flags change: the watch follows whichever is current.
void ScreenRatioWatch::followWindowHandle()
{
    QWindow* handle = m_window->windowHandle();
    if (handle == m_handle)
        return;
    if (m_handle)
        disconnect(m_handle, nullptr, this, nullptr);
    m_handle = handle;
    if (!handle)
        return;
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        followScreen(screen);
        check();
    });
    followScreen(handle->screen());
}

void ScreenRatioWatch::followScreen(QScreen* screen)
{
    if (screen == m_screen)
        return;
    for (const QMetaObject::Connection& c : std::as_const(m_screenConnections))
        disconnect(c);
    m_screenConnections.clear();
    m_screen = screen;
    if (!screen)
        return;
    // Queued: the screen's ratio is worked out again after its DPI signals have been emitted.
    m_screenConnections << connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                   &ScreenRatioWatch::check, Qt::QueuedConnection)
                        << connect(screen, &QScreen::physicalDotsPerInchChanged, this,
                                   &ScreenRatioWatch::check, Qt::QueuedConnection);
}

void ScreenRatioWatch::check()
{
    const qreal ratio = m_window->devicePixelRatioF();
    if (qFuzzyCompare(ratio, m_ratio))
        return;
    m_ratio = ratio;
    emit ratioChanged(ratio);
}

PictureHolder::PictureHolder(QWidget* widget, DrawnPicture draw, std::function<void(const QPixmap&)> show)
    : QObject(widget), m_widget(widget), m_draw(std::move(draw)), m_show(std::move(show))
{
    widget->installEventFilter(this);
    attach();
    redraw(widget->devicePixelRatioF());
}

bool PictureHolder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::ParentChange: // perhaps into another window, with its own screen
            attach();
            refresh();
            break;
        case QEvent::Show:
        case QEvent::ScreenChangeInternal: // sent to every widget of a window that changed screens
            refresh();
            break;
        default:
            break;
        }
    }
    return false;
}

void PictureHolder::attach()
{
    ScreenRatioWatch* watch = ScreenRatioWatch::of(m_widget);
    if (watch == m_watch)
        return;
    if (m_watch)
        disconnect(m_watch, nullptr, this, nullptr);
    m_watch = watch;
    connect(watch, &ScreenRatioWatch::ratioChanged, this, &PictureHolder::refresh);
}

void PictureHolder::refresh()
{
    const qreal ratio = m_widget->devicePixelRatioF();
    if (!qFuzzyCompare(ratio, m_ratio))
        redraw(ratio);
}

void PictureHolder::redraw(qreal ratio)
{
    m_ratio = ratio;
    m_picture = m_draw(ratio);
    if (m_show)
        m_show(m_picture);
}
