#pragma once

#include <QString>

namespace zelk {

// What the splash and the about box both say of the program.
namespace productTexts {

inline QString name() {
    return QStringLiteral("Zelkora");
}
inline QString version() {
    return QStringLiteral("Ver." ZELK_VERSION);
}
inline QString notice() {
    return QStringLiteral("日本語学習のための単語カード");
}

} // namespace productTexts

} // namespace zelk
