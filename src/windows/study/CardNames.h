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

} // namespace zelk
