/*
 * Turns a decoded delimited list into ImportPairs. DelimitedList::read calls the lambda once per
 * row. The lambda picks the question and answer columns, strips HTML when the reading says the
 * list holds it, makes both texts safe and adds the pair. Afterwards the reader's own notes are
 * placed before the warnings this list produced. Then come two summary warnings: one for unused
 * columns and one for rows without an answer.
 */
#include "tools/ListImport.h"

#include "tools/HtmlText.h"

#include <array>

namespace zelk {

namespace {

// The columns that hold the question and the answer: the first two that no header line gives
// to tags, decks and the like.
std::array<int, 2> cardColumns(const QList<int>& reserved) {
    // Takes the first two column numbers, counting from 1, that are not reserved. For example,
    // reserved {1, 3} gives question column 2 and answer column 4, and no reserved columns gives 1
    // and 2.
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

Result importList(QStringView text, const DelimitedList::Options& options, ImportPairs& pairs) {
    // A NUL character means the file is refused as a whole before any row is read, so no pairs or
    // warnings are added.
    if (text.contains(QChar(0)))
        return Result::failure(
            QStringLiteral("NUL 文字を含むので単語の一覧ではありません (画像や圧縮ファイルなど)"));
    int extraColumnLine = 0;
    int noAnswerLine = 0;
    int noAnswerRows = 0;
    // This index lets the reader's notes go in after warnings already present but ahead of those
    // this list adds.
    const std::size_t firstWarning = pairs.warnings().size();
    const DelimitedList list =
        DelimitedList::read(text, options, [&](const DelimitedList& reading, ListRow&& row) {
            // The columns are worked out again for every row, because the reserved columns come
            // from the reading as it goes through header lines.
            const std::array<int, 2> columns = cardColumns(reading.reservedColumns());
            // The scan stops once one line with an extra column is found, so only the first such
            // line is reported.
            for (qsizetype i = 0; i < row.fields.size() && extraColumnLine == 0; ++i) {
                const int column = int(i) + 1;
                if (column != columns[0] && column != columns[1] &&
                    !reading.reservedColumns().contains(column) && !row.fields.at(i).trimmed().isEmpty())
                    extraColumnLine = row.line;
            }
            // Every row shorter than the answer column is counted, but only the first one's line
            // is kept for the warning.
            if (row.fields.size() < columns[1] && noAnswerRows++ == 0)
                noAnswerLine = row.line;
            // value gives an empty string for a missing column, so a short row yields an empty
            // question or answer instead of failing.
            const QString question = row.fields.value(columns[0] - 1);
            const QString answer = row.fields.value(columns[1] - 1);
            ImportPair pair;
            pair.place = row.line;
            pair.question = pairs.safe(reading.holdsHtml() ? HtmlText::toPlainText(question) : question,
                                       row.line, QStringLiteral("問題"));
            pair.answer = pairs.safe(reading.holdsHtml() ? HtmlText::toPlainText(answer) : answer, row.line,
                                     QStringLiteral("答え"));
            // A row whose question and answer are both empty after cleaning is skipped without
            // being counted toward MaxPairs.
            if (pair.question.isEmpty() && pair.answer.isEmpty())
                return true; // e.g. a row with only tags
            // The result of add goes back to the reader, so it sees false once the pair limit is
            // reached.
            return pairs.add(std::move(pair));
        });
    // The reading's own notes come first among the list's warnings.
    std::vector<ImportWarning> notes;
    for (const ListNote& note : list.notes())
        notes.push_back({note.line, note.text});
    pairs.warnings().insert(pairs.warnings().begin() + qsizetype(firstWarning), notes.begin(), notes.end());
    if (extraColumnLine > 0)
        pairs.warn(extraColumnLine,
                   QStringLiteral("問題と答えのほかの列は使いません (ほかの行も同じです)。"));
    if (noAnswerRows > 0)
        pairs.warn(noAnswerLine,
                   QStringLiteral("答えの列がありません。答えは空になります (この行を含めて %1 行)。")
                       .arg(noAnswerRows));
    return Result::success();
}

} // namespace zelk
