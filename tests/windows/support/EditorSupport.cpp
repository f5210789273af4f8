/*
 * Gives editor tests a random source that replays chosen numbers, and the draws that pick given
 * lines.
 */
#include "support/EditorSupport.h"

namespace zelk::test {

double PlaybackRandom::next() {
    if (m_numbers.isEmpty())
        return 0.0;
    const double value = m_numbers.at(std::min(m_next, m_numbers.size() - 1));
    ++m_next;
    return value;
}

QList<double> PlaybackRandom::forLines(const QList<int>& lines) {
    QList<double> numbers;
    for (int line : lines)
        numbers.append((line + 0.5) / 100.0); // the middle of the candidate's interval
    return numbers;
}

} // namespace zelk::test
