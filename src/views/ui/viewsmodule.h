#pragma once
// The picture windows and the help window as the main window sees them: their toggles, the work of
// the main window's timers Timer2, Timer3 and Timer5, and what a station switch and exit do to them.
#include <QObject>
#include <functional>
#include <memory>

class QTimer;
class QWidget;
class Settings;
class WebAccess;

class ViewsModule : public QObject
{
    Q_OBJECT
  public:
    struct Hooks
    {
        std::function<int()> selectedStation;  // the selected station index
        std::function<int()> summerTimeOffset; // hours, read at start-up
    };
    // The timers belong to the main window (objectNames "Timer2", "Timer3", "Timer5", intervals set by
    // the main window); the module connects their ticks and starts/stops them as the windows require.
    ViewsModule(WebAccess& web, Settings& settings, Hooks hooks, QTimer* timer2, QTimer* timer3,
                QTimer* timer5, QObject* parent = nullptr);
    ~ViewsModule() override;

    // Windows, created hidden: "TForm3" graphs, "TForm4" help, "TForm6" forecast, "TForm9" radar,
    // "TForm10" temperature map, "TForm11" cloudiness, "TfrmAladin" ALADIN.
    QWidget* window(const char* objectName) const;

    void toggleForecast(); // "Předpověď" (Label21)
    void toggleRadar();    // "RADAR" (Label15): radar and cloudiness windows
    void toggleMap();      // "Teplotní mapa" (Label17)
    void toggleAladin();   // "Aladin" (labAladin)
    void toggleGraphs();   // "zobraz grafy" button
    void toggleHelp();     // "nápověda" button

    // After a station switch: the graphs window's show step (visible or not), and the forecast
    // toggle when the forecast window is visible (which closes it); a forecast download still
    // running ends without opening the window.
    void stationSwitched();
    // After the PC slept or the network came back: the radar, cloudiness, map, graphs, forecast
    // and ALADIN windows that are open fetch their pictures again, into the open windows, which
    // keep their place, size and activation.
    void refetchOpenPictures();
    // W key: ALADIN to (130,130), radar to (160,160), forecast to (190,190); settings untouched.
    void moveToResetPositions();
    // Main window destruction: graphs and forecast positions, then the hide steps of the
    // cloudiness, radar and map windows.
    void saveOnExit();
    // The same in two halves, for a caller that writes other sections in between.
    void savePositionsOnExit(); // graphs and forecast positions
    void runHideStepsOnExit();  // hide steps of the cloudiness, radar and map windows

    // The graphs window's last chosen quantity (1 temperature, 2 pressure, 3 humidity, 4 precipitation).
    int graphQuantity() const;
    // A picture fetch, a meteogram download or the ALADIN search is running.
    bool isBusy() const;

  signals:
    void communicationError(); // a forecast meteogram download failed

  private:
    struct Private;
    std::unique_ptr<Private> d;
};
