#include "print/PrintSheet.h"

#include <QLocale>
#include <QVarLengthArray>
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

// Where the line that begins at start ends (end) and where the rest of the text begins (next).
struct LineBreak {
    qsizetype end = 0;
    qsizetype next = 0;
    qsizetype characters = 0; // in the line
};

bool isLineEnd(QChar c) {
    return c == CarriageReturn || c == LineFeed;
}

// The line is the longest run of characters up to the next line end whose width stays within
// the cell (at least one character, when there is one before the line end). A longer run is
// never narrower than a shorter one, so the first run that is too wide is found by stepping 1,
// 2, 4, 8 ... characters from a first guess, up while the run fits and down while it does not,
// and then halving the gap. Lines of one text tend to hold alike many characters, so the guess
// is the last line's count, and a line usually costs two measurements. Characters of no width
// (form feeds, joiners, combining marks) cannot make measuring a long line cost the square of its
// length: a line of L characters costs about L log L, and the text is read no further than twice
// the line or the guess.
LineBreak nextLine(SheetSurface& surface, QStringView text, qsizetype start, double width, qsizetype guess) {
    const qsizetype size = text.size();
    // ends[k - 1] is the end of the line's first k characters; filled only as far as tried.
    QVarLengthArray<qsizetype, 128> ends;
    qsizetype scanned = start;
    const auto readTo = [&](qsizetype count) {
        while (ends.size() < count && scanned < size && !isLineEnd(text[scanned])) {
            scanned += characterLength(text, scanned);
            ends.append(scanned);
        }
        return qMin(count, ends.size());
    };
    const auto fits = [&](qsizetype count) {
        return count == 0 || surface.textWidth(text.sliced(start, ends[count - 1] - start)) <= width;
    };

    qsizetype fitting = 0; // this many characters are known to fit
    qsizetype tooWide = 0; // this many are known not to; 0 while none is
    const qsizetype first = readTo(qMax<qsizetype>(guess, 1));
    if (fits(first)) {
        fitting = first;
        for (qsizetype step = 1;; step *= 2) {
            const qsizetype count = readTo(fitting + step);
            if (count == fitting)
                break; // the line end or the text's end comes first
            if (!fits(count)) {
                tooWide = count;
                break;
            }
            fitting = count;
        }
    } else {
        tooWide = first;
        for (qsizetype step = 1; tooWide > 1; step *= 2) {
            const qsizetype count = qMax<qsizetype>(tooWide - step, 0);
            if (fits(count)) {
                fitting = count;
                break;
            }
            tooWide = count;
        }
    }
    if (tooWide == 0) {
        // Everything up to the line end fits: the line end is taken with the line.
        qsizetype next = scanned;
        if (next < size) {
            const bool pair = text[next] == CarriageReturn && next + 1 < size && text[next + 1] == LineFeed;
            next += pair ? 2 : 1;
        }
        return {scanned, next, fitting};
    }
    while (tooWide - fitting > 1) {
        const qsizetype middle = fitting + (tooWide - fitting) / 2;
        if (fits(middle))
            fitting = middle;
        else
            tooWide = middle;
    }
    const qsizetype characters = qMax<qsizetype>(fitting, 1);
    const qsizetype end = ends[characters - 1];
    return {end, end, characters};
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
// Lines whose top lies below the paper's lower edge are neither measured nor drawn: nothing of
// them would land on the paper, and a long text would otherwise cost its whole length.
bool printtext(SheetSurface& surface, QStringView text, const sheet::TextCell& cell,
               const SheetOffsets& offsets, double lineHeight) {
    const qreal paperBottom = surface.paperBottom();
    const qsizetype size = text.size();
    qsizetype start = 0; // the remaining text begins here
    qsizetype guess = 1; // characters that the next line may hold
    for (int line = 0; start < size; ++line) {
        const QPointF at = offsets.device(cell.x, cell.y + line * lineHeight);
        if (at.y() >= paperBottom)
            break;
        const LineBreak lineBreak = nextLine(surface, text, start, cell.width, guess);
        if (lineBreak.end > start &&
            !surface.drawText(at, text.sliced(start, lineBreak.end - start).toString()))
            return false;
        start = lineBreak.next;
        if (lineBreak.characters > 0)
            guess = lineBreak.characters;
    }
    return true;
}

} // namespace zelk
