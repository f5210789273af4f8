#include "print/PrinterSurface.h"

#include <QPrinter>

namespace zelk {

PrinterSurface::PrinterSurface(QPagedPaintDevice& device)
    : m_device(device), m_printer(dynamic_cast<QPrinter*>(&device)),
      m_pixelsPerMm(device.logicalDpiX() / 25.4) {
    // Device positions count from the printable area's corner, as a PDF writer's always do.
    if (m_printer)
        m_printer->setFullPage(false);
    m_pen = QPen(Qt::black, pixels(PenWidthMm), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

PrinterSurface::~PrinterSurface() {
    if (m_painter.isActive())
        m_painter.end();
}

bool PrinterSurface::setCopies(int copies) {
    if (copies < 1)
        return false;
    // Where the device cannot make copies the sheet draws one page per copy; the device must not
    // multiply those pages again.
    if (m_printer)
        m_printer->setCopyCount(makesCopies() ? copies : 1);
    return true;
}

bool PrinterSurface::makesCopies() const {
    return m_printer && m_printer->supportsMultipleCopies();
}

bool PrinterSurface::setFont(const QString& family, qreal points) {
    m_font = QFont(family);
    m_font.setPointSizeF(points);
    m_metrics.emplace(m_font, &m_device);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
    return true;
}

bool PrinterSurface::setPaper(QPageSize::PageSizeId paper) {
    return m_device.setPageSize(QPageSize(paper));
}

bool PrinterSurface::setOrientation(QPageLayout::Orientation orientation) {
    return m_device.setPageOrientation(orientation);
}

qreal PrinterSurface::textHeight(QStringView text) {
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_device);
    const QRectF bounds = m_metrics->boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, text.toString());
    return millimetres(bounds.height());
}

qreal PrinterSurface::textWidth(QStringView text) {
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_device);
    return millimetres(m_metrics->horizontalAdvance(text.toString()));
}

bool PrinterSurface::ensureBegun() {
    if (m_painter.isActive())
        return true;
    if (m_ended || !m_painter.begin(&m_device))
        return false;
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    m_painter.setFont(m_font);
    m_painter.setPen(m_pen);
    m_painter.setBrush(Qt::NoBrush);
    return true;
}

bool PrinterSurface::failed() const {
    return m_printer && m_printer->printerState() == QPrinter::Error;
}

bool PrinterSurface::setPen(PenStyle style) {
    if (style == PenStyle::Dotted) {
        m_pen.setStyle(Qt::CustomDashLine);
        // Dots as long as the pen is wide, two widths apart.
        m_pen.setDashPattern({1.0, 2.0});
    } else {
        m_pen.setStyle(Qt::SolidLine);
    }
    if (!ensureBegun())
        return false;
    m_painter.setPen(m_pen);
    return true;
}

bool PrinterSurface::drawCircle(QPointF centre, qreal radius) {
    if (!ensureBegun())
        return false;
    m_painter.drawEllipse(pixels(centre), pixels(radius), pixels(radius));
    return !failed();
}

bool PrinterSurface::drawLine(QPointF from, QPointF to) {
    if (!ensureBegun())
        return false;
    m_painter.drawLine(pixels(from), pixels(to));
    return !failed();
}

bool PrinterSurface::drawText(QPointF topLeft, const QString& text) {
    if (!ensureBegun())
        return false;
    m_painter.drawText(QRectF(pixels(topLeft), QSizeF()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
    return !failed();
}

bool PrinterSurface::newPage() {
    return ensureBegun() && m_device.newPage();
}

bool PrinterSurface::endJob() {
    if (!ensureBegun())
        return false;
    m_ended = true;
    return m_painter.end() && !failed();
}

void PrinterSurface::abortJob() {
    if (!m_painter.isActive())
        return;
    m_ended = true;
    if (m_printer)
        m_printer->abort();
    m_painter.end();
}

} // namespace zelk
