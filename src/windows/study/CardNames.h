#pragma once

#include <QString>
#include <array>
#include <cstddef>

namespace zelk {

// Which panel holds card k (1 to 10) in both study windows: SSTab1 to SSTab10 in card order, except
// that card 6 lives in SSTab7 and card 7 in SSTab6. The one table the windows and the tests use.
inline constexpr std::array<int, 10> CardPanelNumbers{1, 2, 3, 4, 5, 7, 6, 8, 9, 10};

inline QString cardPanelName(int card) {
    return QStringLiteral("SSTab%1").arg(CardPanelNumbers[static_cast<std::size_t>(card - 1)]);
}

// The text boxes are named in the order the window shows them: Text1 to Text3 the title, subtitle
// and prompt, then each card's question and answer in card order (card k: Text2k+2, Text2k+3).
inline QString headerBoxName(int number) {
    return QStringLiteral("Text%1").arg(number);
}

// `face` 0 is the question, 1 the answer, as on a card's tabs.
inline QString cardBoxName(int card, int face) {
    return QStringLiteral("Text%1").arg(2 * card + 2 + face);
}

} // namespace zelk
