#include "windows/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zelk {

namespace {

// The owner's outer rectangle. Right after a window manager has framed a window, Qt may still
// hold a frame smaller than the window itself; the window's own rectangle is right then.
QRect outerRect(const QWidget* top) {
    const QRect frame = top->frameGeometry();
    return frame.contains(top->geometry()) ? frame : top->geometry();
}

} // namespace

void centerWindow(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    const QRect area = owner ? outerRect(owner->window()) : desk;
    if (!area.isValid())
        return;

    QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const bool framed = !(window->windowFlags() & Qt::FramelessWindowHint);
    if (frameExtra.isNull() && framed && owner)
        frameExtra = owner->window()->frameGeometry().size() - owner->window()->geometry().size();

    QRect frame(QPoint(), window->size() + frameExtra);
    frame.moveCenter(area.center());
    // A window centred on a small or half-hidden owner still opens whole on the screen, its top
    // left corner first where it cannot all fit.
    if (desk.isValid()) {
        frame.moveRight(std::min(frame.right(), desk.right()));
        frame.moveBottom(std::min(frame.bottom(), desk.bottom()));
        frame.moveLeft(std::max(frame.left(), desk.left()));
        frame.moveTop(std::max(frame.top(), desk.top()));
    }
    window->move(frame.topLeft());
}

} // namespace zelk
