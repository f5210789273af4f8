/*
 * Maps the program's font names to installed substitute families, and builds fonts of those names
 * at a given point size.
 */
#include "windows/Fonts.h"

namespace zelk {

void installFontSubstitutions() {
    QFont::insertSubstitution(gothicFontName(), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(minchoFontName(), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(romanFontName(), QStringLiteral("Liberation Serif"));
}

QFont gothicFont(qreal points) {
    QFont font(gothicFontName());
    font.setPointSizeF(points);
    return font;
}

QFont romanFont(qreal points) {
    QFont font(romanFontName());
    font.setPointSizeF(points);
    return font;
}

} // namespace zelk
