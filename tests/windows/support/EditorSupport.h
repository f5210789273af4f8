#pragma once

#include "core/RandomSource.h"

#include <QList>
#include <QString>
#include <functional>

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

// What a forked child runs under.
struct ChildLimits {
    qint64 fileSizeLimit = -1; // bytes a file may grow to (RLIMIT_FSIZE, SIGXFSZ ignored); -1: none
    bool withoutRoot = false;  // run as "nobody" when the test runs as root, so permissions hold
};

// Runs `body` in a forked copy of this process and gives its exit code (-1 when it did not exit
// normally). The child leaves with _exit, so nothing of the parent is torn down twice.
int runInChild(const std::function<int()>& body, const ChildLimits& limits);

// The user that a child with `withoutRoot` runs as (the current one when not root).
unsigned childUserId();
bool runsAsRoot();

} // namespace zelk::test
