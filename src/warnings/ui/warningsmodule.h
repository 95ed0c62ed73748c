#pragma once
// The warnings subsystem as the main window sees it: the warnings window (TForm7), the bulletin
// reads (RefreshWarnings) and the alert on the main window's "Výstrahy" label.
#include <QObject>
#include <QString>

class QWidget;
class Settings;
class WebAccess;
class QTimer;
class WarningsWindow;

class WarningsModule : public QObject
{
    Q_OBJECT
  public:
    WarningsModule(WebAccess& web, Settings& settings, QObject* parent = nullptr);
    ~WarningsModule() override;

    WarningsWindow* window() const; // objectName "TForm7", created hidden
    // "Timer4", 30 minutes, running from creation: each tick is timerTick.
    QTimer* timer() const;

    // The window's creation step: read the bulletin once (not quiet, not shown), then the start-up
    // alert test against the acknowledged issue time read from the settings at start-up.
    void start(const QString& acknowledgedIssued);
    // Main window "Výstrahy" click: close the window when visible, else read and show.
    void labelClicked();
    // A click on the new-warnings notification: read and show the window unless it is open.
    void openWindow();
    // Timer4 tick: quiet read, then the periodic alert test.
    void timerTick();
    // Main window destruction: write the window's position ("poziceV").
    void saveOnExit();
    // W key: move the window to (220, 220) without writing the settings.
    void moveToResetPosition();

    QString bulletinIssued() const;
    bool isBusy() const; // a bulletin read is running

  signals:
    void communicationError();     // a bulletin download failed: show the main window's error image
    void alertChanged(bool alert); // "Výstrahy" label: true = red, false = gray
    // An alert test found a bulletin with warnings that is not acknowledged and not announced yet,
    // while the window is closed: text is the one-line notice (WarningNoticeText). Once per issue
    // time while the widget runs.
    void newWarnings(const QString& text);

  private:
    struct Private;
    Private* d;
};
