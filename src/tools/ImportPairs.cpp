/*
 * Collects an import's pairs and warnings. safe cleans each text through SafeField and records one
 * warning for each kind of change. add caps the pairs at MaxPairs and notes where the first extra
 * pair came from. warnLongTexts, called once all pairs are in, checks each text against the input
 * limit of the card it will land on.
 */
#include "tools/ImportPairs.h"

#include "core/CardPage.h"
#include "tools/SafeField.h"

#include <utility>

namespace zelk {

QString ImportPairs::safe(const QString& text, int place, const QString& what) {
    const SafeText safe = SafeField::make(text);
    if (safe.quoteReplaced)
        warn(place,
             QStringLiteral("%1の「\"」はデータファイルに書けないので「”」に置き換えました。").arg(what));
    if (safe.breakReplaced)
        warn(place, QStringLiteral("%1の中の改行やタブを空白に置き換えました。").arg(what));
    return safe.text;
}

bool ImportPairs::add(ImportPair pair) {
    // The test is ==, so the vector stops at exactly MaxPairs. Each refused call overwrites
    // m_overflowPlace, so it names the first extra pair only if the caller stops at the first
    // false.
    if (m_pairs.size() == MaxPairs) {
        m_overflowPlace = pair.place;
        return false;
    }
    m_pairs.push_back(std::move(pair));
    return true;
}

void ImportPairs::warnLongTexts() {
    int inRun = 0;
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        // inRun restarts at 0 with each new run, matching how fileRanges starts files. For
        // example, the 13th pair of a run has inRun 12 and lands on card 3 of that run's second
        // file.
        inRun = i > 0 && m_pairs[i].run == m_pairs[i - 1].run ? inRun + 1 : 0;
        const int card = inRun % CardPage::CardCount + 1;
        const int limit = SafeField::inputLimit(card);
        const ImportPair& pair = m_pairs[i];
        for (const auto& [text, what] : {std::pair{&pair.question, QStringLiteral("問題")},
                                         std::pair{&pair.answer, QStringLiteral("答え")}})
            if (text->size() > limit)
                warn(pair.place, QStringLiteral("%1が %2 文字あり、カード%3 の入力の上限 (%4 文字) を"
                                                "超えています。そのまま書き込みます。")
                                     .arg(what)
                                     .arg(text->size())
                                     .arg(card)
                                     .arg(limit));
    }
}

} // namespace zelk
