#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QString>
#include <QStringView>

namespace zelk {

// What the card sheet needs of a printing service. Every position, size and measurement is in
// millimetres; positions are device positions, counted from the top-left corner of the
// printable area. The sheet code draws through this interface only, so the same code drives a
// printer and the recording surface of the tests.
class SheetSurface {
public:
    enum class PenStyle { Solid, Dotted };

    virtual ~SheetSurface() = default;

    // Job settings, made before the first drawing. Each returns false when the device refuses it.
    virtual bool setCopies(int copies) = 0;
    // False when the device cannot make copies itself: the sheet then draws its page once per copy.
    virtual bool makesCopies() const = 0;
    virtual bool setFont(const QString& family, qreal points) = 0;
    virtual bool setPaper(QPageSize::PageSizeId paper) = 0;
    virtual bool setOrientation(QPageLayout::Orientation orientation) = 0;

    // Height and width of a string in the current font. The height of a line of text is the
    // font's ascent plus its descent; the space a font may ask for between lines is not in it.
    virtual qreal textHeight(QStringView text) = 0;
    virtual qreal textWidth(QStringView text) = 0;
    // The device y of the paper's lower edge for the current paper: nothing drawn wholly below
    // it lands on the paper.
    virtual qreal paperBottom() const = 0;

    // Drawing, in black. The first drawing begins the job; each returns false when the device fails.
    virtual bool setPen(PenStyle style) = 0;
    virtual bool drawCircle(QPointF centre, qreal radius) = 0;
    virtual bool drawLine(QPointF from, QPointF to) = 0;
    // One line of text with its top-left corner at the point.
    virtual bool drawText(QPointF topLeft, const QString& text) = 0;
    virtual bool newPage() = 0;
    // Finishes the page and hands the job to the device.
    virtual bool endJob() = 0;
    // Gives the job up after a failure.
    virtual void abortJob() = 0;
};

} // namespace zelk
