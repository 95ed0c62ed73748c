/*
 * Fixes the colours, font and hint behaviour of the windows so that they do not depend on the
 * desktop's settings. FillBackground puts a complete DesignPalette on a top-level window, whose
 * child widgets inherit what they do not set themselves; on a child it changes just the background
 * role. ApplyHintSettings works application-wide through a proxy style, an event filter and the
 * tooltip palette, so the application object must exist before it is called.
 */
#include "widgets/theme.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

#include "widgets/plaintext.h"

QFont DesignFont(int pixelHeight, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QPalette DesignPalette(const QColor& window)
{
    struct RoleColour
    {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    };
    const QColor black(0, 0, 0), white(255, 255, 255), greyText(120, 120, 120);
    // A role left out of this table would be filled from the application's palette when the result
    // is set on a widget, which is how a dark theme's colour could slip back in.
    const RoleColour roles[] = {
        {QPalette::WindowText, black, greyText},
        {QPalette::Window, window, window},
        {QPalette::Base, white, DesignColors::ButtonFace},
        {QPalette::AlternateBase, QColor(245, 245, 245), QColor(245, 245, 245)},
        {QPalette::Text, black, greyText},
        {QPalette::PlaceholderText, QColor(128, 128, 128), greyText},
        {QPalette::Button, DesignColors::ButtonFace, DesignColors::ButtonFace},
        {QPalette::ButtonText, black, greyText},
        {QPalette::BrightText, white, white},
        {QPalette::Light, white, white},
        {QPalette::Midlight, QColor(227, 227, 227), QColor(227, 227, 227)},
        {QPalette::Mid, QColor(160, 160, 160), QColor(160, 160, 160)},
        {QPalette::Dark, QColor(160, 160, 160), QColor(160, 160, 160)},
        {QPalette::Shadow, QColor(105, 105, 105), black},
        {QPalette::Highlight, QColor(0, 120, 215), QColor(0, 120, 215)},
        {QPalette::HighlightedText, white, white},
        {QPalette::Link, DesignColors::Blue, DesignColors::Blue},
        {QPalette::LinkVisited, QColor(128, 0, 128), QColor(128, 0, 128)},
        {QPalette::ToolTipBase, DesignColors::HintYellow, DesignColors::HintYellow},
        {QPalette::ToolTipText, black, black},
    };
    QPalette palette;
    for (const RoleColour& r : roles) {
        palette.setColor(QPalette::Active, r.role, r.active);
        // Inactive repeats Active, so a window does not change colour when it loses the focus.
        palette.setColor(QPalette::Inactive, r.role, r.active);
        palette.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return palette;
}

void FillBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->isWindow() ? DesignPalette(colour) : widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the new colour would
    // stay invisible there.
    widget->setAutoFillBackground(true);
}

namespace {
// Only the hint delay differs from the platform style.
class HintStyle : public QProxyStyle
{
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return HintDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The display time holds for every hint of the application, also for controls whose window set
// none of its own: a control about to show its hint gets the common time when it has none.
class HintDurationFilter : public QObject
{
  public:
    using QObject::QObject;
    // Runs before the widget handles the ToolTip event, so a duration set here already counts for
    // the hint about to appear. A negative duration is Qt's default, "not set"; a widget's own
    // duration is kept. Returning false lets the event go on and show the hint.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->toolTipDuration() < 0 && !w->toolTip().isEmpty())
                w->setToolTipDuration(HintDisplayMs);
        }
        return false;
    }
};
} // namespace

void ApplyHintSettings()
{
    // The new style gets its base by name and so creates an instance of its own: setStyle()
    // deletes the application's previous style, which therefore cannot serve as the base. The cast
    // keeps a second call from wrapping the style again.
    if (!dynamic_cast<HintStyle*>(QApplication::style()))
        QApplication::setStyle(new HintStyle(QApplication::style()->name()));
    // The filter belongs to qApp and dies with it. The QPointer then becomes null, so a later
    // application object gets a filter of its own.
    static QPointer<QObject> durationFilter;
    if (!durationFilter) {
        durationFilter = new HintDurationFilter(qApp);
        qApp->installEventFilter(durationFilter);
    }
    QPalette p = QToolTip::palette();
    p.setColor(QPalette::ToolTipBase, DesignColors::HintYellow);
    p.setColor(QPalette::ToolTipText, DesignColors::Black);
    QToolTip::setPalette(p);
}

void SetHint(QWidget* w, const QString& hint)
{
    w->setToolTip(PlainHint(hint));
    w->setToolTipDuration(HintDisplayMs);
}
