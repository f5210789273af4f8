#pragma once

class QWidget;

namespace zelk {

// Moves a window so that it stands centred on its owner, or on the screen when it has none.
// Before a window is first shown the desktop has not told its frame yet; a framed window then
// takes its owner's frame as the measure of its own.
void centerWindow(QWidget* window, const QWidget* owner);

} // namespace zelk
