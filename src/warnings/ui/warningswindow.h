#pragma once
// The warnings window (objectName "TForm7"): the list of the region's valid warnings, the four
// class icons, the outlook symbol, the issue label and the colour legend. It only shows what it is
// given (WarningsView); reading the bulletin and the alert live in WarningsModule.
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include "warnings/bulletin.h"

class QFontMetricsF;
class Picture;
class QLabel;
class QPlainTextEdit;

// Width of a line of text with tab stops every tabStop pixels, as a plain text list lays it out.
qreal TabbedLineWidth(const QString& line, const QFontMetricsF& metrics, qreal tabStop);
// The tab stop distance for the warnings list: every eight average characters, as in a plain
// multi-line edit control, unless that makes a line wider than width; then the widest distance
// (down to one average character) at which every line fits.
qreal FittingTabStop(const QStringList& lines, const QFontMetricsF& metrics, qreal width);

// A class icon box (PaintBox1..4): draws its level's image of its class's image list (low, high,
// extreme) at the top-left corner, nothing while the level is -1. The image is drawn for the box's
// device pixel ratio each time it is painted, so it follows the screen the window is on.
class WarningIconBox : public QWidget
{
    Q_OBJECT
  public:
    WarningIconBox(int classIndex, QWidget* parent);
    void setLevel(int level);
    int level() const { return m_level; }
    // What a paint draws now: the level's image at the box's present ratio (null for none).
    QPixmap shownPicture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_class;
    int m_level = -1;
};

class WarningsWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit WarningsWindow(QWidget* parent = nullptr);

    // Replaces the contents: the list, the icons, the outlook symbol and the issue label.
    void showView(const WarningsView& view);

    QStringList lines() const { return m_lines; } // the list's lines ("Memo1" until first filled)
    int classLevel(int classIndex) const;         // level drawn in a class's box, -1 = none
    bool outlookShown() const;
    QString issueText() const;

  signals:
    void emblemClicked(); // Image1 click (or Enter, Return, Space on it): open the service's warnings page
    void formClosed();    // the visible window closes (close box or the main window's label)

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QStringList m_lines;
    QLabel* m_issueLabel = nullptr;
    Picture* m_emblem = nullptr;
    Picture* m_outlook = nullptr;
    WarningIconBox* m_boxes[WarningClassCount] = {};
    QPlainTextEdit* m_memo = nullptr;
};
