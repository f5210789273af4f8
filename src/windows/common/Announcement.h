#pragma once

#include <QString>

class QWidget;

namespace zelk {

// Tells a screen reader what an operation just changed, where the learner is: the control that has
// the keyboard in `window` takes `message` as its accessible description, which a screen reader
// speaks when the focused control's description changes. The control gets its own description
// back when it loses the keyboard, so that it is not heard again on a later visit.
void announce(QWidget* window, const QString& message);

} // namespace zelk
