#pragma once
// The platform's own notice that the wall clock jumped: the clock was set, or the PC woke from
// sleep. Linux: a timer file descriptor on the real-time clock, armed for the end of time and marked
// to be cancelled on every discontinuous change of that clock (which the kernel also reports on
// resume). Windows: WM_TIMECHANGE and the resume broadcasts (WM_POWERBROADCAST) that reach the
// widget's top-level windows. Elsewhere there is no notice and start() says so.
// The notice carries no reading: the listener reads both clocks itself. Several notices may come for
// one change (Windows sends one to each top-level window). Pure QtCore: no windows here.
#include <QObject>
#include <memory>

class ClockNotice : public QObject
{
    Q_OBJECT
  public:
    explicit ClockNotice(QObject* parent = nullptr);
    ~ClockNotice() override;

    // Starts listening; false where the platform gives no notice (or it could not be set up).
    bool start();
    bool isActive() const;

  signals:
    void clockChanged();

  private:
    struct Source;
    std::unique_ptr<Source> m_source;
};
