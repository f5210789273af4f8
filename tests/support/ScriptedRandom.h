#pragma once

#include "core/RandomSource.h"

#include <QString>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace zelk::test {

// Plays back chosen numbers in [0, 1) and logs every call: "R" for a reseed, "N" for a number.
// When the script runs out it goes on with candidates 4, 5, ... 13 in turn (so a shuffle that takes
// more draws than planned still ends, in an order the test does not expect) and says so in `ranOut`.
// The one scripted random source of the tests.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> script = {}) : m_script(std::move(script)) {}
    void reseed() override;
    double next() override;

    // The numbers that make the draws give r1..r10 at once, one per position.
    static std::vector<double> forPermutation(const std::array<int, 10>& lines);
    // Numbers whose candidate, int(100 u), is the given whole number.
    static double forCandidate(int candidate) { return (candidate + 0.5) / 100.0; }

    QString log;
    int reseeds = 0;
    int draws = 0;
    bool ranOut = false;

private:
    std::vector<double> m_script;
    std::size_t m_next = 0;
    int m_fallback = 0;
};

} // namespace zelk::test
