/*
 * Shows the splash as a frameless window that deletes itself on close, and emits timedOut once,
 * DelayMs (400 ms) after construction.
 */
#include "windows/OpeningWindow.h"

#include <QTimer>

namespace zelk {

OpeningWindow::OpeningWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("opening"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    // The timer is a child of the window, so it is deleted with the window and cannot tick after
    // it.
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setSingleShot(true);
    timer->setInterval(DelayMs);
    connect(timer, &QTimer::timeout, this, &OpeningWindow::tick);
    timer->start();
}

void OpeningWindow::tick() {
    emit timedOut();
}

} // namespace zelk
