#pragma once

#include <QRect>

class QPainter;
class QPalette;

namespace zelk {

// The mark of the control that has the keyboard where the style draws none or a face covers it:
// a dotted frame in the text colour along the inside of `rect`.
void drawFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette);

} // namespace zelk
