#include "windows/WaitNotice.h"

#include "windows/DrawnShapes.h"
#include "windows/Twips.h"
#include "windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace zelk {

WaitNotice::WaitNotice(Kind kind, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_kind(kind), m_timer(new QTimer(this)) {
    setObjectName(kind == Kind::MainWindow ? QStringLiteral("matsu") : QStringLiteral("matsu1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setFixedSize(twipsSize(2655, 615));

    // A grey outline round the whole window, white along its top and left edges over it.
    auto* shapes = new DrawnShapes(this);
    shapes->setObjectName(QStringLiteral("edges"));
    shapes->setGeometry(rect());
    shapes->addOutline(rect(), QColor(128, 128, 128), 2);
    shapes->addLine(QLine(0, 0, width() - 1, 0), Qt::white);
    shapes->addLine(QLine(0, 0, 0, height() - 1), Qt::white);

    auto* label = new QLabel(noticeText(), shapes);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    label->move(twipsPoint(480, 240));

    centerWindow(this, owner);

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % late; the hand-over is meant to come on time.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(DelayMs);
    connect(m_timer, &QTimer::timeout, this, &WaitNotice::tick);
    m_timer->start();
}

void WaitNotice::tick() {
    if (m_ticked)
        return;
    m_ticked = true;
    m_timer->stop();
    emit timedOut();
}

} // namespace zelk
