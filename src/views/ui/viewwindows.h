#pragma once
// The picture windows and the help window. Each is a single hidden-at-start top-level window whose
// close box only hides it; the work behind them (fetches, timers, settings) is in ViewsModule.
// The windows of the picture table (PictureWindowRows) are made by MakePictureWindow: a
// PictureWindow in the row's look, or the row's own class (TfrmAladin AladinWindow, TForm3
// GraphsWindow). TForm4 is the HelpWindow.
#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "core/settings.h"
#include "views/picturewindows.h"

class ImageView;
class Label;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

// A top-level window's place and outer size (frame included), as the settings store them. A view
// window not shown yet in this run reports the outer size it will open with (see
// ViewWindow::setUnshownOuterSize), since its frame is not known before it is shown.
StoredGeometry WindowGeometry(const QWidget* window);

class ViewWindow : public QWidget
{
    Q_OBJECT
  public:
    ViewWindow(const char* objectName, const QString& caption, const QColor& background,
               QWidget* parent = nullptr);

    // Sets the outer size (frame included). A shown window whose frame the window manager has not
    // reported yet takes the size as its client size and is corrected once the frame is known, so
    // that stored sizes do not grow by a frame at each opening.
    void setOuterSize(int width, int height);

    // Makes the shown window fit the available area of its screen: smaller where it is larger (its
    // content is then scrolled), and moved up or left until its frame ends on the screen when its
    // top left corner is on it.
    void fitIntoScreen();

    // The outer size of a window that has not been shown yet: the size it opens with when nothing
    // else is applied. Its client size alone would lose the frame each time it is stored unshown.
    void setUnshownOuterSize(QSize size) { m_unshownOuterSize = size; }
    // Empty once the window has been shown.
    QSize unshownOuterSize() const { return m_shown ? QSize() : m_unshownOuterSize; }
    // Whether the window has been shown in this run.
    bool wasShown() const { return m_shown; }

  signals:
    // The close box was used; the window is hidden right after this returns.
    void closeRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect availableArea() const;

    QSize m_pendingOuterSize;
    QSize m_unshownOuterSize;
    bool m_shown = false;
};

// How a picture window of the table looks: background (invalid: the designed button face), a tool
// window or not, its client size before anything is applied, and the name its picture gives a
// screen reader. A clickable picture is one whose row has a page.
struct PictureWindowLook
{
    QColor background;
    bool toolWindow = false;
    QSize clientSize;
    QString accessibleName;
    bool handCursor = false; // the pointing hand over the picture
    // Resource of the animation the module shows until the first download replaces it; none: empty.
    const char* placeholder = nullptr;
};
// The look of a row; a row with no look of its own gets the default one (the section's default
// outer size as client size, the caption as accessible name).
PictureWindowLook PictureWindowLookOf(const PictureWindowRow& row);

// A window whose image control fills it and scales the picture to fit; a row with a time stamp
// has the stamp label ("Label1") in its top left corner, above the picture.
class PictureWindow : public ViewWindow
{
    Q_OBJECT
  public:
    PictureWindow(const PictureWindowRow& row, const PictureWindowLook& look, QWidget* parent = nullptr);
    ImageView* image() const { return m_image; }
    QLabel* stampLabel() const { return m_stamp; } // null for a row without a stamp

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    ImageView* m_image;
    QLabel* m_stamp = nullptr;
};

// The ALADIN window's scrolling area: one wheel step moves the content by 200 pixels.
class AladinScrollArea : public QScrollArea
{
    Q_OBJECT
  public:
    static constexpr int WheelStepPixels = 200;
    explicit AladinScrollArea(QWidget* parent = nullptr);

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    int m_pendingAngle = 0; // high-resolution wheels deliver parts of a step
};

class AladinWindow : public ViewWindow
{
    Q_OBJECT
  public:
    explicit AladinWindow(QWidget* parent = nullptr);
    ImageView* image() const { return m_image; }
    AladinScrollArea* scrollArea() const { return m_scroll; }

  private:
    AladinScrollArea* m_scroll;
    ImageView* m_image;
};

class GraphsWindow : public ViewWindow
{
    Q_OBJECT
  public:
    explicit GraphsWindow(QWidget* parent = nullptr);
    ImageView* image() const { return m_image; }
    int period() const; // 0 day, 1 week, 2 month, 3 year

  signals:
    void quantityClicked(int quantity); // 1 Teplota, 2 Tlak, 3 Vlhkost, 4 Srážky
    void periodChosen(int period);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* m_bar;
    QButtonGroup* m_periods;
    ImageView* m_image;
};

// The window of a row of the picture table, hidden.
std::unique_ptr<ViewWindow> MakePictureWindow(const PictureWindowRow& row);
// The image control a row's picture goes into.
ImageView* PictureOf(ViewWindow* window);

class HelpWindow : public ViewWindow
{
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // The 376 x 76 picture at the top: the notification area with the widget's icon and its tip,
    // drawn at a device pixel ratio (the window's own, which it follows), or at 1.
    static QPixmap TrayHintPicture(qreal ratio);
    static QImage TrayHintPicture();
    // The contact lines for the data server's host setting (About).
    void showContact(const QString& dataHost);

  signals:
    void explanationsClicked(); // "vysvětlivky": a click, or Enter, Return or Space on the focused link

  private:
    Label* m_link;
    QLabel* m_emailLine = nullptr;
    QLabel* m_webLine = nullptr;
};
