#pragma once

#include <QList>

class QWidget;

namespace zelk {

// Lets the Tab key visit `stops` in the order given, and Shift+Tab the other way round. A window
// lists every control the keyboard can reach, so that the order follows the eye rather than the
// order in which the controls were built.
void chainTabStops(const QList<QWidget*>& stops);

} // namespace zelk
