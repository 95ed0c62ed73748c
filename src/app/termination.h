#pragma once
// The end of a session reaches the widget through its event loop: SIGTERM, SIGINT and SIGHUP
// (logout, shutdown, kill, Ctrl+C, a closed terminal) are turned into the signal `requested`, so
// that the exit steps (window positions, settings) run as after closing the main window. The
// handler only writes a byte into a pipe; the event loop reads it. A second such signal while the
// first is still being handled ends the process at once (_exit): the settings file is written
// through a temporary file and a rename, so it is never left half-written. On Windows Qt turns the
// end of a session into commitDataRequest and aboutToQuit; there this class does nothing.
// Pure QtCore: no windows here.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are installed (false on Windows and when the pipe could not be made).
    bool isActive() const { return m_notifier != nullptr; }

  signals:
    // One of the signals arrived: signalNumber is its number.
    void requested(int signalNumber);

  private:
    QSocketNotifier* m_notifier = nullptr;
};
