#pragma once

#include "core/RandomSource.h"
#include "support/ChildProcess.h"

#include <QList>
#include <QString>

namespace zelk::test {

// Plays back chosen numbers in [0, 1); after the last one it keeps returning the last.
class PlaybackRandom final : public RandomSource {
public:
    explicit PlaybackRandom(QList<double> numbers) : m_numbers(std::move(numbers)) {}
    void reseed() override {}
    double next() override;

    // The draws that give these line numbers (4..13), one draw a position.
    static QList<double> forLines(const QList<int>& lines);

private:
    QList<double> m_numbers;
    qsizetype m_next = 0;
};

} // namespace zelk::test
