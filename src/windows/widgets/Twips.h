#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zelk {

// Window geometry is laid out in twips (1/1440 inch); at 96 dpi one logical pixel is 15 twips.
// Qt's high-DPI scaling takes it from logical pixels on.
constexpr int twips(int value) {
    return (value + (value >= 0 ? 7 : -7)) / 15;
}
inline QPoint twipsPoint(int x, int y) {
    return {twips(x), twips(y)};
}
inline QSize twipsSize(int width, int height) {
    return {twips(width), twips(height)};
}
inline QRect twipsRect(int x, int y, int width, int height) {
    return {twips(x), twips(y), twips(width), twips(height)};
}

} // namespace zelk
