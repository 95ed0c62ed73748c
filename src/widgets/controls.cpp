/*
 * Implements small widgets that show a text, a picture or a lamp, and lets the clickable ones be
 * used by mouse and by key. In Label, a change of caption, box, right limit or link style ends in
 * fitText(), which chooses the font size and then sizes and places the label. The controls with a
 * focus mark store the focus reason in focusInEvent() and read it back in paintEvent().
 * HyperButton and Picture receive their pixmap through a callback given to PictureHolder, while
 * PaintBox asks its picture function at each paint.
 */
#include "widgets/controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

Label::Label(QWidget* parent, const char* objectName, int x, int y, const QString& text, int pixelHeight,
             bool bold)
    : QLabel(parent)
{
    setObjectName(QLatin1String(objectName));
    setTextFormat(Qt::PlainText);
    // Keeps the full design size. fitText() starts from this font each time, so a label that was
    // shrunk for a long caption grows back for a short one.
    m_designFont = DesignFont(pixelHeight, bold);
    setFont(m_designFont);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // FitToText() takes the contents margins for the shift it made last time, so they have to
    // start at zero.
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    setToolTipDuration(HintDisplayMs);
    // The position has to be set before setCaption(), because that runs fitText(), which reads x()
    // and may move the label by its ink margins.
    m_designPos = QPoint(x, y);
    move(x, y);
    setCaption(text);
}

void Label::setFixedBox(int width, int height)
{
    // Nothing sets this back to true, so a label stays fixed from here on. With an empty size
    // fitText() still treats it like an auto-sized one.
    m_autoSize = false;
    m_box = QSize(width, height);
    fitText();
}

void FitToText(QLabel* label)
{
    const QFontMetrics fm(label->font());
    int left = 0, above = 0, right = 0, below = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // The rectangle is relative to the text's origin on the baseline, so ink above it has a
        // negative top: with an ascent of 10 and a top of -12, above becomes 2. The + 1 below is
        // needed because QRect::right() and bottom() name the last pixel inside.
        const QRect ink = fm.tightBoundingRect(line);
        left = qMax(left, -ink.left());
        above = qMax(above, -(fm.ascent() + ink.top()));
        right = qMax(right, ink.right() + 1 - fm.horizontalAdvance(line));
        below = qMax(below, ink.bottom() + 1 - fm.descent());
    }
    // The margins hold the pixels the box was moved by last time, so that the text stays in its
    // designed place however often the text changes.
    const QMargins was = label->contentsMargins();
    // The old margins are added back before the new ones are taken off. A label at x 50 whose text
    // reaches 2 pixels to the left moves to 48 with margin 2; a next text without such ink returns
    // it to 48 + 2 - 0 = 50.
    label->move(label->x() + was.left() - left, label->y() + was.top() - above);
    label->setContentsMargins(left, above, right, below);
    // Has to follow the margins, since the size computed here includes them.
    label->adjustSize();
}

void Label::setRightLimit(int x)
{
    // Zero or a negative value switches the limit off.
    m_rightLimit = x;
    fitText();
}

void Label::setCaption(const QString& text)
{
    setText(text);
    // Reads text(), so it must come after setText().
    updateAccessibleReading();
    fitText();
}

void Label::fitText()
{
    const QString text = this->text();
    QFont f = m_designFont;
    if (m_rightLimit > 0) {
        // The text's own left edge; x() alone may lie further left by the ink margin.
        const int textX = x() + contentsMargins().left();
        // Stops at 9 pixels even if the text is still too wide. With the text at x 100, a limit of
        // 155 and widths of 60 at 11 pixels and 54 at 10, 160 is too far and 154 fits, so the font
        // ends at 10.
        while (f.pixelSize() > 9 && textX + QFontMetrics(f).horizontalAdvance(text) > m_rightLimit)
            f.setPixelSize(f.pixelSize() - 1);
    }
    if (f != font())
        setFont(f);
    if (!m_autoSize && !m_box.isEmpty() && (alignment() & Qt::AlignVCenter)) {
        // Text centred in a designed box keeps the box's place: the box has room above and below
        // the text. Moved up by an accent's height (as a text placed by its top is), a capital's
        // accent would fall outside the parent and be cut away.
        move(m_designPos);
        const QFontMetrics fm(font());
        // Only the width may grow with the text; the height stays that of the box.
        resize(qMax(m_box.width(), fm.horizontalAdvance(text) + 2 * frameWidth()), m_box.height());
        return;
    }
    FitToText(this);
    if (!m_autoSize && !m_box.isEmpty()) {
        // The designed box, widened only when a font with wider figures would clip the text.
        const QMargins ink = contentsMargins();
        // FitToText() has just shrunk the label to its text, so the box is restored here. The left
        // and top margins are added because the label moved out by them: a box 80 wide with a left
        // margin of 2 becomes at least 82, which leaves its right edge in place.
        resize(qMax(m_box.width() + ink.left(), width()), qMax(m_box.height() + ink.top(), height()));
    }
}

void Label::setTextColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

QColor Label::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setBackground(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    // Without this a child widget does not fill its background, and the colour set above would not
    // show.
    setAutoFillBackground(true);
}

QColor Label::background() const
{
    return palette().color(QPalette::Window);
}

void Label::makeLink()
{
    // The design font is changed, not only the current one, because fitText() rebuilds the font
    // from it. Bold text is wider, hence the new fit at the end.
    m_designFont.setBold(true);
    m_designFont.setUnderline(true);
    setTextColor(DesignColors::Grey);
    setCursor(Qt::PointingHandCursor);
    // The caption is taken as the accessible name once; a later setCaption() renames the link only
    // if it also has a reading name.
    makeActivatable(text());
    fitText();
}

void Label::makeActivatable(const QString& accessibleName)
{
    m_activatable = true;
    // Besides allowing focus by Tab, this makes paintEvent() switch to its own text drawing.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleName);
}

void Label::setAccessibleReading(const QString& name, const QString& unit)
{
    m_readingName = name;
    m_readingUnit = unit;
    updateAccessibleReading();
}

void Label::setAccessibleRemark(const QString& remark)
{
    m_readingRemark = remark;
    updateAccessibleReading();
}

void Label::updateAccessibleReading()
{
    // Without a reading name the accessible name is left alone, so one given to makeActivatable()
    // survives a change of caption.
    if (m_readingName.isEmpty())
        return;
    QString value = text().simplified();
    if (!value.isEmpty() && !m_readingUnit.isEmpty())
        value += QLatin1Char(' ') + m_readingUnit;
    QString name = value.isEmpty() ? m_readingName : m_readingName + QLatin1Char(' ') + value;
    // An empty caption drops the unit and the remark too, as they would describe no value.
    if (!value.isEmpty() && !m_readingRemark.isEmpty())
        name += QStringLiteral(", ") + m_readingRemark;
    setAccessibleName(name);
}

bool IsActivationKey(const QKeyEvent* e)
{
    const int key = e->key();
    // Auto-repeat is left out so that holding the key down gives one click and not a series.
    return !e->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

// The focus mark only for keyboard users: a window that gets its focus on activation looks as
// before.
bool IsKeyboardFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

void DrawFocusMark(QWidget* w, const QColor& colour, const QRect& frame)
{
    QPainter p(w);
    p.setPen(QPen(colour, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, one pixel
    // outside the frame. For a 20 by 10 frame at (0, 0) the adjustment puts them at 19 and 9.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
}

void Label::keyPressEvent(QKeyEvent* e)
{
    if (m_activatable && IsActivationKey(e)) {
        e->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void Label::focusInEvent(QFocusEvent* e)
{
    m_keyboardFocus = IsKeyboardFocus(e->reason());
    QLabel::focusInEvent(e);
}

void Label::paintEvent(QPaintEvent* e)
{
    if (focusPolicy() == Qt::NoFocus) {
        QLabel::paintEvent(e);
        return;
    }
    // A QLabel that takes the focus lays its text out in a text document, whose line box cuts
    // away the ink above the font's ascent: a capital's accent ("SKRÝT" drew as "SKRYT"). Such a
    // label draws its plain text the way every other label does.
    {
        QPainter p(this);
        drawFrame(&p);
        style()->drawItemText(&p, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), isEnabled(), text(), foregroundRole());
    }
    // m_keyboardFocus is not cleared when the focus leaves, so hasFocus() has to be asked as well.
    if (m_activatable && m_keyboardFocus && hasFocus())
        DrawFocusMark(this, textColor(), rect());
}

void Label::mousePressEvent(QMouseEvent* e)
{
    emit pressed(e->button(), e->modifiers());
    QLabel::mousePressEvent(e);
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    // Letting go outside the label cancels the click. The signal comes last, so this handler does
    // not touch the label after the slots have run.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

HyperButton::HyperButton(QWidget* parent, const char* objectName, const QRect& place,
                         const DrawnPicture& picture, const QString& hint)
    : QToolButton(parent)
{
    setObjectName(QLatin1String(objectName));
    setGeometry(place);
    // The icon size is in logical pixels: a picture 48 pixels wide drawn at ratio 2 gives an icon
    // 24 wide.
    m_picture = new PictureHolder(this, picture, [this](const QPixmap& drawn) {
        setIcon(QIcon(drawn));
        setIconSize(drawn.deviceIndependentSize().toSize()); // logical: the picture may be drawn at 2x
    });
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(hint);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(false);
    SetHint(this, hint);
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid rgb(128,128,128); background: transparent;"
                                 " padding: 0px; }"
                                 "QToolButton:hover { background: rgb(128,255,128); }"
                                 "QToolButton:pressed { background: rgb(96,224,96); }"));
}

void HyperButton::keyPressEvent(QKeyEvent* e)
{
    // The base class presses the button for Space only in its own way, so Return and Enter are
    // turned into click() here.
    if (!e->isAutoRepeat() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(e); // Space presses the button
}

void HyperButton::focusInEvent(QFocusEvent* e)
{
    m_keyboardFocus = IsKeyboardFocus(e->reason());
    QToolButton::focusInEvent(e);
}

void HyperButton::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
    if (m_keyboardFocus && hasFocus()) {
        QPainter p(this);
        p.setPen(QPen(DesignColors::Black, 1, Qt::DotLine));
        // Drawn after the button, so it lies on top. The far sides are inset by 3 because of the
        // pen's extra pixel, which leaves 2 pixels free on each side.
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

LedLamp::LedLamp(QWidget* parent, const char* objectName, int x, int y) : QWidget(parent)
{
    setObjectName(QLatin1String(objectName));
    setGeometry(x, y, 15, 15);
}

void LedLamp::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void LedLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 15 by 15 lamp gives a circle 12 across, from 1.5 to 13.5; with half the outline's width
    // added it ends at 14, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QRadialGradient g(r.center() - QPointF(2, 2), r.width() / 1.4);
    if (m_on) {
        g.setColorAt(0, QColor(255, 170, 170));
        g.setColorAt(0.5, QColor(255, 0, 0));
        g.setColorAt(1, QColor(150, 0, 0));
    } else {
        g.setColorAt(0, QColor(110, 40, 40));
        g.setColorAt(1, QColor(50, 10, 10));
    }
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(g);
    p.drawEllipse(r);
}

PaintBox::PaintBox(QWidget* parent, const char* objectName, const QRect& place, PictureFn pictures)
    : QWidget(parent), m_pictures(pictures)
{
    setObjectName(QLatin1String(objectName));
    setGeometry(place);
    setToolTipDuration(HintDisplayMs);
}

void PaintBox::showPicture(int index)
{
    m_index = index;
    update();
    // Emitted for every call, even when the index is unchanged or negative.
    emit pictureShown(index);
}

QPixmap PaintBox::shownPicture() const
{
    // Any negative index means no picture, and a null picture function is tolerated.
    if (m_index < 0 || !m_pictures)
        return QPixmap();
    return m_pictures(m_index, devicePixelRatioF());
}

void PaintBox::paintEvent(QPaintEvent*)
{
    const QPixmap picture = shownPicture();
    if (picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture);
}

Picture::Picture(QWidget* parent, const char* objectName, const QRect& place, const DrawnPicture& picture)
    : QLabel(parent)
{
    setObjectName(QLatin1String(objectName));
    setGeometry(place);
    m_picture = new PictureHolder(this, picture, [this](const QPixmap& drawn) { setPixmap(drawn); });
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setToolTipDuration(HintDisplayMs);
}

void Picture::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void Picture::makeActivatable(const QString& accessibleName)
{
    m_activatable = true;
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleName);
}

void Picture::keyPressEvent(QKeyEvent* e)
{
    if (m_activatable && IsActivationKey(e)) {
        e->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void Picture::focusInEvent(QFocusEvent* e)
{
    m_keyboardFocus = IsKeyboardFocus(e->reason());
    QLabel::focusInEvent(e);
}

void Picture::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (m_activatable && m_keyboardFocus && hasFocus())
        DrawFocusMark(this, DesignColors::Black, rect());
}

QFrame* MakeRule(QWidget* parent, const char* objectName, int x, int y, int width)
{
    // The parent owns the rule and deletes it; the caller only borrows the pointer.
    auto* rule = new QFrame(parent);
    rule->setObjectName(QLatin1String(objectName));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(x, y, width, 2);
    return rule;
}
