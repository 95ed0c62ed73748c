#pragma once
// The picture windows and the help window as the main window sees them: their toggles, the work of
// the timers that refresh them (Timer2, Timer3 and Timer5, the module's own), and what a station
// switch and exit do to them.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "views/picturewindows.h"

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
        std::function<int()> selectedStation;  // the selected station index (an own station's too)
        std::function<int()> summerTimeOffset; // hours, read at start-up
        // The selected station's meteogram places; a built-in station's when not given.
        std::function<MeteogramPlaces()> meteogramPlaces;
    };
    // The windows are the rows of the table (PictureWindowRows when none is given). The module
    // owns the rows' timers (children named by the rows' timer names, of the rows' intervals),
    // connects their ticks and starts and stops them as the windows require.
    ViewsModule(WebAccess& web, Settings& settings, Hooks hooks, QObject* parent = nullptr);
    ViewsModule(WebAccess& web, Settings& settings, Hooks hooks, QList<PictureWindowRow> rows,
                QObject* parent = nullptr);
    ~ViewsModule() override;

    // The module's table of picture windows.
    const QList<PictureWindowRow>& rows() const;
    // The rows' timer of that objectName ("Timer3"); null when no row names it.
    QTimer* timer(const QByteArray& objectName) const;

    // Windows, created hidden: the rows' windows and "TForm4" help.
    QWidget* window(const char* objectName) const;

    // Opens or closes a row's window through its link's toggle: a window opened with another one
    // goes with that one's toggle. Help ("TForm4") toggles the help window.
    void toggle(const QByteArray& objectName);
    // The main window's links: the toggle of the row whose link is that signal; false when no row
    // has it.
    bool toggleLink(const QByteArray& signal);
    void toggleHelp(); // "nápověda" button

    // After a station switch: the graphs window's show step (visible or not), and the forecast
    // toggle when the forecast window is visible (which closes it); a forecast download still
    // running ends without opening the window. The graphs exist for the built-in stations only:
    // switched to an own station, an open graphs window closes (its hide step).
    void stationSwitched();
    // After the PC slept or the network came back: the radar, cloudiness, map, graphs, forecast
    // and ALADIN windows that are open fetch their pictures again, into the open windows, which
    // keep their place, size and activation.
    void refetchOpenPictures();
    // W key: ALADIN to (130,130), radar to (160,160), forecast to (190,190); settings untouched.
    void moveToResetPositions();
    // Main window destruction, in two halves around the other modules' writes: the places of the
    // rows written with the positions (graphs, forecast), then the hide steps of the rows written
    // last (cloudiness, radar, map).
    void savePositionsOnExit();
    void runHideStepsOnExit();

    // The graphs window's last chosen quantity (1 temperature, 2 pressure, 3 humidity, 4 precipitation).
    int graphQuantity() const;
    // A picture fetch, a meteogram download or the ALADIN search is running.
    bool isBusy() const;

  public slots:
    // Connected to a main-window link signal: the toggle of the row whose link it is.
    void linkActivated();

  signals:
    void communicationError(); // a forecast meteogram download failed

  private:
    struct Private;
    std::unique_ptr<Private> d;
};
