/*
 * Centers a window over its owner's whole top-level window, or over the primary screen's free area
 * when there is no owner, counting the window frame.
 */
#include "windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zelk {

void centerWindow(QWidget* window, const QWidget* owner) {
    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no owner and no screen, the window stays where it is.
    if (!area.isValid())
        return;

    QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const bool framed = !(window->windowFlags() & Qt::FramelessWindowHint);
    // A framed window that reports no frame takes its owner's frame thickness: 400×300 plus 8×31
    // gives a 408×331 frame to center.
    if (frameExtra.isNull() && framed && owner)
        frameExtra = owner->window()->frameGeometry().size() - owner->window()->geometry().size();

    QRect frame(QPoint(), window->size() + frameExtra);
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace zelk
