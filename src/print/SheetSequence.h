#pragma once

#include "print/SheetSurface.h"

namespace zelk {

// Several sheets in one job: each sheet's end of job becomes a page break before the next sheet's
// first drawing, and `finish` ends the job once every sheet is drawn. Everything else goes to the
// surface underneath unchanged.
class SheetSequence final : public SheetSurface {
public:
    explicit SheetSequence(SheetSurface& surface) : m_surface(surface) {}

    // Ends the job on the surface underneath; false when nothing was drawn or the device failed.
    bool finish();

    bool setCopies(int copies) override { return m_surface.setCopies(copies); }
    bool makesCopies() const override { return m_surface.makesCopies(); }
    bool setFont(const QString& family, qreal points) override { return m_surface.setFont(family, points); }
    bool setPaper(QPageSize::PageSizeId paper) override { return m_surface.setPaper(paper); }
    bool setOrientation(QPageLayout::Orientation orientation) override {
        return m_surface.setOrientation(orientation);
    }

    qreal textHeight(QStringView text) override { return m_surface.textHeight(text); }
    qreal textWidth(QStringView text) override { return m_surface.textWidth(text); }
    qreal paperBottom() const override { return m_surface.paperBottom(); }

    bool setPen(PenStyle style) override { return beginSheet() && m_surface.setPen(style); }
    bool drawCircle(QPointF centre, qreal radius) override {
        return beginSheet() && m_surface.drawCircle(centre, radius);
    }
    bool drawLine(QPointF from, QPointF to) override { return beginSheet() && m_surface.drawLine(from, to); }
    bool drawText(QPointF topLeft, const QString& text) override {
        return beginSheet() && m_surface.drawText(topLeft, text);
    }
    bool newPage() override { return beginSheet() && m_surface.newPage(); }
    bool endJob() override;
    void abortJob() override;

private:
    // Turns to a new page when a sheet has ended before this drawing.
    bool beginSheet();

    SheetSurface& m_surface;
    bool m_drawn = false;    // at least one sheet has ended
    bool m_breakDue = false; // a sheet has ended: the next drawing starts on a new page
    bool m_aborted = false;
};

} // namespace zelk
