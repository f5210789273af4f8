#pragma once

#include <QFont>

namespace zelk {

// The font names the program's windows and sheet use, and the installed faces that stand in
// for them (drawn to the same metrics).
inline QString gothicFontName() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}
inline QString minchoFontName() {
    return QStringLiteral("ＭＳ 明朝");
}
inline QString romanFontName() {
    return QStringLiteral("Times New Roman");
}

void installFontSubstitutions();
QFont gothicFont(qreal points);
QFont romanFont(qreal points);

} // namespace zelk
