/*
 * Paints a rounded, outlined panel that lets every mouse event pass through to the widgets beneath
 * it. setFocusMark adds or removes a focus mark inside the panel and repaints only when the mark
 * actually changes.
 */
#include "windows/widgets/Badge.h"

#include "windows/widgets/FocusMark.h"

#include <QPainter>

namespace zelk {

Badge::Badge(const QColor& fill, const QColor& outline, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_outline(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(m_fill);
    // The half-pixel inset puts the 1-pixel outline on pixel centres. The radius is a quarter of
    // the shorter side: a 40×20 badge gives a 39×19 box and a radius of 4.75.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(box.width(), box.height()) / 4.0;
    painter.drawRoundedRect(box, radius, radius);
    if (m_focusMark)
        drawFocusMark(painter, rect().adjusted(3, 3, -3, -3), palette());
}

void Badge::setFocusMark(bool shown) {
    if (m_focusMark == shown)
        return;
    m_focusMark = shown;
    update();
}

} // namespace zelk
