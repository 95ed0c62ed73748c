/*
 * Lays out the warnings window at fixed pixel positions and displays the WarningsView handed to
 * it. The constructor creates the child widgets once; showView later replaces the list, class
 * icons, outlook symbol and issue label together, so nothing of an earlier bulletin stays behind.
 * Each icon box keeps just its class and level and fetches the picture when it paints. Closing the
 * window and clicking the emblem leave as signals, and WarningsModule does the saving and the
 * opening of the page.
 */
#include "warnings/ui/warningswindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

#include "warnings/ui/warningspictures.h"
#include "widgets/controls.h"
#include "widgets/plaintext.h"

namespace {

struct ClassBox
{
    const char* name;
    // The boxes run from right to left: class 0 is at 394 and each following class 36 further
    // left, which leaves 6 pixels between boxes 30 wide.
    int left;
    // Serves twice: as the tooltip and as the class name at the start of the icon's accessible
    // name.
    const char16_t* hint;
};
// Per class, in the order of WarningClassKey.
const ClassBox kBoxes[WarningClassCount] = {
    {"PaintBox1", 394, u"vysoká teplota"},
    {"PaintBox2", 358, u"bouřky"},
    {"PaintBox3", 322, u"déšť"},
    {"PaintBox4", 286, u"požáry"},
};

struct LegendPanel
{
    const char* name;
    int left;
    const char16_t* text;
    QColor color;
};
// The green panel matches no class level: a class without a warning has an empty box, not a green
// icon.
const LegendPanel kLegend[] = {
    {"Panel1", 9, u"Běžbá situace", QColor(0, 255, 0)},
    {"Panel2", 120, u"Nízké nebezpečí", QColor(255, 255, 0)},
    {"Panel3", 231, u"Vysoké nebezpečí", QColor(255, 128, 0)},
    {"Panel4", 342, u"Extrémní nebezpečí", QColor(255, 0, 0)},
};

} // namespace

WarningIconBox::WarningIconBox(int classIndex, QWidget* parent) : QWidget(parent), m_class(classIndex) {}

void WarningIconBox::setLevel(int level)
{
    // Anything outside 0 to 2 is stored as -1, so the painting code has one value to test for "no
    // icon".
    m_level = (level >= 0 && level < WarningsPictures::LevelCount) ? level : -1;
    update();
}

QPixmap WarningIconBox::shownPicture() const
{
    if (m_level < 0)
        return QPixmap();
    // The ratio is read at each call, so after a move to a screen with other scaling the next
    // paint uses an image made for it.
    return WarningsPictures::ClassImage(m_class, m_level, devicePixelRatioF());
}

void WarningIconBox::paintEvent(QPaintEvent*)
{
    const QPixmap picture = shownPicture();
    if (picture.isNull())
        return;
    QPainter p(this);
    // Drawn unscaled from the corner: the image is 32 x 32 and the box 30 x 30, so the last two
    // columns and rows are clipped.
    p.drawPixmap(0, 0, picture);
}

WarningsWindow::WarningsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("VÝSTRAHY - ČHMÚ"));
    resize(531, 379);
    setFont(DesignFont(11));
    FillBackground(this, DesignColors::Cream);

    m_issueLabel = new QLabel(this);
    m_issueLabel->setObjectName(QStringLiteral("Label1"));
    m_issueLabel->setFont(DesignFont(12, true));
    ShowPlainText(m_issueLabel, QStringLiteral("Vydaná: "));
    m_issueLabel->move(8, 26);
    m_issueLabel->resize(270, 16);

    // The drawing function itself is passed, not a finished pixmap, so the picture can be made for
    // the ratio of the screen.
    m_emblem = new Picture(this, "Image1", QRect(482, 6, 41, 34), WarningsPictures::Emblem);
    m_emblem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_emblem->setCursor(Qt::PointingHandCursor);
    m_emblem->setToolTip(QStringLiteral("Zobrazí stránky ČHMÚ"));
    m_emblem->makeActivatable(QStringLiteral("Stránky ČHMÚ s výstrahami"));
    connect(m_emblem, &Picture::clicked, this, &WarningsWindow::emblemClicked);

    m_outlook = new Picture(this, "Image4", QRect(430, 8, 30, 30), WarningsPictures::OutlookSymbol);
    m_outlook->setToolTip(QStringLiteral("nebezpečné jevy"));
    m_outlook->hide();

    for (int c = 0; c < WarningClassCount; ++c) {
        auto* box = new WarningIconBox(c, this);
        box->setObjectName(QString::fromLatin1(kBoxes[c].name));
        box->setGeometry(kBoxes[c].left, 8, 30, 30);
        box->setToolTip(QString::fromUtf16(kBoxes[c].hint));
        m_boxes[c] = box;
    }

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setAccessibleName(QStringLiteral("Seznam výstrah")); // its value is the list's text
    m_memo->setGeometry(10, 44, 513, 259);
    m_memo->setFont(DesignFont(15));
    m_memo->setReadOnly(true);
    // Without wrapping, each entry of m_lines stays one row, which the width measurement in
    // FittingTabStop relies on.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A tab stop every eight average characters, as in a plain multi-line edit control; narrower
    // when a list would not fit otherwise (see showView).
    m_memo->setTabStopDistance(8 * QFontMetricsF(m_memo->font()).averageCharWidth());
    // Base and text colour are taken as a pair from the tooltip palette, so the text stays
    // readable on its background under a dark theme too.
    QPalette memoPal = m_memo->palette();
    memoPal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    memoPal.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    m_memo->setPalette(memoPal);
    m_lines = {QStringLiteral("Memo1")};
    m_memo->setPlainText(m_lines.join(QLatin1Char('\n')));

    for (const LegendPanel& l : kLegend) {
        auto* panel = new QLabel(QString::fromUtf16(l.text), this);
        panel->setObjectName(QString::fromLatin1(l.name));
        panel->setGeometry(l.left, 321, 105, 41);
        panel->setAlignment(Qt::AlignCenter);
        panel->setWordWrap(true); // a wider substitute for Tahoma still fits, on two lines
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        QPalette pp = panel->palette();
        pp.setColor(QPalette::Window, l.color);
        pp.setColor(QPalette::WindowText, Qt::black);
        panel->setPalette(pp);
        // A label does not paint its Window colour by itself; without this the legend colours
        // would not appear.
        panel->setAutoFillBackground(true);
    }
}

// Width of a line as the list lays it out, walking its tab-separated parts with x as the end of
// the text so far. tabStop must be above zero; an empty line gives 0.
qreal TabbedLineWidth(const QString& line, const QFontMetricsF& metrics, qreal tabStop)
{
    qreal x = 0;
    const QStringList parts = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // With stops every 40, text ending at 50 continues at 80, and text ending exactly at 40
        // also goes on to 80. The 1e-9 makes an end that rounding left a hair below a stop count
        // as being on it.
        if (i > 0) // a tab goes on to the next stop
            x = (std::floor(x / tabStop + 1e-9) + 1) * tabStop;
        x += metrics.horizontalAdvance(parts.at(i));
    }
    return x;
}

// Returns the widest stop, from 8 down to 2 average characters, at which all lines fit. With a
// unit of 7 and a room of 110, a line of 30, a tab and 60 ends at 116 for 8 characters but at 109
// for 7, so 49 is returned. An empty list gives 8 characters.
qreal FittingTabStop(const QStringList& lines, const QFontMetricsF& metrics, qreal width)
{
    const qreal unit = metrics.averageCharWidth();
    // The widths are tried one by one because a narrower stop can lengthen a line: after 50 of
    // text the next stop is 56 at a spacing of 56, but 98 at 49.
    for (int chars = 8; chars > 1; --chars) {
        bool fits = true;
        for (const QString& line : lines)
            fits = fits && TabbedLineWidth(line, metrics, chars * unit) <= width;
        if (fits)
            return chars * unit;
    }
    // Last resort, returned without a check: longer lines are then reached with the horizontal
    // scroll bar.
    return unit;
}

// Fills the widgets but does not make the window visible; that is left to the caller.
void WarningsWindow::showView(const WarningsView& view)
{
    m_lines = view.lines;
    // The room for text: the list's width without its frame, the vertical scroll bar (always
    // shown) and the document's margins.
    const qreal room = m_memo->width() - 2 * m_memo->frameWidth() -
                       m_memo->verticalScrollBar()->sizeHint().width() -
                       2 * m_memo->document()->documentMargin();
    // Worked out afresh from 8 characters for each view, so one list with long lines does not
    // narrow the columns of the next.
    m_memo->setTabStopDistance(FittingTabStop(m_lines, QFontMetricsF(m_memo->font()), room));
    m_memo->setPlainText(m_lines.join(QLatin1Char('\n')));
    for (int c = 0; c < WarningClassCount; ++c) {
        // Comes before the accessible name, which reads the level back: a level turned into -1
        // then also gives an empty name.
        m_boxes[c]->setLevel(view.classLevel[c]);
        // What the icon shows, for a screen reader; nothing while the box is empty.
        m_boxes[c]->setAccessibleName(
            ClassIconName(QString::fromUtf16(kBoxes[c].hint), view.classEvent[c], m_boxes[c]->level()));
    }
    // The outlook symbol follows the bulletin shown: a later bulletin without an outlook hides it.
    m_outlook->setVisible(view.outlook);
    ShowPlainText(m_issueLabel, view.issueLabel); // the issue time is the server's text
    FitToText(m_issueLabel);
}

int WarningsWindow::classLevel(int classIndex) const
{
    // The same -1 stands for an unknown class and for a class without an icon.
    if (classIndex < 0 || classIndex >= WarningClassCount)
        return -1;
    return m_boxes[classIndex]->level();
}

bool WarningsWindow::outlookShown() const
{
    // isHidden() looks at the symbol's own state; isVisible() would be false whenever the window
    // itself is closed.
    return !m_outlook->isHidden();
}

QString WarningsWindow::issueText() const
{
    return m_issueLabel->text();
}

void WarningsWindow::closeEvent(QCloseEvent* event)
{
    // Qt also delivers a close event to a window that is already hidden. The test keeps formClosed
    // from firing then, since its handler saves the position and acknowledges the bulletin. The
    // signal goes out before the window hides, while its pos() is still reliable.
    if (isVisible())
        emit formClosed();
    event->accept();
}
