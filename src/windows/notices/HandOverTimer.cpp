#include "windows/notices/HandOverTimer.h"

#include <QTimer>

namespace zelk {

HandOverTimer::HandOverTimer(int delayMs, QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % late; the hand-over is meant to come on time.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, &HandOverTimer::fire);
    m_timer->start();
}

void HandOverTimer::fire() {
    if (m_fired)
        return;
    m_fired = true;
    m_timer->stop();
    emit fired();
}

} // namespace zelk
