#pragma once

#include "tools/DelimitedList.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <vector>

namespace zelk {

struct ImportWarning {
    int line = 0; // 0: about an option or the whole list
    QString text;
};

// One question and answer pair, safe for a data file, with the line of the list it came from.
struct ImportPair {
    QString question;
    QString answer;
    int line = 0;
};

// The word list of `zelkora-cards import` read into pairs: the question and answer columns of each
// row, HTML made plain where the list holds it, every text made safe for the field reading, with a
// warning for each thing that changed on the way.
class ListImport {
public:
    // At most this many pairs, ten to a file: the files are all made before the first is written.
    static constexpr std::size_t MaxPairs = 100000;

    // Reads the list's rows into pairs, one row at a time; stops at the row that would be pair
    // MaxPairs + 1 (see `overflowLine`).
    ListImport(QStringView text, const DelimitedList::Options& options, std::vector<ImportWarning>& warnings);

    const std::vector<ImportPair>& pairs() const { return m_pairs; }
    // The line of the row past MaxPairs pairs, or 0.
    int overflowLine() const { return m_overflowLine; }

    // `text` safe for a data file; `what` names it in the warnings.
    QString safe(const QString& text, int line, const QString& what);

private:
    void warn(int line, QString text) { m_warnings.push_back({line, std::move(text)}); }
    void warnLongTexts();

    std::vector<ImportWarning>& m_warnings;
    std::vector<ImportPair> m_pairs;
    int m_overflowLine = 0;
};

} // namespace zelk
