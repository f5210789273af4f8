#include "windows/WaitNotice.h"

#include <QTimer>

namespace zelk {

WaitNotice::WaitNotice(Kind kind, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_kind(kind) {
    setObjectName(kind == Kind::MainWindow ? QStringLiteral("matsu") : QStringLiteral("matsu1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setSingleShot(true);
    timer->setInterval(DelayMs);
    connect(timer, &QTimer::timeout, this, &WaitNotice::tick);
    timer->start();
}

void WaitNotice::tick() {
    emit timedOut();
}

} // namespace zelk
