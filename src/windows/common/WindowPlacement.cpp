#include "windows/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zelk {

QRect settledFrame(const QRect& frame, const QRect& window) {
    if (!frame.contains(window))
        return window;
    // Decorations that all lie right of and below the window: the frame's size is known but not
    // yet where the window sits in it.
    const bool placedInside = frame.topLeft() != window.topLeft() || frame.size() == window.size();
    return placedInside ? frame : window;
}

void centerWindow(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    const QRect area =
        owner ? settledFrame(owner->window()->frameGeometry(), owner->window()->geometry()) : desk;
    if (!area.isValid())
        return;

    QSize frameExtra = (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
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
