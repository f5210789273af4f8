#include "tools/ListImport.h"

#include "core/CardPage.h"
#include "tools/HtmlText.h"
#include "tools/SafeField.h"

#include <array>

namespace zelk {

namespace {

// The columns that hold the question and the answer: the first two that no header line gives
// to tags, decks and the like.
std::array<int, 2> cardColumns(const QList<int>& reserved) {
    std::array<int, 2> columns{};
    int column = 1;
    for (int& c : columns) {
        while (reserved.contains(column))
            ++column;
        c = column++;
    }
    return columns;
}

} // namespace

ListImport::ListImport(QStringView text, const DelimitedList::Options& options,
                       std::vector<ImportWarning>& warnings)
    : m_warnings(warnings) {
    int extraColumnLine = 0;
    int noAnswerLine = 0;
    int noAnswerRows = 0;
    const DelimitedList list =
        DelimitedList::read(text, options, [&](const DelimitedList& reading, ListRow&& row) {
            const std::array<int, 2> columns = cardColumns(reading.reservedColumns());
            for (qsizetype i = 0; i < row.fields.size() && extraColumnLine == 0; ++i) {
                const int column = int(i) + 1;
                if (column != columns[0] && column != columns[1] &&
                    !reading.reservedColumns().contains(column) && !row.fields.at(i).trimmed().isEmpty())
                    extraColumnLine = row.line;
            }
            if (row.fields.size() < columns[1] && noAnswerRows++ == 0)
                noAnswerLine = row.line;
            const QString question = row.fields.value(columns[0] - 1);
            const QString answer = row.fields.value(columns[1] - 1);
            ImportPair pair;
            pair.line = row.line;
            pair.question = safe(reading.holdsHtml() ? HtmlText::toPlainText(question) : question, row.line,
                                 QStringLiteral("問題"));
            pair.answer = safe(reading.holdsHtml() ? HtmlText::toPlainText(answer) : answer, row.line,
                               QStringLiteral("答え"));
            if (pair.question.isEmpty() && pair.answer.isEmpty())
                return true; // e.g. a row with only tags
            if (m_pairs.size() == MaxPairs) {
                m_overflowLine = row.line;
                return false;
            }
            m_pairs.push_back(std::move(pair));
            return true;
        });
    std::vector<ImportWarning> notes;
    for (const ListNote& note : list.notes())
        notes.push_back({note.line, note.text});
    m_warnings.insert(m_warnings.begin(), notes.begin(), notes.end());
    if (extraColumnLine > 0)
        warn(extraColumnLine, QStringLiteral("問題と答えのほかの列は使いません (ほかの行も同じです)。"));
    if (noAnswerRows > 0)
        warn(noAnswerLine, QStringLiteral("答えの列がありません。答えは空になります (この行を含めて %1 行)。")
                               .arg(noAnswerRows));
    warnLongTexts();
}

QString ListImport::safe(const QString& text, int line, const QString& what) {
    const SafeText safe = SafeField::make(text);
    if (safe.quoteReplaced)
        warn(line,
             QStringLiteral("%1の「\"」はデータファイルに書けないので「”」に置き換えました。").arg(what));
    if (safe.breakReplaced)
        warn(line, QStringLiteral("%1の中の改行やタブを空白に置き換えました。").arg(what));
    return safe.text;
}

void ListImport::warnLongTexts() {
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        const int card = int(i % CardPage::CardCount) + 1;
        const int limit = SafeField::inputLimit(card);
        const ImportPair& pair = m_pairs[i];
        for (const auto& [text, what] : {std::pair{&pair.question, QStringLiteral("問題")},
                                         std::pair{&pair.answer, QStringLiteral("答え")}})
            if (text->size() > limit)
                warn(pair.line, QStringLiteral("%1が %2 文字あり、カード%3 の入力の上限 (%4 文字) を"
                                               "超えています。そのまま書き込みます。")
                                    .arg(what)
                                    .arg(text->size())
                                    .arg(card)
                                    .arg(limit));
    }
}

} // namespace zelk
