#pragma once

#include "print/SheetSurface.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <functional>

// A sheet surface that keeps what is asked of it, in order, with a measuring function of the
// test's choosing.
class RecordingSurface : public zelk::SheetSurface {
public:
    enum class Kind {
        Copies,
        Font,
        Paper,
        Orientation,
        Height,
        Pen,
        Circle,
        Line,
        Text,
        NewPage,
        EndJob,
        Abort
    };

    struct Call {
        Kind kind;
        QPointF at;     // circle centre, line start, text top-left
        QPointF to;     // line end
        qreal size = 0; // circle radius, font points
        QString text;   // text drawn or measured, font family
        int number = 0; // copies, paper id, orientation, pen style
    };

    using Measure = std::function<qreal(QStringView)>;

    // Fixed pitch: characters up to U+00FF and half-width katakana take halfWidth millimetres,
    // every other character (a surrogate pair counting once) takes fullWidth.
    static Measure fixedPitch(qreal fullWidth, qreal halfWidth);
    // The pitch of IPAMincho 10.5 pt: one em (3.704 mm) and half of it.
    static Measure ipaMinchoPitch() { return fixedPitch(3.704, 1.852); }

    explicit RecordingSurface(Measure width = ipaMinchoPitch(), qreal lineHeight = 3.704);

    // Settings of the imitated device.
    bool deviceMakesCopies = true;
    int failingDrawing = -1; // the drawing call (counted from 0) that fails, as on a device in trouble
    // The paper's lower edge in device positions: B5 with the printable area 2.5 mm inside.
    qreal devicePaperBottom = 257.0 - 2.5;

    QList<Call> calls;
    QList<QString> measured; // every string whose width was asked for

    QList<Call> callsOf(Kind kind) const;
    QList<Call> drawings() const; // circles, lines and texts

    bool setCopies(int copies) override;
    bool makesCopies() const override { return deviceMakesCopies; }
    bool setFont(const QString& family, qreal points) override;
    bool setPaper(QPageSize::PageSizeId paper) override;
    bool setOrientation(QPageLayout::Orientation orientation) override;
    qreal textHeight(QStringView text) override;
    qreal textWidth(QStringView text) override;
    qreal paperBottom() const override { return devicePaperBottom; }
    bool setPen(PenStyle style) override;
    bool drawCircle(QPointF centre, qreal radius) override;
    bool drawLine(QPointF from, QPointF to) override;
    bool drawText(QPointF topLeft, const QString& text) override;
    bool newPage() override;
    bool endJob() override;
    void abortJob() override;

private:
    bool draw(Call call);

    Measure m_width;
    qreal m_lineHeight;
    int m_drawings = 0;
};
