#pragma once

#include <QString>
#include <array>

namespace zelk {

// The twenty texts that the sheet prints: question k and answer k of card k (index k - 1), as the
// card boxes show them when the print starts.
struct SheetTexts {
    static constexpr int CardCount = 10;

    std::array<QString, CardCount> questions;
    std::array<QString, CardCount> answers;
};

} // namespace zelk
