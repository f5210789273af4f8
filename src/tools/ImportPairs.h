#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace zelk {

// Something to tell about one place of the source (a row of a list, a note of a package; 0: the
// options or the whole source).
struct ImportWarning {
    int place = 0;
    QString text;
};

// One question and answer pair, safe for a data file, with the place it came from and the run
// (a deck of a package; a list is one run) it belongs to.
struct ImportPair {
    QString question;
    QString answer;
    int place = 0;
    int run = 0;
};

// The pairs an import makes of its source, and its warnings. Each run starts a file of its own
// and gives it its title.
class ImportPairs {
public:
    // At most this many pairs, ten to a file: the files are all made before the first is written.
    static constexpr std::size_t MaxPairs = 100000;

    // `text` made safe for a data file (SafeField), with a warning for each change.
    QString safe(const QString& text, int place, const QString& what);
    void warn(int place, QString text) { m_warnings.push_back({place, std::move(text)}); }
    // Adds a pair; false, with `overflowPlace` set, when it would be pair MaxPairs + 1.
    bool add(ImportPair pair);
    // Warns of texts longer than their card (as numbered in its file) takes.
    void warnLongTexts();

    std::vector<ImportPair>& pairs() { return m_pairs; }
    const std::vector<ImportPair>& pairs() const { return m_pairs; }
    std::vector<ImportWarning>& warnings() { return m_warnings; }
    int overflowPlace() const { return m_overflowPlace; }
    // Titles of the runs, by run; empty when the import's title serves.
    QStringList runTitles;

private:
    std::vector<ImportPair> m_pairs;
    std::vector<ImportWarning> m_warnings;
    int m_overflowPlace = 0;
};

} // namespace zelk
