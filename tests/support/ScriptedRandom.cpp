/*
 * Plays back scripted numbers, logging each reseed as R and each draw as N, and turns chosen
 * candidates into the numbers that produce them.
 */
#include "support/ScriptedRandom.h"

namespace zelk::test {

void ScriptedRandom::reseed() {
    ++reseeds;
    log += QLatin1Char('R');
}

double ScriptedRandom::next() {
    ++draws;
    log += QLatin1Char('N');
    if (m_next < m_script.size())
        return m_script[m_next++];
    ranOut = true;
    const int candidate = 4 + m_fallback;
    // Wraps after 9, so the fallback candidates run 4 through 13 and then start over.
    m_fallback = (m_fallback + 1) % 10;
    return forCandidate(candidate);
}

std::vector<double> ScriptedRandom::forPermutation(const std::array<int, 10>& lines) {
    std::vector<double> script;
    for (int line : lines)
        script.push_back(forCandidate(line));
    return script;
}

} // namespace zelk::test
