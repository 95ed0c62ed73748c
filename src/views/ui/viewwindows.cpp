/*
 * Builds the top-level windows that show pictures, graphs and help, and keeps their sizes right
 * when they are stored, opened and fitted to a screen. ViewWindow carries the shared geometry
 * state: an outer size waiting for the window frame to become known, and the size to report before
 * the first show. MakePictureWindow picks the class for a table row and PictureOf finds the image
 * control again, so a caller need not know the class. Closing, the graph buttons, the periods and
 * the help link only emit signals; the reaction lies with whoever is connected. The help picture
 * is painted in code.
 */
#include "views/ui/viewwindows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include "core/about.h"
#include "core/stations.h"
#include "observations/displayrules.h"
#include "widgets/controls.h"
#include "widgets/imageview.h"
#include "widgets/pictures.h"
#include "views/ui/viewresources.h"

namespace {
const QColor Silver(192, 192, 192);
const QColor MoneyGreen(192, 220, 192);
const QColor AladinCream(255, 247, 213);

// Gives a label its text, font, colour and place, then sizes it. With right at 0 the width is not
// checked. A label may be placed again: its whole look is set anew each time, which showContact
// uses when a text changes.
QLabel* placeLabel(QLabel* label, const QString& text, int x, int y, const QFont& font, const QColor& colour,
                   int right = 0)
{
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(x, y);
    FitToText(label);
    // Where the designed font is missing, a wider substitute could run past the window's edge:
    // such a text is set a pixel smaller until it fits.
    if (right > 0) {
        // A copy of the font shrinks pixel by pixel, and the label is measured again after each
        // step. Size 9 is the floor, so a very long text can still pass the edge. With right at
        // 523 and x at 48 the label may be 475 pixels wide.
        QFont smaller = font;
        while (x + label->width() > right && smaller.pixelSize() > 9) {
            smaller.setPixelSize(smaller.pixelSize() - 1);
            label->setFont(smaller);
            FitToText(label);
        }
    }
    return label;
}

QLabel* placeLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font,
                   const QColor& colour, int right = 0)
{
    return placeLabel(new QLabel(parent), text, x, y, font, colour, right);
}

// The Enter and Return keys click a push or radio button as Space does.
class EnterClicks : public QObject
{
  public:
    using QObject::QObject;
    // Installed on buttons alone, which the cast to QAbstractButton relies on. Space is passed on
    // because buttons handle it themselves. Returning true ends the key press here, so it does not
    // travel on to the parent.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Space && IsActivationKey(key)) {
                static_cast<QAbstractButton*>(watched)->click();
                return true;
            }
        }
        return false;
    }
};
} // namespace

StoredGeometry WindowGeometry(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    // A view window that has been shown answers with an invalid size and falls through to its real
    // frame, as does a window of another class. The position comes from the frame in both cases.
    if (const auto* view = qobject_cast<const ViewWindow*>(window)) {
        const QSize unshown = view->unshownOuterSize();
        if (unshown.isValid())
            return {frame.x(), frame.y(), unshown.width(), unshown.height()};
    }
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

// Qt::Window makes this a window of its own even when a parent is given, so the parent owns it
// without containing it.
ViewWindow::ViewWindow(const char* objectName, const QString& caption, const QColor& background,
                       QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    setFont(DesignFont(11));
    // Closing one of these windows only hides it; it never ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    // An invalid colour asks for the plain button face.
    if (background.isValid())
        FillBackground(this, background);
    else
        setPalette(DesignPalette(DesignColors::ButtonFace)); // the designed look under any theme
}

void ViewWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the event is accepted, so a directly connected slot still finds the window
    // visible with its current geometry.
    emit closeRequested();
    event->accept();
}

// The screen's space without taskbars and the like. It is empty when no screen is known, and both
// callers then skip their limits.
QRect ViewWindow::availableArea() const
{
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    return onScreen ? onScreen->availableGeometry() : QRect();
}

void ViewWindow::fitIntoScreen()
{
    const QRect area = availableArea();
    if (area.isEmpty())
        return;
    // What the frame adds around the client area, zero while it is unknown. With an area of 1920 x
    // 1040 and a frame of 16 x 39 the room is 1904 x 1001, so a client of 829 x 1018 is cut to 829
    // x 1001.
    const QSize frame = frameGeometry().size() - size();
    const QSize room(area.width() - qMax(0, frame.width()), area.height() - qMax(0, frame.height()));
    if (width() > room.width() || height() > room.height())
        resize(qMin(width(), qMax(1, room.width())), qMin(height(), qMax(1, room.height())));
    // Then its right and bottom edges onto the screen. A window whose corner is off the screen
    // keeps its place: positions are kept however far off (the W key brings windows back).
    const QRect outer = frameGeometry();
    if (!area.contains(outer.topLeft()))
        return;
    // Both rectangles count right and bottom as their last pixel, so the difference is the exact
    // overhang: 1950 against 1919 shifts by -31. The resize has to come first, as a window wider
    // than the area would be pushed off at the left.
    QPoint shift;
    if (outer.right() > area.right())
        shift.rx() = area.right() - outer.right();
    if (outer.bottom() > area.bottom())
        shift.ry() = area.bottom() - outer.bottom();
    if (!shift.isNull())
        move(pos() + shift);
}

void ViewWindow::setOuterSize(int width, int height)
{
    // Never larger than the screen the window opens on; what does not fit is scrolled.
    if (const QRect area = availableArea(); !area.isEmpty()) {
        width = qMin(width, area.width());
        height = qMin(height, area.height());
    }
    // The frame is taken off to get the client size: 500 x 400 with a frame of 16 x 39 gives 484 x
    // 361. While the frame is unknown the difference is zero and the client gets the full size.
    const QSize frame = frameGeometry().size() - size();
    resize(qMax(1, width - qMax(0, frame.width())), qMax(1, height - qMax(0, frame.height())));
    // Only a visible window without a known frame waits for a correction. Any other call drops an
    // older pending size, so the latest request wins.
    m_pendingOuterSize = isVisible() && frame.isNull() ? QSize(width, height) : QSize();
    // Until the first show, WindowGeometry reports this size in place of the one without a frame.
    if (!m_shown)
        m_unshownOuterSize = QSize(width, height);
}

bool ViewWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // A move or resize is when the frame can turn out to be known. The requested outer size is
        // then applied once more, this time with the frame taken off.
        if (m_pendingOuterSize.isValid() && !(frameGeometry().size() - size()).isNull()) {
            const QSize outer = m_pendingOuterSize;
            // Cleared first, since the resize in setOuterSize can send a Resize event back into
            // this function.
            m_pendingOuterSize = QSize();
            setOuterSize(outer.width(), outer.height());
        }
        break;
    case QEvent::Show:
        // Stays set for the rest of the object's life, so the real frame is reported from now on,
        // even while the window is hidden.
        m_shown = true;
        break;
    case QEvent::Hide:
        // A correction left over from this showing must not resize the window at a later one.
        m_pendingOuterSize = QSize();
        break;
    default:
        break;
    }
    // The base class has to get every event, as it hands them on to closeEvent, resizeEvent and
    // the other handlers.
    return QWidget::event(event);
}

// Four rows have a fixed look, chosen by object name. The values follow the member order of
// PictureWindowLook, so the struct and these lists must change together.
PictureWindowLook PictureWindowLookOf(const PictureWindowRow& row)
{
    if (row.objectName == "TForm9")
        return {Silver, true, QSize(160, 123), QStringLiteral("Radarový snímek"), true,
                RadarPlaceholderResource};
    if (row.objectName == "TForm11")
        return {QColor(), false, QSize(160, 139), QStringLiteral("Družicový snímek oblačnosti"), false};
    if (row.objectName == "TForm6")
        return {DesignColors::Cream, true, QSize(828, 256), QStringLiteral("Meteogram předpovědi počasí"), true};
    if (row.objectName == "TForm10")
        return {QColor(), false, QSize(947, 573), QStringLiteral("Teplotní mapa"), false};
    // The remaining rows open at the default size of their section, or at 320 x 240 if it has
    // none.
    const QSize size = row.section.hasSize ? QSize(row.section.defaultWidth, row.section.defaultHeight)
                                           : QSize(320, 240);
    return {QColor(), false, size, row.caption, false};
}

PictureWindow::PictureWindow(const PictureWindowRow& row, const PictureWindowLook& look, QWidget* parent)
    : ViewWindow(row.objectName.constData(), row.caption, look.background, parent)
{
    if (look.toolWindow)
        setWindowFlag(Qt::Tool, true);
    m_image = new ImageView(ImageView::Mode::ScaledToFit, this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAccessibleName(look.accessibleName);
    if (look.handCursor)
        m_image->setCursor(Qt::PointingHandCursor);
    // Activation follows the row's page while the hand cursor follows the look, so the two are set
    // independently.
    if (row.page)
        m_image->makeActivatable();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    if (row.stamp) {
        // The stamp stays out of the layout so that it can float over the picture. Mouse events
        // pass through it, so the picture can be clicked in that corner too.
        m_stamp = new QLabel(QStringLiteral(" "), this);
        m_stamp->setObjectName(QStringLiteral("Label1"));
        m_stamp->setFont(DesignFont(13, true));
        m_stamp->move(15, 15);
        FitToText(m_stamp);
        m_stamp->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_stamp->raise();
    }
    resize(look.clientSize);
}

void PictureWindow::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    // The stamp overlaps the image control, so it is put on top again after a resize.
    if (m_stamp)
        m_stamp->raise();
}

std::unique_ptr<ViewWindow> MakePictureWindow(const PictureWindowRow& row)
{
    // These two classes bring their own caption, colours and size; the row only selects them and
    // is not passed on.
    if (row.objectName == "TfrmAladin")
        return std::make_unique<AladinWindow>();
    if (row.objectName == "TForm3")
        return std::make_unique<GraphsWindow>();
    return std::make_unique<PictureWindow>(row, PictureWindowLookOf(row));
}

ImageView* PictureOf(ViewWindow* window)
{
    // Each class with a picture is tried in turn. The help window and a null pointer both end at
    // nullptr, and a new window class with a picture needs a branch of its own here.
    if (auto* picture = qobject_cast<PictureWindow*>(window))
        return picture->image();
    if (auto* aladin = qobject_cast<AladinWindow*>(window))
        return aladin->image();
    if (auto* graphs = qobject_cast<GraphsWindow*>(window))
        return graphs->image();
    return nullptr;
}

AladinScrollArea::AladinScrollArea(QWidget* parent) : QScrollArea(parent) {}

void AladinScrollArea::wheelEvent(QWheelEvent* event)
{
    // Small deltas add up until a whole step of 120 is reached. Three events of 50 give 150: one
    // step is taken and 30 stays for the next event. The division rounds towards zero, so -150
    // gives -1 and leaves -30.
    m_pendingAngle += event->angleDelta().y();
    const int steps = m_pendingAngle / QWheelEvent::DefaultDeltasPerStep;
    m_pendingAngle -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) {
        // Wheel up (positive angle) scrolls towards the top; the scroll bar keeps its range.
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() - steps * WheelStepPixels);
    }
    // Accepted even when no full step came together, so the parent does not act on the fragment.
    // The base class is not called, which would scroll by its own distance as well.
    event->accept();
}

AladinWindow::AladinWindow(QWidget* parent)
    : ViewWindow("TfrmAladin", QStringLiteral("ALADIN"), AladinCream, parent)
{
    m_scroll = new AladinScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("aladinScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The image keeps its own size and the area scrolls over it; fitted to the viewport it would
    // leave nothing to scroll.
    m_scroll->setWidgetResizable(false);
    FillBackground(m_scroll->viewport(), AladinCream);
    // Created without a parent, because setWidget below takes ownership.
    m_image = new ImageView(ImageView::Mode::NaturalSize);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->makeActivatable();
    m_image->setAccessibleName(QStringLiteral("Meteogram ALADIN"));
    m_scroll->setWidget(m_image);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    resize(829, 1018);
}

GraphsWindow::GraphsWindow(QWidget* parent)
    : ViewWindow("TForm3", QStringLiteral("Vetrnik - grafy"), QColor(), parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("Panel1"));
    FillBackground(m_bar, Silver);
    m_bar->setGeometry(0, 0, 601, 50);

    // The quantity is the number sent with quantityClicked. It does not follow the order on the
    // bar: Vlhkost is second but has 3, Tlak is third but has 2.
    struct ButtonSpec
    {
        const char* name;
        QString caption;
        int x;
        int width;
        int quantity;
    };
    const ButtonSpec buttons[] = {
        {"Button1", QStringLiteral("Teplota"), 16, 75, 1},
        {"Button2", QStringLiteral("Vlhkost"), 112, 75, 3},
        {"Button3", QStringLiteral("Tlak"), 208, 75, 2},
        {"bsrazky", QStringLiteral("Srážky"), 305, 80, 4},
    };
    // One filter object serves all the push and radio buttons and is owned by the window.
    auto* enterClicks = new EnterClicks(this);
    for (const ButtonSpec& def : buttons) {
        auto* button = new QPushButton(def.caption, m_bar);
        button->installEventFilter(enterClicks);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setGeometry(def.x, 10, def.width, 25);
        // Copied for the lambda, because the array is gone once the constructor ends while clicks
        // come later.
        const int quantity = def.quantity;
        connect(button, &QPushButton::clicked, this, [this, quantity] { emit quantityClicked(quantity); });
    }

    auto* group = new QGroupBox(QStringLiteral("Z O B R A Z I T"), m_bar);
    group->setObjectName(QStringLiteral("rgGrafPerioda"));
    group->setFont(DesignFont(13));
    FillBackground(group, MoneyGreen);
    group->setGeometry(405, 5, 245, 45);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 0, 4, 2);
    row->setSpacing(2);
    // The group is exclusive by default, and a button's id is its index in items, which period()
    // reads back.
    m_periods = new QButtonGroup(this);
    const QString items[] = {QStringLiteral("Den"), QStringLiteral("Týden"), QStringLiteral("Měsíc"),
                             QStringLiteral("Rok")};
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(items[i], group);
        item->setObjectName(QStringLiteral("rgGrafPerioda%1").arg(i));
        item->installEventFilter(enterClicks);
        m_periods->addButton(item, i);
        row->addWidget(item);
    }
    // Checked before the connection is made, so construction emits no periodChosen.
    m_periods->button(0)->setChecked(true);
    // A change toggles two buttons. Going from Den to Měsíc reports 0 as unchecked and 2 as
    // checked, and only periodChosen(2) goes out.
    connect(m_periods, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit periodChosen(id);
    });

    m_image = new ImageView(ImageView::Mode::NaturalSize, this);
    m_image->setObjectName(QStringLiteral("Image1"));
    // Placed by hand, 6 pixels below the bar.
    m_image->move(8, 56);
    m_image->setAccessibleName(QStringLiteral("Graf"));

    resize(601, 161);
}

int GraphsWindow::period() const
{
    // With nothing checked the id is -1, which is turned into 0, the day.
    return qMax(0, m_periods->checkedId());
}

void GraphsWindow::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    // The bar is in no layout, so its width is made to follow the window here while its height
    // stays 50.
    m_bar->resize(width(), 50);
}

HelpWindow::HelpWindow(QWidget* parent)
    : ViewWindow("TForm4", QStringLiteral("Vetrnik - nápověda"), DesignColors::Cream, parent)
{
    auto* picture = new Picture(this, "Image1", QRect(8, 8, 376, 76),
                                [](qreal ratio) { return TrayHintPicture(ratio); });
    picture->setAccessibleName(QStringLiteral("Ikona Vetrniku v oznamovací oblasti s teplotou v tipu"));

    const QColor black(0, 0, 0);
    const QColor navy(0, 0, 128);
    const QColor maroon(128, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor gray(128, 128, 128);
    const int right = 527 - 4; // client width, a small margin kept
    placeLabel(this,
               QStringLiteral("Najetí myši na ikonu zobrazí aktuální teplotu pro vybranou meteostanici"), 48,
               95, DesignFont(15), black, right);
    placeLabel(this, QStringLiteral("pravý klik myši na ikonu - nabídka   [ESC klávesa skryje okno]"), 48,
               117, DesignFont(15), navy, right);
    placeLabel(this, QStringLiteral("levý klik myši na ikonu - zobrazí okno Vetrnik"), 48, 139,
               DesignFont(15), navy, right);
    placeLabel(this, QStringLiteral("PT"), 48, 179, DesignFont(15, true), maroon, right);
    placeLabel(this, QStringLiteral("- průměrná denní teplota (°C)"), 73, 179, DesignFont(15), black, right);
    placeLabel(this, QStringLiteral("RB"), 48, 203, DesignFont(15, true), maroon, right);
    placeLabel(this, QStringLiteral("- rosný bod (°C)"), 75, 203, DesignFont(15), black, right);

    QFont linkFont = DesignFont(15);
    linkFont.setUnderline(true);
    // Made without text and filled by placeLabel. Making it activatable comes after that, since it
    // passes on the text the label then has.
    m_link = new Label(this, "Label12", 397, 179, QString());
    placeLabel(m_link, QStringLiteral("vysvětlivky"), 397, 179, linkFont, blue, right);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->makeActivatable(m_link->text());
    connect(m_link, &Label::clicked, this, &HelpWindow::explanationsClicked);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(48, 240, 461, 2); // a two-pixel sunken line whose top row is y 240

    // The four lines are the settings window's about lines, word for word.
    placeLabel(this, About::productLine(), 54, 247, DesignFont(13, true), black, right);
    placeLabel(this, About::authorLine(), 48, 269, DesignFont(13), gray, right);
    // Both lines are kept as members because showContact replaces their texts later.
    m_emailLine = placeLabel(this, About::emailLine(QString()), 48, 293, DesignFont(13), blue, right);
    m_webLine = placeLabel(this, About::webLine(QString()), 48, 316, DesignFont(13), blue, right);

    resize(527, 340);
}

QImage HelpWindow::TrayHintPicture()
{
    // Goes through the same drawing code, so the two forms show the same picture.
    return TrayHintPicture(1.0).toImage();
}

void HelpWindow::showContact(const QString& dataHost)
{
    const int right = 527 - 4; // as the lines were placed
    // Place and colour are read back from the labels, but the font starts again at size 13. A line
    // that was shrunk for a long host thus returns to full size for a short one.
    for (const auto& [label, text] : {std::pair{m_emailLine, About::emailLine(dataHost)},
                                      std::pair{m_webLine, About::webLine(dataHost)}})
        placeLabel(label, text, label->x(), label->y(), DesignFont(13), label->palette().color(QPalette::WindowText),
                   right);
}

QPixmap HelpWindow::TrayHintPicture(qreal ratio)
{
    // Drawn in logical coordinates on an image of the logical size times the ratio.
    const QSize logical(376, 76);
    // Rounded up so that the edge is not cut: ratio 1.25 gives 470 x 95, and 1.1 gives 414 x 84
    // for 413.6 x 83.6. The ratio has to be set before the painter starts, as the painter scales
    // by it.
    QImage image(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(255, 240, 178));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Taskbar strip with the notification area on its right.
    const QRect bar(0, 46, logical.width(), 30);
    QLinearGradient barShade(bar.topLeft(), bar.bottomLeft());
    barShade.setColorAt(0, QColor(64, 96, 160));
    barShade.setColorAt(1, QColor(28, 52, 110));
    p.fillRect(bar, barShade);
    const QRect tray(196, 48, 178, 26);
    p.setPen(QColor(20, 40, 90));
    p.setBrush(QColor(44, 80, 150));
    p.drawRoundedRect(tray, 3, 3);

    // Other icons of the area: plain coloured squares standing for the system's icons.
    const QColor others[] = {QColor(90, 170, 90), QColor(220, 200, 80), QColor(170, 170, 190)};
    // The squares start at x 206, 228 and 250 with gaps of 6, and end at 266, clear of the
    // widget's icon at 274.
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(others[i]);
        p.drawRoundedRect(QRect(206 + i * 22, 53, 16, 16), 3, 3);
    }

    // The widget's own tray icon, as the notification area shows it: drawn for the pixels it takes.
    p.drawPixmap(QRect(274, 53, 16, 16), Pictures::AppIconPixmap(qRound(16 * ratio)));
    // Red frame around the widget's icon.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The frame runs from x 271 to 293 around the icon's 274 to 290, so both are centred on 282,
    // where the tip and its pointer aim. Smoothing stays off for everything drawn from here on.
    p.setPen(QPen(QColor(230, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(271, 50, 22, 22));

    // Clock at the right end.
    p.setPen(Qt::white);
    p.setFont(DesignFont(11));
    p.drawText(QRect(304, 48, 66, 26), Qt::AlignCenter, QStringLiteral("14:25"));

    // The tip above the icon, in the tray's own format, for the first station.
    const QString sample = TrayTipText(Station(0).title, QStringLiteral("12,4"), false);
    p.setFont(DesignFont(11));
    // The text gets 12 pixels of padding. The limit of 372 leaves 2 pixels free on either side of
    // the picture.
    const int tipWidth = qMin(logical.width() - 4, p.fontMetrics().horizontalAdvance(sample) + 12);
    // Centred on the icon, then moved left to stay inside. A tip 200 wide would run from 182 to
    // 382, so it starts at 174 and ends at 374.
    const QRect tip(qMax(2, qMin(282 - tipWidth / 2, logical.width() - 2 - tipWidth)), 14, tipWidth, 22);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(QColor(255, 255, 225));
    p.drawRect(tip);
    p.setPen(Qt::black);
    p.drawText(tip.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, sample);
    // A small pointer from the tip down to the icon.
    p.setPen(QPen(QColor(230, 0, 0), 1));
    p.drawLine(QPoint(282, 41), QPoint(282, 49));
    // The painter has to let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(image);
}
