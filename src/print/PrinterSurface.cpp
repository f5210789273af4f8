#include "print/PrinterSurface.h"

#include <QPrinter>
#include <QRawFont>
#include <QtEndian>

namespace zelk {

namespace {

// Characters that Qt measures and draws as nothing, but shapes one by one at some cost: form feed,
// zero-width space, word joiner and the byte-order mark.
bool isInvisible(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x000C || u == 0x200B || u == 0x2060 || u == 0xFEFF;
}

// A run of one such character is handed over as one: nothing changes on the paper, and a text of
// thousands of them costs no more than a short one.
QString deviceText(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i] != text[i - 1] || !isInvisible(text[i]))
            result.append(text[i]);
    }
    return result;
}

} // namespace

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
    measureFont();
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

// The font's own ascent and descent come from its horizontal header: for some faces Qt's descent
// is the larger clipping descent meant for screens (IPAMincho: 4.08 mm a line instead of 1 em,
// 3.70 mm, at 10.5 pt), which would set the lines too far apart.
void PrinterSurface::measureFont() {
    m_metrics.emplace(m_font, &m_device);
    m_lineHeightMm = millimetres(m_metrics->ascent() + m_metrics->descent());
    const QRawFont raw = QRawFont::fromFont(m_font);
    const QByteArray header = raw.isValid() ? raw.fontTable("hhea") : QByteArray();
    if (header.size() < 10 || raw.unitsPerEm() <= 0)
        return;
    const auto units = [&header](int offset) { return qFromBigEndian<qint16>(header.constData() + offset); };
    const int ascent = units(4);
    const int descent = units(6); // below the baseline, so negative
    if (ascent - descent <= 0)
        return;
    const double emMm = m_font.pointSizeF() * 25.4 / 72.0;
    m_lineHeightMm = (ascent - descent) * emMm / raw.unitsPerEm();
}

qreal PrinterSurface::textHeight(QStringView) {
    if (!m_metrics)
        measureFont();
    return m_lineHeightMm;
}

qreal PrinterSurface::textWidth(QStringView text) {
    if (!m_metrics)
        measureFont();
    return millimetres(m_metrics->horizontalAdvance(deviceText(text)));
}

qreal PrinterSurface::paperBottom() const {
    // Device positions count from the printable area's corner.
    if (m_printer)
        return m_printer->paperRect(QPrinter::Millimeter).bottom() -
               m_printer->pageRect(QPrinter::Millimeter).top();
    const QPageLayout layout = m_device.pageLayout();
    return layout.fullRect(QPageLayout::Millimeter).bottom() -
           layout.paintRect(QPageLayout::Millimeter).top();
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
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                       deviceText(text));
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
