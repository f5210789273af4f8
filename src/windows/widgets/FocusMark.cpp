/*
 * Draws a dotted one-pixel frame in the palette's text colour, and saves and restores the painter
 * so the caller's pen, brush and hints come back unchanged.
 */
#include "windows/widgets/FocusMark.h"

#include <QPainter>
#include <QPalette>

namespace zelk {

void drawFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(palette.color(QPalette::WindowText), 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace zelk
