#pragma once

#include "core/RandomSource.h"

#include <memory>

namespace zelk {

// The random source the windows' shuffles draw from; tests put a scripted one in its place.
RandomSource& shuffleRandom();
// Takes the source over; pass nullptr to go back to the clock-seeded generator.
void setShuffleRandom(std::unique_ptr<RandomSource> source);

} // namespace zelk
