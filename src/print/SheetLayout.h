#pragma once

#include <QPointF>
#include <QString>

namespace zelk::sheet {

// Geometry of the card sheet in sheet millimetres: from the top-left corner of a portrait JIS B5
// page (182 x 257 mm), x to the right, y downwards. Ten rows of 25.6 mm, one per card: the
// question on the left half, the answer on the right half of the centre line x = 91.

constexpr int RowCount = 10;
constexpr double RowHeight = 25.6;

// The face printed; a stand-in face is mapped to this name (see installSheetFontSubstitution).
inline QString fontFamily() {
    return QStringLiteral("ＭＳ 明朝");
}
constexpr double FontPoints = 10.5;
// LH is the height of this text in the print font.
inline QString lineHeightSample() {
    return QStringLiteral("A");
}

// Where a mark lands with no position adjustment: 2.5 mm left of and above its sheet position,
// which is exactly the sheet position on a device whose printable area starts 2.5 mm inside.
constexpr double BaseOffset = 2.5;

// Ring-hole circles, one near the outer end of each half of a row.
constexpr double CircleRadius = 2.6;
constexpr double LeftCircleX = 12.5;
constexpr double RightCircleX = 169.5;
constexpr double circleCentreY(int row) {
    return 12.7 + RowHeight * (row - 1);
}

// Dotted cutting lines: lines 1 to 9 are the borders below rows 1 to 9, line 10 the centre line.
constexpr int LineCount = 10;
struct Line {
    QPointF from;
    QPointF to;
};
constexpr Line cuttingLine(int number) {
    if (number == LineCount)
        return {{91.0, 5.0}, {91.0, 251.0}};
    return {{5.0, RowHeight * number}, {177.0, RowHeight * number}};
}

// The cell of a card text: the left edge of its lines, the top of its first line and the width
// that a line may take.
struct TextCell {
    double x = 0;
    double y = 0;
    double width = 0;
};
constexpr double CellWidth = 68.0;
constexpr double QuestionX = 20.0;
constexpr double AnswerX = 95.0;
constexpr double cellTop(int row) {
    return RowHeight * (row - 1) + 5.0;
}
constexpr TextCell questionCell(int row) {
    return {QuestionX, cellTop(row), CellWidth};
}
constexpr TextCell answerCell(int row) {
    return {AnswerX, cellTop(row), CellWidth};
}

} // namespace zelk::sheet
