#pragma once

#include <QRect>

class QWidget;

namespace zelk {

// Moves a window so that it stands centred on its owner, or on the screen when it has none.
// Before a window is first shown the desktop has not told its frame yet; a framed window then
// takes its owner's frame as the measure of its own. Once the desktop has framed the window, its
// frame is brought into the screen's work area again, so that its title bar is never above the
// screen's top edge, and a window the user may resize is made small enough for the work area.
void centerWindow(QWidget* window, const QWidget* owner);

// Keeps a window that the desktop places in the screen's work area: a window the user may resize
// is made small enough for it, and once framed the window is moved in so that its title bar is on
// the screen. centerWindow does the same for the windows it places.
void keepInWorkArea(QWidget* window);

// A shown window's outer rectangle, from what Qt holds of its frame and of the window itself.
// While a window manager is still framing a window, Qt may hold a frame smaller than the window,
// or one of the right size whose corner is still the window's own; the window's rectangle is the
// better measure then.
QRect settledFrame(const QRect& frame, const QRect& window);

// A window's outer rectangle moved into the work area: whole where it fits, else with its top left
// corner, and so its title bar, inside.
QRect frameInWorkArea(QRect frame, const QRect& workArea);

} // namespace zelk
