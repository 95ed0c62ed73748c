#pragma once
// Small controls the shell's windows are built from: labels that report clicks, flat picture
// buttons, indicator lamps and paint boxes that show one picture of a picture list.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

#include "widgets/screenratio.h"
#include "widgets/theme.h"

class QKeyEvent;
class QWidget;

// Keyboard use of clickable controls: Enter, Return or Space (not auto-repeated) press them, and a
// dotted frame marks the focus only when it came from the keyboard, so mouse users see no change.
bool IsActivationKey(const QKeyEvent* e);
bool IsKeyboardFocus(Qt::FocusReason reason);
void DrawFocusMark(QWidget* w, const QColor& colour, const QRect& frame);

// Sizes a label to its text (QLabel::adjustSize) with room for the ink that reaches past the font's
// box: a capital's caron above the ascent, a "V" left of its origin, a "T" past its advance. The
// box grows by those pixels to the left and top while the text stays where it was (the contents
// margins hold them; the label keeps no other margins).
void FitToText(QLabel* label);

// A label placed at design coordinates. Auto-sized labels grow with their text like the design's;
// fixed labels keep their size. Emits pressed() for every mouse press and clicked() for a left click.
class Label : public QLabel
{
    Q_OBJECT
  public:
    Label(QWidget* parent, const char* objectName, int x, int y, const QString& text, int pixelHeight = 11,
          bool bold = false);
    void setFixedBox(int width, int height);
    // Keeps the text left of x (in the parent's coordinates; the next control's left edge): where a
    // substitute font's text would pass it, the text is set a pixel smaller until it fits.
    void setRightLimit(int x);
    void setCaption(const QString& text);
    void setTextColor(const QColor& c);
    QColor textColor() const;
    void setBackground(const QColor& c);
    QColor background() const;
    void makeLink();
    // Reachable with Tab and clicked() by Enter, Return or Space; a dotted frame marks the focus
    // when it came from the keyboard. accessibleName names the control for a screen reader.
    void makeActivatable(const QString& accessibleName);
    // A reading: the accessible name follows the caption, "<name> <caption> <unit>" ("Teplota -3,5
    // °C"); an empty caption gives the name alone.
    void setAccessibleReading(const QString& name, const QString& unit = QString());
    // Appended to a reading's accessible name after a comma ("Tlak 1006,3 hPa, klesá"); empty: none.
    void setAccessibleRemark(const QString& remark);

  signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void updateAccessibleReading();
    void fitText();

    bool m_autoSize = true;
    QSize m_box;
    QPoint m_designPos; // where the label was placed by design
    QFont m_designFont;
    int m_rightLimit = 0;
    bool m_activatable = false;
    bool m_keyboardFocus = false;
    QString m_readingName;
    QString m_readingUnit;
    QString m_readingRemark;
};

// The flat picture button: grey border, light-green background while the mouse is over it. Its
// picture is drawn at the device pixel ratio of the screen its window is on (PictureHolder).
class HyperButton : public QToolButton
{
    Q_OBJECT
  public:
    // Reachable with Tab, pressed by Space, Enter or Return; its hint is its accessible name.
    HyperButton(QWidget* parent, const char* objectName, const QRect& place, const DrawnPicture& picture,
                const QString& hint);
    // The picture as drawn for the button's present ratio.
    QPixmap picture() const { return m_picture->picture(); }

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    PictureHolder* m_picture;
    bool m_keyboardFocus = false;
};

// The station panel's indicator lamp: dark when off, red when on.
class LedLamp : public QWidget
{
    Q_OBJECT
  public:
    LedLamp(QWidget* parent, const char* objectName, int x, int y);
    void setOn(bool on);
    bool isOn() const { return m_on; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool m_on = false;
};

// A paint box that shows one picture of its picture list at (0, 0), or nothing (index -1). The
// picture is drawn for the box's device pixel ratio each time it is painted, so it follows the
// screen the window is on.
class PaintBox : public QWidget
{
    Q_OBJECT
  public:
    using PictureFn = QPixmap (*)(int index, qreal ratio);
    PaintBox(QWidget* parent, const char* objectName, const QRect& place, PictureFn pictures);
    void showPicture(int index);
    int pictureIndex() const { return m_index; }
    // What a paint draws now: the shown picture at the box's present ratio (null for none).
    QPixmap shownPicture() const;

  signals:
    void pictureShown(int index);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    PictureFn m_pictures;
    int m_index = -1;
};

// A picture control (design "image"): a drawn picture at a fixed place; clicks are reported. The
// picture is drawn at the device pixel ratio of the screen its window is on (PictureHolder).
class Picture : public QLabel
{
    Q_OBJECT
  public:
    Picture(QWidget* parent, const char* objectName, const QRect& place, const DrawnPicture& picture);
    // The picture as drawn for the control's present ratio (also its pixmap()).
    QPixmap picture() const { return m_picture->picture(); }
    // Reachable with Tab and clicked() by Enter, Return or Space, with the focus mark of Label.
    void makeActivatable(const QString& accessibleName);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    PictureHolder* m_picture;
    bool m_activatable = false;
    bool m_keyboardFocus = false;
};

// A horizontal lowered rule (design "bevel").
QFrame* MakeRule(QWidget* parent, const char* objectName, int x, int y, int width);
