/*
 * Keeps a list of decoration shapes and paints all of them on every paint event, in the order they
 * were added, so a later shape covers an earlier one where they overlap. Each add method only
 * appends and schedules a repaint; nothing is ever removed.
 */
#include "windows/widgets/DrawnShapes.h"

#include <QPainter>

namespace zelk {

DrawnShapes::DrawnShapes(QWidget* parent) : QWidget(parent) {}

void DrawnShapes::addLine(const QLine& line, const QColor& color, int width) {
    m_shapes.push_back({Shape::Line, line, {}, color, width});
    update();
}

void DrawnShapes::addOutline(const QRect& rect, const QColor& color, int width) {
    m_shapes.push_back({Shape::Outline, {}, rect, color, width});
    update();
}

void DrawnShapes::addFill(const QRect& rect, const QColor& color) {
    m_shapes.push_back({Shape::Fill, {}, rect, color, 0});
    update();
}

void DrawnShapes::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const Shape& shape : m_shapes) {
        switch (shape.kind) {
        case Shape::Line:
            painter.setPen(QPen(shape.color, shape.width, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(shape.line);
            break;
        case Shape::Outline: {
            // The outline stays inside the rectangle, whatever its width.
            painter.setPen(QPen(shape.color, shape.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            // The pen strokes along the middle of the path, so moving every edge in by half the
            // width keeps the stroke inside the rectangle: width 4 gives an inset of 2, and the
            // stroke covers exactly the given rectangle.
            const qreal inset = shape.width / 2.0;
            painter.drawRect(QRectF(shape.rect).adjusted(inset, inset, -inset, -inset));
            break;
        }
        case Shape::Fill:
            painter.fillRect(shape.rect, shape.color);
            break;
        }
    }
}

} // namespace zelk
