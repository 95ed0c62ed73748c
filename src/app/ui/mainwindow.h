#pragma once
// The main window (objectName "TForm1"): the readings block, the status line and its buttons, the
// links to the other windows and the station panel. A thin view: the refresh, the timers' work and
// the start-up run elsewhere; the readings block draws a ReadingsView in one pass, the rest is
// written into the controls listed in Controls; the window reports clicks and keys as signals.
#include <QColor>
#include <QWidget>
#include <array>
#include <functional>

#include "core/ownstation.h"
#include "observations/displayrules.h"

struct ReadingsView;

class Label;
class HyperButton;
class LedLamp;
class PaintBox;
class Picture;
class QFrame;
class QLabel;

class MainWindow : public QWidget
{
    Q_OBJECT
  public:
    // Client size with the station panel collapsed and expanded; the panel is docked to the bottom
    // edge and always starts at y = PanelTop.
    static constexpr int ClientWidth = 232;
    static constexpr int CollapsedClientHeight = 291;
    static constexpr int ExpandedClientHeight = 432;
    static constexpr int PanelTop = 257;
    static constexpr int CollapsedPanelHeight = 34;
    static constexpr int ExpandedPanelHeight = 175;

    struct Controls
    {
        // Readings block: each reading under its heading, with its picture or trend arrow
        Label* temperatureHeading;
        Label* temperatureLabel;
        PaintBox* temperatureTrend;
        Label* maximumLabel; // the day's
        Label* minimumLabel;
        Label* averageHeading; // "PT"
        Label* averageLabel;
        Label* dewPointHeading; // "RB"
        Label* dewPointLabel;
        Label* feelsLikeHeading;
        Label* feelsLikeLabel;
        Label* humidityHeading;
        Label* humidityLabel;
        Label* absoluteHumidityLabel;
        PaintBox* forecastPicture; // the short-term forecast
        Picture* rainPicture;
        Label* rainRateLabel;
        Label* rainTodayLabel;
        Picture* windPicture;
        Label* windSpeedLabel;
        Label* windUnitLabel; // "km/h"
        Label* pressureHeading;
        Label* pressureLabel;
        PaintBox* pressureTrend;
        Label* sunriseLabel;
        Picture* sunPicture;
        Label* sunsetLabel;
        // Status line
        Label* staleMark; // the red "!" with the joined staleness texts as its hint
        Label* lastUpdateLabel;
        Picture* commErrorPicture;
        Picture* newVersionPicture;
        HyperButton* helpButton;
        HyperButton* graphsButton;
        HyperButton* settingsButton;
        HyperButton* webPageButton; // the station's web page
        // Links
        Label* forecastLink;
        Label* warningsLink;
        Label* radarLink;
        Label* mapLink; // the temperature map
        Label* aladinLink;
        Label* recordsLink;
        // Station panel: the frame docked to the bottom edge and its "show / hide stations" bar
        QFrame* stationPanel;
        Label* stationPanelBar;
        // By station index: the built-in stations' rows, then one per own station slot (hidden
        // until setOwnStationRows gives it a place).
        std::array<Label*, AllStationCount> rows;
        std::array<LedLamp*, AllStationCount> lamps;
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    const Controls& controls() const { return c; }

    // The colour of a temperature tone: Warm red, Cold blue, None grey.
    static QColor toneColor(TemperatureTone tone);
    // Draws the selected station's readings: every text, hint, colour and picture of the view.
    void showReadings(const ReadingsView& view);
    // The first start without any data: a plain line over the readings with the links
    // "Vlastní stanice…" and "Ukázka"; gone with the first good reading.
    void showFirstStartNotice(const QString& text);
    void hideFirstStartNotice();
    bool isFirstStartNoticeShown() const;
    QString firstStartNoticeText() const;
    // The last-update label's colour: red when stale, else black.
    void showLastUpdateStale(bool stale);
    // The communication-error picture's hint: a download that the disk refused (full, or the
    // folder cannot be written) names the folder; cleared, the hint is the connection's again.
    void showDiskTrouble(const QString& folder);
    void clearDiskTrouble();

    void SetRainGroupVisible(bool visible);
    void SetWindGroupVisible(bool visible);
    void setAlwaysOnTop(bool on);
    bool isAlwaysOnTop() const;
    bool isPanelExpanded() const;
    // The own stations' panel rows, in this order below the built-in ones (station index and name).
    // The first takes the unused place under the last offered station; each further one adds a
    // row's height to the panel and to the expanded window.
    static constexpr int StationRowStep = 25;
    void setOwnStationRows(const QList<std::pair<int, QString>>& stations);
    QList<int> ownStationRows() const { return m_ownRows; }
    int expandedClientHeight() const;
    int expandedPanelHeight() const;

    // Whether the controls that show the maker's data for the selected station can be used: the
    // graphs, the station web page and the day's records; and, each on its own, the ALADIN
    // meteogram and the forecast. A control that cannot is shown disabled with why as its hint;
    // available again, it gets its own hint back.
    void setMakerDataAvailable(bool available, const QString& why = QString());
    void setAladinAvailable(bool available, const QString& why = QString());
    void setForecastAvailable(bool available, const QString& why = QString());

    // The station panel bar's click: expand or collapse.
    void togglePanel();
    // Whether Esc may hide the window (only when a tray icon can bring it back); asked at each Esc.
    void setHideAllowed(std::function<bool()> allowed) { m_hideAllowed = std::move(allowed); }

  signals:
    void helpClicked();
    void graphsClicked();
    void settingsClicked();
    void webPageClicked();
    void newVersionClicked();
    void forecastClicked();
    void warningsClicked();
    void radarClicked();
    void mapClicked();
    void aladinClicked();
    void recordsClicked();
    void indoorReadingsRequested();
    void stationRowClicked(int station);
    // W key: the main window has moved to (100, 100); the other windows follow.
    void resetPositionsRequested();
    // F5: one minute refresh at once.
    void refreshRequested();
    // The first-start line's links.
    void ownStationsLinkClicked();
    void demoLinkClicked();
    // Shown after being hidden (or for the first time): the selected station may be refreshed.
    void shownAgain();
    // The user closed the window: the application ends.
    void closeRequested();

  protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void build();
    void placePanel();
    void showPanelRows();
    QList<int> m_ownRows;
    QList<std::pair<QWidget*, QString>> m_makerControls; // with their own hints
    std::pair<QWidget*, QString> m_aladinControl, m_forecastControl;
    Controls c{};
    int m_panelHeight = CollapsedPanelHeight;
    std::function<bool()> m_hideAllowed;
    bool m_reshowing = false;
    QFrame* m_firstStart = nullptr;
    QLabel* m_firstStartText = nullptr;
};
