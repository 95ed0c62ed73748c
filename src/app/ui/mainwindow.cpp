/*
 * Builds and runs the weather station's main window: a fixed layout of readings, buttons and links
 * above a station panel docked to the bottom edge. The constructor calls build(), which creates
 * the controls, stores them in c and connects clicks to the window's signals; after that, setters
 * and showReadings write new values into the same controls. The panel's state is the single number
 * m_panelHeight: togglePanel and setOwnStationRows change it first, then update the rows, resize
 * the window and let placePanel dock the panel again. What a click or key leads to is left to the
 * receivers of the signals.
 */
#include "app/ui/mainwindow.h"

#include <QDir>

#include <QFrame>
#include <QLabel>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "app/readingsview.h"
#include "observations/trend.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"

namespace {
// The letters are spaced out for the eye, so togglePanel gives the bar a separate accessible name
// in ordinary spelling. Changing one of these captions means changing that name too.
const QString kShowStations = QStringLiteral("Z O B R A Z I T   S T A N I C E");
const QString kHideStations = QStringLiteral("S K R Ý T   S T A N I C E");
const QString kCommunicationError = QStringLiteral("CHYBA KOMUNIKACE : Nepovedlo se navázat spojení.");
// %1 takes the folder, filled in by showDiskTrouble.
const QString kDiskTrouble =
    QStringLiteral("CHYBA ZÁPISU : Disk je plný nebo do složky nelze zapisovat. Stažená data se neuložila do %1");
// Tops of the built-in rows inside the panel. The first begins at 45, below the 34-pixel bar, so a
// collapsed panel cuts all of them off.
constexpr int kRowY[StationCount] = {45, 67, 92, 117, 142};
} // namespace

// The main window is the widget itself and stands for it on the taskbar, so it must get a taskbar
// button. A Qt::Tool window never gets one (on Windows it is a WS_EX_TOOLWINDOW, on X11 a utility
// window that panels skip), and Qt has no portable way to give a tool window an application button.
// So it is a normal top-level window whose frame offers what the tool window's did: a caption and a
// close box, sizeable, without minimise and maximise boxes (hiding goes to the tray, not the taskbar).
constexpr Qt::WindowFlags MainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// build() runs before the resize, so its own placePanel call still works with the widget's default
// size. The panel gets its real place from resizeEvent, which Qt delivers to a hidden widget when
// it is first shown.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent, MainWindowFlags)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Vetrnik-Z.Hora"));
    setWindowIcon(Pictures::AppIcon());
    FillBackground(this, DesignColors::Cream);
    setFont(DesignFont(11));
    build();
    resize(ClientWidth, CollapsedClientHeight);
}

// The controls are child widgets, so Qt deletes them with the window; the pointers in c own
// nothing.
MainWindow::~MainWindow() = default;

// Runs once, from the constructor. The order of creation matters: among siblings the later widget
// lies on top, and Tab follows the same order. Moving a block can therefore change what covers
// what as well as the keyboard path.
void MainWindow::build()
{
    using namespace DesignColors;
    auto label = [this](const char* name, int x, int y, const QString& text, int px = 11, bool bold = false,
                        const QColor& color = Black, const QString& hint = QString()) {
        auto* l = new Label(this, name, x, y, text, px, bold);
        l->setTextColor(color);
        // An empty hint means the label is left without one, so the headings and links that pass
        // none get no tooltip here.
        if (!hint.isEmpty())
            SetHint(l, hint);
        return l;
    };

    // Readings block
    c.temperatureHeading = label("Label2", 16, 8, QStringLiteral("Teplota (°C)"), 15, true, Maroon);
    c.temperatureLabel =
        label("Label1", 15, 27, NoTemperatureText, 19, false, Red, QStringLiteral("Aktuální teplota"));
    // The box spans x 15 to 69 while the trend picture starts at 60, so the two overlap by 9
    // pixels. The trend is created afterwards and is drawn over the label's right end.
    c.temperatureLabel->setFixedBox(54, 23);
    c.temperatureTrend = new PaintBox(this, "PaintBox2", QRect(60, 32, 21, 17), &Pictures::TemperatureTrend);
    SetHint(c.temperatureTrend, QStringLiteral("teplotní trend"));
    c.maximumLabel =
        label("Label7", 80, 27, QStringLiteral("--,-"), 12, false, Red, QStringLiteral("maximální teplota"));
    c.minimumLabel =
        label("Label8", 80, 41, QStringLiteral("--,-"), 12, false, Blue, QStringLiteral("minimální teplota"));
    c.averageHeading =
        label("Label14", 126, 11, QStringLiteral("PT"), 11, false, Grey, QStringLiteral("Průměrná teplota"));
    c.averageLabel = label("Label10", 114, 27, QStringLiteral("--,-"), 12, true, Maroon,
                           QStringLiteral("Průměrná teplota"));
    c.dewPointHeading =
        label("Label13", 165, 11, QStringLiteral("RB"), 11, false, Grey, QStringLiteral("Rosný bod"));
    c.dewPointLabel =
        label("lRB", 157, 27, QStringLiteral("--,-"), 12, true, Maroon, QStringLiteral("Rosný bod"));
    c.feelsLikeHeading = label("Label22", 200, 11, QStringLiteral("Pocit"), 11, false, Grey,
                               QStringLiteral("Pocitová teplota (°C)"));
    c.feelsLikeLabel = label("lpocit", 194, 27, QStringLiteral("--,-"), 12, true, Red,
                             QStringLiteral("Pocitová teplota (°C)"));
    MakeRule(this, "Bevel4", 6, 55, 218);
    c.humidityHeading = label("Label3", 16, 60, QStringLiteral("Vlhkost (%)"), 15, true, Maroon);
    c.humidityLabel = label("Label4", 16, 75, QStringLiteral("--,-"), 19, false, Blue);
    c.humidityLabel->setFixedBox(54, 23);
    c.absoluteHumidityLabel = label("Label16", 76, 82, QStringLiteral("--,- g/m3"), 11, false, Blue,
                                    QStringLiteral("absolutní vlhkost (gram/m3)"));
    c.forecastPicture = new PaintBox(this, "PaintBox1", QRect(127, 60, 35, 35), &Pictures::Forecast);
    SetHint(c.forecastPicture, QStringLiteral("Krátkodobá předpověď"));
    // A wider substitute font would run the absolute humidity into the forecast picture, whose
    // drawing starts two pixels inside its box.
    c.absoluteHumidityLabel->setRightLimit(c.forecastPicture->x() + 2);
    c.rainPicture = new Picture(this, "Image3", QRect(158, 62, 32, 32), Pictures::Rain);
    SetHint(c.rainPicture, QStringLiteral("srážky (mm/h)"));
    c.rainRateLabel =
        label("Label19", 165, 88, QStringLiteral("--,-"), 11, false, Blue, QStringLiteral("srážky (mm/h)"));
    c.rainTodayLabel =
        label("Label20", 162, 100, QStringLiteral("--,-"), 13, true, Navy, QStringLiteral("srážky (mm/den)"));
    // The rain rate is written across the gauge's foot: drawn over the picture, never under it.
    c.rainRateLabel->raise();
    c.rainTodayLabel->raise();
    c.windPicture = new Picture(this, "Image4", QRect(194, 65, 32, 32), Pictures::Wind);
    SetHint(c.windPicture, QStringLiteral("vítr (km/h)"));
    c.windSpeedLabel = label("lvitr", 198, 88, QStringLiteral("--,-"), 13, true);
    c.windUnitLabel =
        label("Label11", 200, 103, QStringLiteral("km/h"), 11, false, Navy, QStringLiteral("vítr (km/h)"));
    MakeRule(this, "Bevel3", 8, 115, 216);
    c.pressureHeading = label("Label6", 16, 126, QStringLiteral("Tlak (hPa)"), 15, true, Maroon);
    c.pressureLabel = label("Label5", 16, 145, QStringLiteral("----,-"), 19, false, Green);
    c.pressureLabel->setFixedBox(54, 23);
    c.pressureTrend = new PaintBox(this, "PaintBox3", QRect(76, 147, 18, 18), &Pictures::PressureTrend);
    c.pressureLabel->setRightLimit(c.pressureTrend->x()); // a wider substitute font: clear of the trend arrow
    c.sunriseLabel = label("lvychodS", 112, 130, QStringLiteral("--:--"), 11, false, Grey,
                           QStringLiteral("Východ slunce"));
    c.sunPicture = new Picture(this, "Image2", QRect(140, 126, 22, 22), Pictures::Sun);
    SetHint(c.sunPicture, QStringLiteral("Východ / Západ slunce"));
    c.sunsetLabel =
        label("lzapadS", 164, 130, QStringLiteral("--:--"), 11, false, Grey, QStringLiteral("Západ slunce"));
    // The rain group is hidden and the wind group visible in the design state.
    SetRainGroupVisible(false);
    // Both calls need the pictures and labels of their groups to exist already, so they cannot
    // move further up.
    SetWindGroupVisible(true);

    // Status line and buttons
    c.staleMark = label("Vykricnik", 10, 167, QStringLiteral("!"), 13, true, Red);
    c.staleMark->setFixedBox(5, 16);
    // Hidden until something outside the constructor shows it. The stale state set by
    // showLastUpdateStale colours the time label and does not touch this mark.
    c.staleMark->hide();
    c.lastUpdateLabel =
        label("Label9", 10, 180, NoLastUpdateText, 11, false, Black, QStringLiteral("Poslední aktualizace"));
    c.helpButton = new HyperButton(this, "VrHyperButton3", QRect(60, 171, 22, 22), Pictures::HelpButton,
                                   QStringLiteral("nápověda"));
    c.graphsButton = new HyperButton(this, "hbbtnImportExcel2", QRect(88, 171, 22, 22),
                                     Pictures::GraphsButton, QStringLiteral("zobraz grafy"));
    c.settingsButton = new HyperButton(this, "VrHyperButton1", QRect(116, 171, 22, 22),
                                       Pictures::SettingsButton, QStringLiteral("nastavení"));
    c.webPageButton = new HyperButton(this, "VrHyperButton2", QRect(144, 153, 15, 40), Pictures::WebButton,
                                      QStringLiteral("web meteostanice"));
    // The communication-error image lies inside the new-version image's rectangle. Created after
    // it, so it is stacked above it: a failure stays visible while a newer version is announced.
    c.newVersionPicture = new Picture(this, "Image5", QRect(165, 156, 40, 40), Pictures::NewVersion);
    c.newVersionPicture->setCursor(Qt::PointingHandCursor);
    c.newVersionPicture->hide();
    c.commErrorPicture = new Picture(this, "Image1", QRect(165, 161, 35, 35), Pictures::CommunicationError);
    SetHint(c.commErrorPicture, kCommunicationError);
    c.commErrorPicture->hide();
    // Signals are connected straight to signals, so the window passes a click on without handling
    // it. The bool that QToolButton::clicked carries is dropped because the target signals take no
    // argument.
    connect(c.helpButton, &QToolButton::clicked, this, &MainWindow::helpClicked);
    connect(c.graphsButton, &QToolButton::clicked, this, &MainWindow::graphsClicked);
    connect(c.settingsButton, &QToolButton::clicked, this, &MainWindow::settingsClicked);
    connect(c.webPageButton, &QToolButton::clicked, this, &MainWindow::webPageClicked);
    connect(c.newVersionPicture, &Picture::clicked, this, &MainWindow::newVersionClicked);
    // A hidden gesture on the humidity value, acting on the press and not on the release.
    // Ctrl+left passes; Ctrl+Shift+left fails on the second test and a plain left press on the
    // first. The keypad modifier is not among the excluded ones.
    connect(c.humidityLabel, &Label::pressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers mods) {
                // Ctrl with the left button, and no other modifier key.
                const Qt::KeyboardModifiers others = Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
                if (button == Qt::LeftButton && (mods & Qt::ControlModifier) && !(mods & others))
                    emit indoorReadingsRequested();
            });

    // Links
    auto link = [&](const char* name, int x, int y, const QString& text, void (MainWindow::*signal)()) {
        // The signal arrives as a member pointer, so one helper serves all the links. Both lambdas
        // are used within build() alone, which is why capturing locals by reference is sound here.
        Label* l = label(name, x, y, text);
        l->makeLink();
        connect(l, &Label::clicked, this, signal);
        return l;
    };
    c.forecastLink = link("Label21", 8, 202, QStringLiteral("Předpověď"), &MainWindow::forecastClicked);
    c.warningsLink = link("Label12", 92, 202, QStringLiteral("Výstrahy"), &MainWindow::warningsClicked);
    c.radarLink = link("Label15", 150, 202, QStringLiteral("RADAR"), &MainWindow::radarClicked);
    c.mapLink = link("Label17", 8, 221, QStringLiteral("Teplotní mapa"), &MainWindow::mapClicked);
    c.aladinLink = link("labAladin", 95, 221, QStringLiteral("Aladin"), &MainWindow::aladinClicked);
    c.recordsLink = link("Label18", 149, 221, QStringLiteral("Rekord"), &MainWindow::recordsClicked);
    // The first start that finds no data: one plain line over the readings, with the two ways on.
    m_firstStart = new QFrame(this);
    m_firstStart->setObjectName(QStringLiteral("firstStartPanel"));
    // Covers y 4 to 112, ending just above the rule at 115: temperature, humidity, rain and wind
    // are hidden behind it, while the pressure block and everything below stay in view and usable.
    m_firstStart->setGeometry(4, 4, ClientWidth - 8, 108);
    m_firstStart->setFrameStyle(QFrame::Box | QFrame::Plain);
    {
        // With a plain frame style the outline is drawn in WindowText, so this grey is the colour
        // of the border, not of the text.
        QPalette pp = m_firstStart->palette();
        pp.setColor(QPalette::Window, Cream);
        pp.setColor(QPalette::WindowText, Grey);
        m_firstStart->setPalette(pp);
    }
    // Without this a child widget paints no background of its own and the readings would show
    // through the notice.
    m_firstStart->setAutoFillBackground(true);
    m_firstStartText = new QLabel(m_firstStart);
    m_firstStartText->setObjectName(QStringLiteral("firstStartText"));
    m_firstStartText->setTextFormat(Qt::PlainText); // the host is the user's text
    m_firstStartText->setWordWrap(true);
    m_firstStartText->setFont(DesignFont(12));
    m_firstStartText->setGeometry(6, 4, m_firstStart->width() - 12, 74);
    m_firstStartText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        // The text label inherits the frame's palette, grey WindowText included, so black has to
        // be set on it explicitly.
        QPalette tp = m_firstStartText->palette();
        tp.setColor(QPalette::WindowText, Black);
        m_firstStartText->setPalette(tp);
    }
    auto* ownLink = new Label(m_firstStart, "firstStartOwnLink", 6, 84, QStringLiteral("Vlastní stanice…"));
    ownLink->makeLink();
    connect(ownLink, &Label::clicked, this, &MainWindow::ownStationsLinkClicked);
    auto* demoLink = new Label(m_firstStart, "firstStartDemoLink", 140, 84, QStringLiteral("Ukázka"));
    demoLink->makeLink();
    connect(demoLink, &Label::clicked, this, &MainWindow::demoLinkClicked);
    // A child created before its window is shown would appear together with it. The explicit hide
    // keeps the notice away until showFirstStartNotice, and isFirstStartNoticeShown relies on that
    // state.
    m_firstStart->hide();

    // A wider substitute font would run the links of a row into each other; a word's space apart.
    c.forecastLink->setRightLimit(c.warningsLink->x() - 3);
    c.warningsLink->setRightLimit(c.radarLink->x() - 3);
    c.mapLink->setRightLimit(c.aladinLink->x() - 3);
    c.aladinLink->setRightLimit(c.recordsLink->x() - 3);

    // Station panel
    c.stationPanel = new QFrame(this);
    c.stationPanel->setObjectName(QStringLiteral("Panel1"));
    c.stationPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.stationPanel->setLineWidth(1);
    QPalette pp = c.stationPanel->palette();
    pp.setColor(QPalette::Window, PanelYellow);
    c.stationPanel->setPalette(pp);
    c.stationPanel->setAutoFillBackground(true);
    c.stationPanelBar = new Label(c.stationPanel, "Panel2", 1, 1, kShowStations);
    // Two pixels narrower than the panel, one for the frame line on each side. placePanel keeps
    // the same margin when the window's width changes.
    c.stationPanelBar->setFixedBox(ClientWidth - 2, CollapsedPanelHeight);
    c.stationPanelBar->setAlignment(Qt::AlignCenter);
    c.stationPanelBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    c.stationPanelBar->setBackground(Cream);
    c.stationPanelBar->setCursor(Qt::PointingHandCursor);
    connect(c.stationPanelBar, &Label::clicked, this, &MainWindow::togglePanel);
    for (int i = 0; i < AllStationCount; ++i) {
        const QByteArray rowName = "stationRow" + QByteArray::number(i);
        const QByteArray lampName = "VrLed" + QByteArray::number(i);
        // Built-in stations take their place from the table. The slots for own stations all start
        // on the last built-in row's place, on top of each other and hidden, until
        // setOwnStationRows spreads them out.
        const int y = i < StationCount ? kRowY[i] : kRowY[StationCount - 1];
        c.rows[i] = new Label(c.stationPanel, rowName.constData(), 10, y, QString(), 12);
        c.rows[i]->setCursor(Qt::PointingHandCursor);
        c.rows[i]->hide();
        // The index is captured by value, so each row keeps reporting its own station after the
        // loop has moved on.
        connect(c.rows[i], &Label::clicked, this, [this, i] { emit stationRowClicked(i); });
        c.lamps[i] = new LedLamp(c.stationPanel, lampName.constData(), 160, y);
        if (i >= StationCount)
            c.lamps[i]->hide();
    }
    // The rows and lamps were created after the bar and would lie above it; raising it puts the
    // bar back on top.
    c.stationPanelBar->raise();

    // Keyboard and screen reader: the links (makeLink) and the buttons are reachable with Tab in
    // the order they were made above; the panel bar and the station rows too. The readings name
    // themselves with their value.
    c.stationPanelBar->makeActivatable(QStringLiteral("Zobrazit stanice"));
    for (Label* row : c.rows) {
        row->makeActivatable(QStringLiteral("Stanice"));
        row->setAccessibleReading(QStringLiteral("Stanice"));
    }
    const QString celsius = QStringLiteral("°C");
    c.temperatureLabel->setAccessibleReading(QStringLiteral("Teplota"), celsius);
    c.maximumLabel->setAccessibleReading(QStringLiteral("Maximální teplota"), celsius);
    c.minimumLabel->setAccessibleReading(QStringLiteral("Minimální teplota"), celsius);
    c.averageLabel->setAccessibleReading(QStringLiteral("Průměrná teplota"), celsius);
    c.dewPointLabel->setAccessibleReading(QStringLiteral("Rosný bod"), celsius);
    c.feelsLikeLabel->setAccessibleReading(QStringLiteral("Pocitová teplota"), celsius);
    c.humidityLabel->setAccessibleReading(QStringLiteral("Vlhkost"), QStringLiteral("%"));
    c.absoluteHumidityLabel->setAccessibleReading(QStringLiteral("Absolutní vlhkost"));
    c.pressureLabel->setAccessibleReading(QStringLiteral("Tlak"), QStringLiteral("hPa"));
    c.windSpeedLabel->setAccessibleReading(QStringLiteral("Vítr"), QStringLiteral("km/h"));
    c.rainRateLabel->setAccessibleReading(QStringLiteral("Srážky"), QStringLiteral("mm/h"));
    c.rainTodayLabel->setAccessibleReading(QStringLiteral("Srážky za den"), QStringLiteral("mm"));
    c.sunriseLabel->setAccessibleReading(QStringLiteral("Východ slunce"));
    c.sunsetLabel->setAccessibleReading(QStringLiteral("Západ slunce"));
    c.lastUpdateLabel->setAccessibleReading(QStringLiteral("Poslední aktualizace"));
    // The trend pictures speak through their readings.
    auto trendWord = [](int picture, const QString& steady) {
        switch (picture) {
        case TrendRising:
            return QStringLiteral("stoupá");
        case TrendFalling:
            return QStringLiteral("klesá");
        // The word for a steady trend comes from the caller because the Czech adjective agrees
        // with its noun: "stálá" for teplota, "stálý" for tlak. The rising and falling words are
        // verbs and fit both. Any other picture gives an empty remark, which replaces the previous
        // one.
        case TrendSteady:
            return steady;
        default:
            return QString();
        }
    };
    connect(c.temperatureTrend, &PaintBox::pictureShown, this, [this, trendWord](int picture) {
        c.temperatureLabel->setAccessibleRemark(trendWord(picture, QStringLiteral("stálá")));
    });
    connect(c.pressureTrend, &PaintBox::pictureShown, this, [this, trendWord](int picture) {
        c.pressureLabel->setAccessibleRemark(trendWord(picture, QStringLiteral("stálý")));
    });

    placePanel();

    // Keeps each control's own hint so that SetAvailable can put it back after showing a reason.
    // This has to come after the hints are set above, and a hint given to one of these controls
    // later is lost at the next change to available.
    m_makerControls = {{c.graphsButton, c.graphsButton->toolTip()},
                       {c.webPageButton, c.webPageButton->toolTip()},
                       {c.recordsLink, c.recordsLink->toolTip()}};
    m_aladinControl = {c.aladinLink, c.aladinLink->toolTip()};
    m_forecastControl = {c.forecastLink, c.forecastLink->toolTip()};
}

// Replaces the whole list of own stations. The order of the list decides the order on screen,
// while the station index still selects the row and lamp, so a click reports the right station
// wherever its row stands.
void MainWindow::setOwnStationRows(const QList<std::pair<int, QString>>& stations)
{
    // Clears all own slots first; a station missing from the new list would otherwise stay on the
    // panel.
    for (int i = StationCount; i < AllStationCount; ++i) {
        c.rows[i]->hide();
        c.lamps[i]->hide();
    }
    m_ownRows.clear();
    for (const auto& [station, name] : stations) {
        // Indexes outside the own-station range and repeated ones are skipped. They take no place,
        // so no gap is left, and c.rows is not indexed with them.
        if (!IsOwnStationIndex(station) || m_ownRows.contains(station))
            continue;
        // Made where station 4's row is; each further one a row's height lower.
        const int step = int(m_ownRows.size()) * StationRowStep;
        // The step was taken from the size before this append, so the first station gets 0, the
        // second 25 and the third 50. With the base row at 142 the third one lands at 192.
        m_ownRows.append(station);
        c.rows[station]->move(c.rows[station]->x(), c.rows[StationCount - 1]->y() + step);
        c.lamps[station]->move(c.lamps[station]->x(), c.lamps[StationCount - 1]->y() + step);
        // A slot may have belonged to another station before, so caption, colours, hint and lamp
        // are all set anew.
        c.rows[station]->setCaption(name);
        c.rows[station]->setBackground(DesignColors::PanelYellow);
        c.rows[station]->setTextColor(DesignColors::Black);
        SetHint(c.rows[station], name);
        c.lamps[station]->setOn(false);
    }
    // While the panel is collapsed, storing the list is enough, since togglePanel computes the
    // height and shows the rows when it expands. An expanded panel has to be laid out again at
    // once.
    if (isPanelExpanded()) {
        m_panelHeight = expandedPanelHeight();
        showPanelRows();
        resize(width(), expandedClientHeight());
        placePanel();
    }
}

int MainWindow::expandedPanelHeight() const
{
    // The first own station uses space that is already there, so none and one both give 175, two
    // give 200 and three give 225. The size is signed, so an empty list yields -1, which qMax
    // lifts to 0.
    return ExpandedPanelHeight + StationRowStep * int(qMax<qsizetype>(0, m_ownRows.size() - 1));
}

int MainWindow::expandedClientHeight() const
{
    // The window grows by exactly as much as the panel, which keeps the panel's top at 257. With
    // three own stations that is 482 - 225.
    return ExpandedClientHeight + (expandedPanelHeight() - ExpandedPanelHeight);
}

// Reads the state from m_panelHeight, so callers must set that before calling.
void MainWindow::showPanelRows()
{
    const bool expand = isPanelExpanded();
    for (int i = 0; i < OfferedStationCount; ++i)
        c.rows[i]->setVisible(expand);
    for (int i = OfferedStationCount; i < StationCount; ++i)
        c.rows[i]->hide(); // never offered
    for (int i = StationCount; i < AllStationCount; ++i) {
        const bool shown = expand && m_ownRows.contains(i);
        c.rows[i]->setVisible(shown);
        // The lamp depends on whether the slot is in use, not on the panel being open: a collapsed
        // panel is 34 pixels high and clips the lamp, which lies further down.
        c.lamps[i]->setVisible(m_ownRows.contains(i));
    }
}

namespace {
// Works on a control paired with its original hint. Because the original is stored and not read
// back from the widget, repeated calls with different reasons cannot overwrite it.
void SetAvailable(const std::pair<QWidget*, QString>& control, bool available, const QString& why)
{
    control.first->setEnabled(available);
    SetHint(control.first, available ? control.second : why);
}
} // namespace

void MainWindow::showDiskTrouble(const QString& folder)
{
    // Changes the hint and nothing else; showing or hiding the picture is up to the caller. The
    // text stays until clearDiskTrouble restores the connection message.
    SetHint(c.commErrorPicture, kDiskTrouble.arg(QDir::toNativeSeparators(folder)));
}

void MainWindow::clearDiskTrouble()
{
    SetHint(c.commErrorPicture, kCommunicationError);
}

void MainWindow::setMakerDataAvailable(bool available, const QString& why)
{
    for (const auto& control : m_makerControls)
        SetAvailable(control, available, why);
}

void MainWindow::setAladinAvailable(bool available, const QString& why)
{
    SetAvailable(m_aladinControl, available, why);
}

void MainWindow::setForecastAvailable(bool available, const QString& why)
{
    SetAvailable(m_forecastControl, available, why);
}

QColor MainWindow::toneColor(TemperatureTone tone)
{
    switch (tone) {
    case TemperatureTone::Warm:
        return DesignColors::Red;
    case TemperatureTone::Cold:
        return DesignColors::Blue;
    case TemperatureTone::None:
        break;
    }
    // Reached for None and for any value without a case of its own.
    return DesignColors::Grey;
}

// Writes the texts as they come, already formatted in the view. It neither shows nor hides the
// rain and wind groups, and it leaves the first-start notice in place; the caller handles those
// through their own methods.
void MainWindow::showReadings(const ReadingsView& v)
{
    c.temperatureLabel->setTextColor(toneColor(v.temperatureTone));
    c.temperatureLabel->setCaption(v.temperature);
    c.maximumLabel->setCaption(v.maximum);
    SetHint(c.maximumLabel, v.maximumHint);
    c.minimumLabel->setCaption(v.minimum);
    SetHint(c.minimumLabel, v.minimumHint);
    c.averageLabel->setCaption(v.average);
    c.dewPointLabel->setCaption(v.dewPoint);
    c.feelsLikeLabel->setCaption(v.feelsLike);
    c.humidityLabel->setCaption(v.humidity);
    c.absoluteHumidityLabel->setCaption(v.absoluteHumidity);
    c.pressureLabel->setCaption(v.pressure);
    c.sunriseLabel->setCaption(v.sunrise);
    c.sunsetLabel->setCaption(v.sunset);
    // Without rain and wind data these controls keep their earlier contents, so their visibility
    // has to be settled separately with SetRainGroupVisible and SetWindGroupVisible.
    if (v.rainAndWind) {
        c.rainRateLabel->setCaption(v.rainRate);
        c.rainTodayLabel->setCaption(v.rainToday);
        SetHint(c.rainPicture, v.rainHint);
        c.windSpeedLabel->setCaption(v.windSpeed);
        SetHint(c.windPicture, v.gustHint);
    }
    c.lastUpdateLabel->setCaption(v.lastUpdate);
    SetHint(c.lastUpdateLabel, v.lastUpdateHint);
    showLastUpdateStale(v.lastUpdateStale);
    SetHint(c.forecastPicture, v.forecastHint);
    c.forecastPicture->showPicture(v.forecastPicture);
    c.temperatureTrend->showPicture(v.temperatureTrendPicture);
    c.pressureTrend->showPicture(v.pressureTrendPicture);
    SetHint(c.pressureTrend, v.pressureTrendHint);
    if (v.recordBroken)
        c.recordsLink->setTextColor(DesignColors::Red); // stays red until exit
}

void MainWindow::showLastUpdateStale(bool stale)
{
    c.lastUpdateLabel->setTextColor(stale ? DesignColors::Red : DesignColors::Black);
}

void MainWindow::SetRainGroupVisible(bool visible)
{
    c.rainPicture->setVisible(visible);
    c.rainRateLabel->setVisible(visible);
    c.rainTodayLabel->setVisible(visible);
}

void MainWindow::SetWindGroupVisible(bool visible)
{
    c.windPicture->setVisible(visible);
    c.windUnitLabel->setVisible(visible);
    c.windSpeedLabel->setVisible(visible);
}

void MainWindow::setAlwaysOnTop(bool on)
{
    // Setting the flag hides a visible window even when nothing changes, so an unchanged state
    // returns early and avoids a flicker.
    if (isAlwaysOnTop() == on)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the window flags hides a shown window; show it again where it was. This is not a
    // show by the user, so it asks for no refresh.
    if (wasVisible) {
        // show() delivers the show event before it returns, so showEvent sees the flag during this
        // call. It must be cleared right afterwards, or later shows by the user would no longer
        // emit shownAgain.
        m_reshowing = true;
        show();
        m_reshowing = false;
    }
}

bool MainWindow::isAlwaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool MainWindow::isPanelExpanded() const
{
    // An expanded panel is at least 175 high and a collapsed one exactly 34, so the height alone
    // tells the states apart and no second flag can disagree with it.
    return m_panelHeight != CollapsedPanelHeight;
}

void MainWindow::togglePanel()
{
    const bool expand = !isPanelExpanded();
    // Set before anything else: showPanelRows reads the state from it, and the resize below may
    // run placePanel through resizeEvent, which would otherwise dock the panel with the old
    // height.
    m_panelHeight = expand ? expandedPanelHeight() : CollapsedPanelHeight;
    showPanelRows();
    c.stationPanelBar->setCaption(expand ? kHideStations : kShowStations);
    c.stationPanelBar->setAccessibleName(expand ? QStringLiteral("Skrýt stanice")
                                                : QStringLiteral("Zobrazit stanice"));
    resize(width(), expand ? expandedClientHeight() : CollapsedClientHeight);
    // Called directly as well, because a hidden window gets its resize event only when it is
    // shown.
    placePanel();
}

void MainWindow::placePanel()
{
    // Measured from the bottom edge: 291 - 34 and 432 - 175 both give a top of 257. If the user
    // drags the window taller, the panel moves down with the edge.
    c.stationPanel->setGeometry(0, height() - m_panelHeight, width(), m_panelHeight);
    c.stationPanelBar->resize(width() - 2, CollapsedPanelHeight);
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placePanel();
}

void MainWindow::showFirstStartNotice(const QString& text)
{
    // Text beyond 300 characters is cut off without a mark, which bounds what has to fit the fixed
    // box above the links.
    m_firstStartText->setText(text.left(300));
    m_firstStart->raise();
    m_firstStart->show();
}

void MainWindow::hideFirstStartNotice()
{
    m_firstStart->hide();
}

bool MainWindow::isFirstStartNoticeShown() const
{
    // isHidden reports the notice's own state. isVisible would also be false whenever the main
    // window itself is hidden, for example in the tray.
    return !m_firstStart->isHidden();
}

QString MainWindow::firstStartNoticeText() const
{
    return m_firstStartText->text();
}

void MainWindow::keyReleaseEvent(QKeyEvent* e)
{
    // A held key sends repeated releases; passing them on makes each shortcut act once, at the
    // real release.
    if (e->isAutoRepeat()) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        // With no callback set, Esc hides the window. If the callback refuses, nothing happens,
        // but the key still counts as handled and is accepted below.
        if (!m_hideAllowed || m_hideAllowed())
            hide();
        break;
    case Qt::Key_W:
        // Moves first and signals second, so a receiver that reads this window's position already
        // finds (100, 100).
        move(100, 100);
        emit resetPositionsRequested();
        break;
    case Qt::Key_F5:
        emit refreshRequested();
        break;
    default:
        QWidget::keyReleaseEvent(e);
        return;
    }
    e->accept();
}

void MainWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // ask for no refresh. The flag leaves out the show made by setAlwaysOnTop.
    if (!e->spontaneous() && !m_reshowing)
        emit shownAgain();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Closing is distinct from Esc: it asks for the end of the application, whereas Esc merely
    // hides the window.
    e->accept();
    emit closeRequested();
}
