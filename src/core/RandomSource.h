#pragma once

#include <random>

namespace zelk {

// Numbers uniform in [0, 1), re-seeded from the clock. Tests put their own source in its place.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseed() = 0;
    virtual double next() = 0;
};

// A 64-bit Mersenne Twister seeded from the high-resolution clock.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    void reseed() override;
    double next() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace zelk
