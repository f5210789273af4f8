#pragma once

#include <QRect>

class QWidget;

namespace zelk {

// Moves a window so that it stands centred on its owner, or on the screen when it has none.
// Before a window is first shown the desktop has not told its frame yet; a framed window then
// takes its owner's frame as the measure of its own.
void centerWindow(QWidget* window, const QWidget* owner);

// A shown window's outer rectangle, from what Qt holds of its frame and of the window itself.
// While a window manager is still framing a window, Qt may hold a frame smaller than the window,
// or one of the right size whose corner is still the window's own; the window's rectangle is the
// better measure then.
QRect settledFrame(const QRect& frame, const QRect& window);

} // namespace zelk
