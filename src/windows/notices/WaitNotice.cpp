#include "windows/notices/WaitNotice.h"

#include "windows/common/WindowPlacement.h"
#include "windows/notices/HandOverTimer.h"
#include "windows/widgets/DrawnShapes.h"
#include "windows/widgets/Label.h"
#include "windows/widgets/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace zelk {

WaitNotice::WaitNotice(Kind kind, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_kind(kind),
      m_timer(new HandOverTimer(DelayMs, this)) {
    setObjectName(kind == Kind::MainWindow ? QStringLiteral("matsu") : QStringLiteral("matsu1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    // While it waits, the notice is the only window that takes input: the main window it stands
    // over (or the one it replaces) must not open anything before the hand-over.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsSize(2655, 615));

    // A grey outline round the whole window, white along its top and left edges over it.
    auto* shapes = new DrawnShapes(this);
    shapes->setObjectName(QStringLiteral("edges"));
    shapes->setGeometry(rect());
    shapes->addOutline(rect(), QColor(128, 128, 128), 2);
    shapes->addLine(QLine(0, 0, width() - 1, 0), Qt::white);
    shapes->addLine(QLine(0, 0, 0, height() - 1), Qt::white);

    QLabel* label =
        makeLabel(noticeText(), {.name = QStringLiteral("Label1"), .alignment = Qt::AlignCenter}, shapes);
    label->adjustSize();
    label->move(twipsPoint(480, 240));

    centerWindow(this, owner);

    connect(m_timer, &HandOverTimer::fired, this, &WaitNotice::timedOut);
}

void WaitNotice::tick() {
    m_timer->fire();
}

} // namespace zelk
