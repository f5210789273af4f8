#include "core/RandomSource.h"

#include <chrono>

namespace zelk {

ClockSeededRandom::ClockSeededRandom() {
    reseed();
}

void ClockSeededRandom::reseed() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::mt19937_64::result_type>(ticks));
}

double ClockSeededRandom::next() {
    // 53 random bits scaled into [0, 1): never 1.0, whatever rounding would do.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

} // namespace zelk
