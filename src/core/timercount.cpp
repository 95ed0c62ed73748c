#include "core/timercount.h"

#include <QEvent>
#include <QStringList>

bool TimerCount::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Timer) {
        const QString name = receiver->objectName();
        ++m_byReceiver[name.isEmpty() ? QString::fromLatin1(receiver->metaObject()->className()) : name];
        ++m_total;
    }
    return false;
}

QString TimerCount::take()
{
    QStringList names = m_byReceiver.keys();
    names.sort();
    QStringList parts{QString::number(m_total)};
    for (const QString& name : names)
        parts << name + QLatin1Char(':') + QString::number(m_byReceiver.value(name));
    m_byReceiver.clear();
    m_total = 0;
    return parts.join(QLatin1Char(' '));
}
