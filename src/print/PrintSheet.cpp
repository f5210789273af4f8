#include "print/PrintSheet.h"

#include <QLocale>
#include <cmath>

namespace zelk {

namespace {

constexpr QChar CarriageReturn = QLatin1Char('\r');
constexpr QChar LineFeed = QLatin1Char('\n');

// Length in UTF-16 units of the character at pos: a surrogate pair is one character and is
// never split between two lines.
qsizetype characterLength(QStringView text, qsizetype pos) {
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return 2;
    return 1;
}

bool drawFrame(SheetSurface& surface, const SheetOffsets& offsets) {
    if (!surface.setPen(SheetSurface::PenStyle::Solid))
        return false;
    for (const double x : {sheet::LeftCircleX, sheet::RightCircleX}) {
        for (int row = 1; row <= sheet::RowCount; ++row) {
            if (!surface.drawCircle(offsets.device(x, sheet::circleCentreY(row)), sheet::CircleRadius))
                return false;
        }
    }
    if (!surface.setPen(SheetSurface::PenStyle::Dotted))
        return false;
    for (int number = 1; number <= sheet::LineCount; ++number) {
        const sheet::Line line = sheet::cuttingLine(number);
        if (!surface.drawLine(offsets.device(line.from.x(), line.from.y()),
                              offsets.device(line.to.x(), line.to.y())))
            return false;
    }
    return true;
}

bool drawTexts(SheetSurface& surface, const SheetTexts& texts, const SheetOffsets& offsets,
               double lineHeight) {
    for (int row = 1; row <= sheet::RowCount; ++row) {
        if (!printtext(surface, texts.questions.at(row - 1), sheet::questionCell(row), offsets, lineHeight))
            return false;
        if (!printtext(surface, texts.answers.at(row - 1), sheet::answerCell(row), offsets, lineHeight))
            return false;
    }
    return true;
}

bool runJob(SheetSurface& surface, const SheetTexts& texts, const QString& horizontalText,
            const QString& verticalText, int copies) {
    if (copies < 1 || !surface.setCopies(copies))
        return false;
    if (!surface.setFont(sheet::fontFamily(), sheet::FontPoints) || !surface.setPaper(QPageSize::JisB5) ||
        !surface.setOrientation(QPageLayout::Portrait))
        return false;
    const double lineHeight = surface.textHeight(sheet::lineHeightSample());
    const std::optional<double> horizontal = readAdjustment(horizontalText);
    const std::optional<double> vertical = readAdjustment(verticalText);
    if (!horizontal || !vertical)
        return false;
    const SheetOffsets offsets = SheetOffsets::forAdjustment(*horizontal, *vertical);

    const int pages = surface.makesCopies() ? 1 : copies;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1 && !surface.newPage())
            return false;
        if (!drawFrame(surface, offsets) || !drawTexts(surface, texts, offsets, lineHeight))
            return false;
    }
    return surface.endJob();
}

} // namespace

std::optional<double> readAdjustment(const QString& text) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(QStringView(text).trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool printsheet(SheetSurface& surface, const SheetTexts& texts, const QString& horizontalText,
                const QString& verticalText, int copies) {
    if (runJob(surface, texts, horizontalText, verticalText, copies))
        return true;
    surface.abortJob();
    return false;
}

// Line breaks: CR LF is the program's line break. A CR or a LF standing alone (text pasted from
// elsewhere) breaks the line just as CR LF does, and like CR LF it is never printed.
// A first character that is wider than the cell on its own is printed alone on its line, so the
// text still gets shorter with every line and the wrapping ends.
// Each line measures only the prefixes it may take: the work is the text's length times the
// length of its lines, never the whole remaining text at every character.
bool printtext(SheetSurface& surface, QStringView text, const sheet::TextCell& cell,
               const SheetOffsets& offsets, double lineHeight) {
    const qsizetype size = text.size();
    qsizetype start = 0; // the remaining text begins here
    for (int line = 0; start < size; ++line) {
        qsizetype end = start; // the characters that fit so far end here
        qsizetype next = size; // the remaining text after this line
        while (end < size) {
            const QChar c = text[end];
            if (c == CarriageReturn || c == LineFeed) {
                const bool pair = c == CarriageReturn && end + 1 < size && text[end + 1] == LineFeed;
                next = end + (pair ? 2 : 1);
                break;
            }
            const qsizetype after = end + characterLength(text, end);
            if (surface.textWidth(text.sliced(start, after - start)) > cell.width) {
                if (end == start)
                    end = after;
                next = end;
                break;
            }
            end = after;
        }
        if (end > start) {
            const QPointF at = offsets.device(cell.x, cell.y + line * lineHeight);
            if (!surface.drawText(at, text.sliced(start, end - start).toString()))
                return false;
        }
        start = next;
    }
    return true;
}

} // namespace zelk
