/*
 * Records every request a print routine makes of the sheet surface in the public calls list, in
 * order, so tests can read back settings, positions and texts. Widths go to the measured list
 * instead and come from a measuring function the test chooses. Setters and drawings report
 * success, except the one drawing whose zero-based index equals failingDrawing: it returns false
 * and is not recorded. callsOf and drawings only filter the recorded list.
 */
#include "RecordingSurface.h"

// Worked example with (3.704, 1.852): "aあ" gives 1.852 + 3.704 = 5.556. A high surrogate followed
// by a low one adds fullWidth once and skips the low half. An unpaired surrogate falls to the last
// branch and also counts as fullWidth.
RecordingSurface::Measure RecordingSurface::fixedPitch(qreal fullWidth, qreal halfWidth) {
    return [fullWidth, halfWidth](QStringView text) {
        qreal width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                width += fullWidth;
                ++i;
            } else if (c.unicode() <= 0xFF || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) {
                width += halfWidth;
            } else {
                width += fullWidth;
            }
        }
        return width;
    };
}

RecordingSurface::RecordingSurface(Measure width, qreal lineHeight)
    : m_width(std::move(width)), m_lineHeight(lineHeight) {}

QList<RecordingSurface::Call> RecordingSurface::callsOf(Kind kind) const {
    QList<Call> result;
    for (const Call& call : calls) {
        if (call.kind == kind)
            result.append(call);
    }
    return result;
}

QList<RecordingSurface::Call> RecordingSurface::drawings() const {
    QList<Call> result;
    for (const Call& call : calls) {
        if (call.kind == Kind::Circle || call.kind == Kind::Line || call.kind == Kind::Text)
            result.append(call);
    }
    return result;
}

bool RecordingSurface::setCopies(int copies) {
    calls.append({Kind::Copies, {}, {}, 0, {}, copies});
    return true;
}

bool RecordingSurface::setFont(const QString& family, qreal points) {
    calls.append({Kind::Font, {}, {}, points, family, 0});
    return true;
}

bool RecordingSurface::setPaper(QPageSize::PageSizeId paper) {
    calls.append({Kind::Paper, {}, {}, 0, {}, int(paper)});
    return true;
}

bool RecordingSurface::setOrientation(QPageLayout::Orientation orientation) {
    calls.append({Kind::Orientation, {}, {}, 0, {}, int(orientation)});
    return true;
}

qreal RecordingSurface::textHeight(QStringView text) {
    calls.append({Kind::Height, {}, {}, 0, text.toString(), 0});
    return m_lineHeight;
}

qreal RecordingSurface::textWidth(QStringView text) {
    // Widths are kept out of calls, so measuring never shifts the indices that tests read from
    // calls.
    measured.append(text.toString());
    return m_width(text);
}

bool RecordingSurface::setPen(PenStyle style) {
    calls.append({Kind::Pen, {}, {}, 0, {}, int(style)});
    return true;
}

bool RecordingSurface::draw(Call call) {
    // The counter moves on every drawing, whether it fails or not, so only one call fails. The
    // default of -1 never matches because counting starts at 0. For example, failingDrawing 25
    // records drawings 0 to 24 and refuses the 26th.
    if (m_drawings++ == failingDrawing)
        return false;
    calls.append(std::move(call));
    return true;
}

bool RecordingSurface::drawCircle(QPointF centre, qreal radius) {
    return draw({Kind::Circle, centre, {}, radius, {}, 0});
}

bool RecordingSurface::drawLine(QPointF from, QPointF to) {
    return draw({Kind::Line, from, to, 0, {}, 0});
}

bool RecordingSurface::drawText(QPointF topLeft, const QString& text) {
    return draw({Kind::Text, topLeft, {}, 0, text, 0});
}

bool RecordingSurface::newPage() {
    calls.append({Kind::NewPage, {}, {}, 0, {}, 0});
    return true;
}

bool RecordingSurface::endJob() {
    calls.append({Kind::EndJob, {}, {}, 0, {}, 0});
    return true;
}

void RecordingSurface::abortJob() {
    calls.append({Kind::Abort, {}, {}, 0, {}, 0});
}
