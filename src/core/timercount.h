#pragma once
// Counts the timer events the application delivers, by receiver (its objectName, or its class when
// it has none): how often the widget's timers, and Qt's own, fire. Installed as an event filter on
// the application object, it sees the timers of every object of the main thread. Used for the
// idle measurement, where the widget writes the count of each minute on its trace.
// Pure QtCore.
#include <QHash>
#include <QObject>
#include <QString>

class TimerCount : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override;

    int total() const { return m_total; }
    // "N name:k name:k ..." with the names in alphabetical order; starts counting afresh.
    QString take();

  private:
    QHash<QString, int> m_byReceiver;
    int m_total = 0;
};
