#include "windows/study/BufferBox.h"

#include "core/TextCodec.h"

#include <QPainter>

namespace zelk {

BufferBox::BufferBox(QWidget* parent) : QWidget(parent) {}

void BufferBox::setBytes(const QByteArray& bytes) {
    m_bytes = bytes;
    update();
}

QString BufferBox::text() const {
    return TextCodec::forFile(m_bytes).decode(m_bytes);
}

void BufferBox::paintEvent(QPaintEvent*) {
    // Only drawn when someone makes the box visible: the lines from the top, clipped.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    QString shown = text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, shown);
}

} // namespace zelk
