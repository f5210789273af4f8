/*
 * Holds the one RandomSource the shuffles draw from in a function-local static, clock-seeded at
 * first; a null replacement restores that.
 */
#include "windows/common/ShuffleRandom.h"

namespace zelk {

namespace {
std::unique_ptr<RandomSource>& current() {
    static std::unique_ptr<RandomSource> source = std::make_unique<ClockSeededRandom>();
    return source;
}
} // namespace

RandomSource& shuffleRandom() {
    return *current();
}

void setShuffleRandom(std::unique_ptr<RandomSource> source) {
    current() = source ? std::move(source) : std::make_unique<ClockSeededRandom>();
}

} // namespace zelk
