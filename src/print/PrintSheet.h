#pragma once

#include "print/SheetLayout.h"
#include "print/SheetSurface.h"
#include "print/SheetTexts.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace zelk {

// The offsets of one print: a sheet point (x, y) is drawn at the device position (x - ox, y - oy).
struct SheetOffsets {
    double ox = sheet::BaseOffset;
    double oy = sheet::BaseOffset;

    // Offsets for a position adjustment of h mm to the right and v mm down.
    static SheetOffsets forAdjustment(double h, double v) {
        return {sheet::BaseOffset - h, sheet::BaseOffset - v};
    }
    // The device position of a sheet point. Device positions go to the drawing operations in
    // single precision, so that 10.2 is the same number wherever it is drawn.
    QPointF device(double x, double y) const {
        return {static_cast<float>(x - ox), static_cast<float>(y - oy)};
    }
};

// Reads a position adjustment back from the text of its box ("-10", "0", "7"). Blanks around the
// number are allowed; anything that is not a finite number gives nothing.
std::optional<double> readAdjustment(const QString& text);

// printsheet: one job of one portrait B5 page (once per copy where the device cannot make
// copies) with the twenty ring-hole circles, the ten dotted lines and the twenty card texts.
// horizontalText and verticalText are the texts of the two adjustment boxes. Returns false, having
// told nobody, when a step fails: a setting or drawing the device refuses, or an adjustment text
// that is not a number (then nothing is drawn).
bool printsheet(SheetSurface& surface, const SheetTexts& texts, const QString& horizontalText,
                const QString& verticalText, int copies);

// printtext: prints one card text into its cell, line by line, lineHeight apart. A line ends at a
// line break, which is not printed, and before the character that would make it wider than the
// cell. Lines run on over the row's border; those that begin below the paper are left out.
// Returns false when the device fails.
bool printtext(SheetSurface& surface, QStringView text, const sheet::TextCell& cell,
               const SheetOffsets& offsets, double lineHeight);

} // namespace zelk
