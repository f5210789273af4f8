#pragma once

#include "print/SheetSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

namespace zelk {

// The sheet surface on a real printer, Qt's PDF printer or a PDF writer. Millimetres become device
// pixels as mm x resolution / 25.4; the painter itself is never scaled, since scaled fonts come out
// in the wrong size. The painter begins at the first drawing, after the job settings are made.
// Only a printer makes copies, reports errors and can abort; a PDF writer draws every copy.
class PrinterSurface final : public SheetSurface {
public:
    // The thinnest pen whose dots still show on paper: a one-pixel pen vanishes at 1200 dpi.
    static constexpr double PenWidthMm = 0.15;

    explicit PrinterSurface(QPagedPaintDevice& device);
    ~PrinterSurface() override;
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    bool setCopies(int copies) override;
    bool makesCopies() const override;
    bool setFont(const QString& family, qreal points) override;
    bool setPaper(QPageSize::PageSizeId paper) override;
    bool setOrientation(QPageLayout::Orientation orientation) override;

    qreal textHeight(QStringView text) override;
    qreal textWidth(QStringView text) override;
    qreal paperBottom() const override;

    bool setPen(PenStyle style) override;
    bool drawCircle(QPointF centre, qreal radius) override;
    bool drawLine(QPointF from, QPointF to) override;
    bool drawText(QPointF topLeft, const QString& text) override;
    bool newPage() override;
    bool endJob() override;
    void abortJob() override;

private:
    bool ensureBegun();
    void measureFont();
    bool failed() const;
    double pixels(double mm) const { return mm * m_pixelsPerMm; }
    QPointF pixels(QPointF mm) const { return mm * m_pixelsPerMm; }
    double millimetres(double pixels) const { return pixels / m_pixelsPerMm; }

    QPagedPaintDevice& m_device;
    QPrinter* m_printer; // null when the device is not a printer
    QPainter m_painter;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
    double m_lineHeightMm = 0; // the font's ascent + descent
    QPen m_pen;
    double m_pixelsPerMm = 1.0;
    bool m_ended = false;
};

} // namespace zelk
