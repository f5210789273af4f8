#include "windows/common/Fonts.h"

#include <QGuiApplication>

namespace zelk {

namespace {

// The one Japanese face the windows draw with. Japanese text in a font without Japanese glyphs
// (the interface font, Times New Roman) falls back to it too, rather than to whichever Japanese
// face the system prefers: one face less to load at start.
QString gothicStandIn() {
    return QStringLiteral("IPAPGothic");
}

} // namespace

void installFontSubstitutions() {
    QFont::insertSubstitution(gothicFontName(), gothicStandIn());
    QFont::insertSubstitution(minchoFontName(), QStringLiteral("IPAMincho"));
    QFont::insertSubstitutions(romanFontName(), {QStringLiteral("Liberation Serif"), gothicStandIn()});
    const QStringList interfaceFamilies = QGuiApplication::font().families();
    if (!interfaceFamilies.isEmpty() && interfaceFamilies.first() != gothicStandIn())
        QFont::insertSubstitution(interfaceFamilies.first(), gothicStandIn());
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
