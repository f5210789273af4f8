#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace zelk {

// One row of a list, with the line it starts on (from 1, header lines counted) as an editor shows it.
struct ListRow {
    QStringList fields;
    int line = 0;
};

// Something odd about the list that the reading got past; the importer passes it on as a warning.
struct ListNote {
    int line = 0;
    QString text;
};

// A word list as spreadsheets and other flash-card programs write it: rows of fields split by a
// tab, a comma or a semicolon, with RFC 4180 quoting (a field in double quotes may hold the
// separator, line breaks and doubled quotes), under the same separator for reading and writing.
//
// Lines of the form "#key:value" at the top are settings, not rows:
//   #separator:tab|comma|semicolon|…   the separator
//   #html:true|false                    whether fields hold HTML
//   #<name> column:N                    column N holds tags, a deck name, … and no card text
// Any other "#key:value" line there is skipped. Line ends are CR LF, LF CR, a lone CR or a lone LF,
// as in data files. Blank rows are skipped. A row keeps its first `MaxColumns` fields; the rest is
// dropped with a note.
class DelimitedList {
public:
    struct Options {
        QChar separator;        // null: the header line's, else decided from the content and extension
        QString extension;      // of the list's file name, lower case, without the dot
        bool headerRow = false; // the first row names the columns and is not read as data
    };

    static constexpr int MaxColumns = 1000;

    // Reads the whole list and keeps its rows.
    static DelimitedList read(QStringView text, const Options& options);
    // Reads the list row by row, handing each row to `onRow` (with the list as its header lines
    // set it up) instead of keeping it, so that a long list costs no more than the rows the caller
    // keeps; `onRow` returns false to stop the reading.
    using RowReader = std::function<bool(const DelimitedList&, ListRow&&)>;
    static DelimitedList read(QStringView text, const Options& options, const RowReader& onRow);

    QChar separator() const { return m_separator; }
    bool holdsHtml() const { return m_html; }
    // Columns (from 1) that header lines give to tags, decks, note types and the like.
    const QList<int>& reservedColumns() const { return m_reservedColumns; }
    // The rows, when the list was read whole.
    const std::vector<ListRow>& rows() const { return m_rows; }
    const std::vector<ListNote>& notes() const { return m_notes; }

    // "tab", "comma", "semicolon", "space", "pipe", "colon" (any case) or the character itself.
    static std::optional<QChar> separatorNamed(QStringView name);
    // One row with the separator and LF, each field quoted where a reader could take it otherwise.
    static QString formatRow(const QStringList& fields, QChar separator);

private:
    qsizetype readHeaderLines(QStringView text);
    QChar guessSeparator(QStringView text, qsizetype from, const QString& extension) const;
    void readRows(QStringView text, qsizetype from, int firstLine,
                  const std::function<bool(ListRow&&)>& onRow);

    QChar m_separator;
    bool m_html = false;
    QList<int> m_reservedColumns;
    std::vector<ListRow> m_rows;
    std::vector<ListNote> m_notes;
};

} // namespace zelk
