/*
 * Reads and writes delimited word lists. Leading "#key:value" lines are read first and may set the
 * separator, the HTML flag and reserved columns. The separator comes from the options, else the
 * header, else a guess from the first non-blank data line. readRows then splits the rest into
 * quoted or plain fields and hands each non-blank row to a callback. Row and note line numbers
 * count header lines, so they match an editor's. The whole-list read() gathers rows through the
 * streaming one, and formatRow writes rows that read back field for field.
 */
#include "tools/DelimitedList.h"

#include <array>

namespace zelk {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Space = u' ';
constexpr QChar Tab = u'\t';

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The same line ends as in data files: CR LF and LF CR are one line end, a lone CR or LF another.
qsizetype lineEndLength(QStringView text, qsizetype at) {
    // A pair of two different end characters counts as one line end: "\r\n" and "\n\r" give 2.
    // "\n\n" gives 1 here and 1 again at the next position, so it is two line ends.
    if (at + 1 < text.size() && isLineEnd(text[at + 1]) && text[at + 1] != text[at])
        return 2;
    return 1;
}

qsizetype findLineEnd(QStringView text, qsizetype from) {
    // Returns text.size() when the rest of the text has no line end, so callers test `end < size`
    // before stepping past it.
    while (from < text.size() && !isLineEnd(text[from]))
        ++from;
    return from;
}

int countLineEnds(QStringView text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineEnd(text[i])) {
            // Skips the second character of a two-character line end, so "a\r\nb" counts 1 and
            // "a\n\nb" counts 2.
            i += lineEndLength(text, i) - 1;
            ++count;
        }
    }
    return count;
}

// A header line's key: letters, spaces, '_' and '-', so that a first row such as "#1: one" is data.
bool isHeaderKey(QStringView key) {
    // The first character must be a letter, so "#1: one" (key "1") fails and the line is read as a
    // data row instead.
    if (key.isEmpty() || !key.front().isLetter())
        return false;
    for (QChar c : key)
        if (!c.isLetter() && c != Space && c != u'_' && c != u'-')
            return false;
    return true;
}

// Only spaces make a field blank. A tab inside a comma-separated row keeps the row, while ",,," or
// an empty line (one empty field) is blank.
bool isBlank(const QStringList& fields) {
    for (const QString& field : fields)
        for (QChar c : field)
            if (c != Space)
                return false;
    return true;
}

} // namespace

std::optional<QChar> DelimitedList::separatorNamed(QStringView name) {
    // Names are compared case-insensitively, so "Tab" and "COMMA" both match.
    static const std::array<std::pair<const char16_t*, QChar>, 6> names{{
        {u"tab", Tab},
        {u"comma", u','},
        {u"semicolon", u';'},
        {u"space", Space},
        {u"pipe", u'|'},
        {u"colon", u':'},
    }};
    for (const auto& [word, separator] : names)
        if (name.compare(QStringView(word), Qt::CaseInsensitive) == 0)
            return separator;
    // Any other single character is taken as itself unless it is a letter, a digit, the quote or a
    // line end. A literal tab or space therefore works, but "t" is refused.
    if (name.size() == 1 && !name.front().isLetterOrNumber() && name.front() != Quote &&
        !isLineEnd(name.front()))
        return name.front();
    // The two-character escape as typed, a backslash followed by "t".
    if (name == u"\\t")
        return Tab;
    return std::nullopt;
}

DelimitedList DelimitedList::read(QStringView text, const Options& options) {
    std::vector<ListRow> rows;
    // The callback never stops the reading, so every non-blank row is kept.
    DelimitedList list = read(text, options, [&rows](const DelimitedList&, ListRow&& row) {
        rows.push_back(std::move(row));
        return true;
    });
    list.m_rows = std::move(rows);
    return list;
}

DelimitedList DelimitedList::read(QStringView text, const Options& options, const RowReader& onRow) {
    DelimitedList list;
    // Header lines are read before anything else because they may name the separator.
    const qsizetype headerEnd = list.readHeaderLines(text);
    const QChar fromHeader = list.m_separator;
    // Precedence is the option, then the header line, then a guess. A refused header separator
    // still leaves its note even when the option decides.
    if (!options.separator.isNull())
        list.m_separator = options.separator;
    else if (fromHeader.isNull())
        list.m_separator = list.guessSeparator(text, headerEnd, options.extension);
    // Only non-blank rows reach the callback, so the skipped column-name row is the first
    // non-blank data row.
    bool header = options.headerRow;
    // Data lines are numbered after the header lines. With "#a:b\n#c:d\n", two line ends give a
    // first data line of 3.
    list.readRows(text, headerEnd, 1 + countLineEnds(text.first(headerEnd)), [&](ListRow&& row) {
        if (header) {
            header = false; // the column names
            return true;
        }
        return onRow(list, std::move(row));
    });
    return list;
}

qsizetype DelimitedList::readHeaderLines(QStringView text) {
    qsizetype pos = 0;
    int line = 1;
    // Stops at the first line not starting with '#'.
    while (pos < text.size() && text[pos] == u'#') {
        const qsizetype end = findLineEnd(text, pos);
        const QStringView content = text.sliced(pos + 1, end - pos - 1);
        const qsizetype colon = content.indexOf(u':');
        // A '#' line with no colon or with a bad key ends the header, and that line becomes the
        // first data row.
        if (colon < 0 || !isHeaderKey(content.first(colon).trimmed()))
            break;
        const QString key = content.first(colon).trimmed().toString().toLower();
        const QStringView value = content.sliced(colon + 1).trimmed();
        if (key == u"separator") {
            // The untrimmed value keeps a lone tab or space, which trimming would empty.
            // "#separator:\t" therefore names the tab.
            const QStringView raw = content.sliced(colon + 1); // a tab or a space is its own name
            if (const auto named = separatorNamed(value.isEmpty() ? raw : value))
                m_separator = *named;
            else
                m_notes.push_back({line, QStringLiteral("区切り文字「%1」は使えません。区切り文字は内容から"
                                                        "判断します。")
                                             .arg(value)});
        } else if (key == u"html") {
            // Any value other than "true" (any case) sets false. A later html line overrides an
            // earlier one.
            m_html = value.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (key.endsWith(u" column")) {
            bool ok = false;
            const int column = value.toInt(&ok);
            if (ok && column >= 1)
                m_reservedColumns.append(column);
        }
        // Without a line end the header ran to the end of the text, and pos equals size.
        pos = end < text.size() ? end + lineEndLength(text, end) : end;
        ++line;
    }
    return pos;
}

QChar DelimitedList::guessSeparator(QStringView text, qsizetype from, const QString& extension) const {
    // These extensions decide outright, without looking at the content.
    if (extension == u"tsv" || extension == u"tab")
        return Tab;
    // The order breaks ties: a .csv file prefers the comma, and any other file prefers the tab.
    const std::array<QChar, 3> preferred =
        extension == u"csv" ? std::array<QChar, 3>{u',', Tab, u';'} : std::array<QChar, 3>{Tab, u',', u';'};

    // The first line that is not blank decides, counting only separators outside quotes.
    QStringView line;
    // Blank lines are skipped. If every line is blank, the last line examined (blank or empty)
    // counts nothing and preferred[0] is returned.
    while (from < text.size()) {
        const qsizetype end = findLineEnd(text, from);
        line = text.sliced(from, end - from);
        if (!line.trimmed().isEmpty())
            break;
        from = end < text.size() ? end + lineEndLength(text, end) : end;
    }
    std::array<int, 3> counts{};
    bool quoted = false;
    for (QChar c : line) {
        // A doubled quote toggles twice, so its separators still count as inside the quotes.
        if (c == Quote)
            quoted = !quoted;
        for (std::size_t i = 0; i < preferred.size() && !quoted; ++i)
            if (c == preferred[i])
                ++counts[i];
    }
    // A strict comparison keeps the earlier choice on a tie. For "a;b,c" in a .txt file, the
    // counts are tab 0, comma 1, semicolon 1, so the comma is chosen.
    std::size_t best = 0;
    for (std::size_t i = 1; i < preferred.size(); ++i)
        if (counts[i] > counts[best])
            best = i;
    return preferred[best];
}

void DelimitedList::readRows(QStringView text, qsizetype from, int firstLine,
                             const std::function<bool(ListRow&&)>& onRow) {
    const qsizetype size = text.size();
    const QChar separator = m_separator;
    qsizetype pos = from;
    int line = firstLine;
    while (pos < size) {
        ListRow row;
        // The row keeps the line it starts on. Line breaks inside quoted fields advance `line` for
        // the next row only.
        row.line = line;
        bool oddAfterQuote = false;
        bool tooWide = false;
        for (;;) {
            // Spaces before an opening quote are allowed: people type "a, "b,c"" by hand.
            qsizetype start = pos;
            // Leading spaces are skipped only to find an opening quote. An unquoted field is still
            // sliced from pos, so its spaces stay. A space separator disables the skip.
            if (separator != Space)
                while (start < size && text[start] == Space)
                    ++start;
            QString field;
            if (start < size && text[start] == Quote) {
                qsizetype p = start + 1;
                bool closed = false;
                while (p < size) {
                    const qsizetype close = text.indexOf(Quote, p);
                    if (close < 0)
                        break;
                    field += text.sliced(p, close - p);
                    // A doubled quote is one literal quote, and the field continues after it.
                    if (close + 1 < size && text[close + 1] == Quote) {
                        field += Quote;
                        p = close + 2;
                        continue;
                    }
                    p = close + 1;
                    closed = true;
                    break;
                }
                // An unclosed quote takes everything to the end of the text as this field, so the
                // outer loop ends after this row.
                if (!closed) {
                    field += text.sliced(std::min(p, size));
                    p = size;
                    m_notes.push_back(
                        {row.line, QStringLiteral("引用符「\"」が閉じられていません。ファイルの"
                                                  "終わりまでを1つのフィールドとして読みました。")});
                }
                // Counts line ends inside the quoted text, so the next row's line number stays
                // correct.
                line += countLineEnds(field);
                // Text between the closing quote and the separator is kept as the field's tail.
                qsizetype end = p;
                while (end < size && text[end] != separator && !isLineEnd(text[end]))
                    ++end;
                const QStringView tail = text.sliced(p, end - p);
                // `"ab"c,` reads as "abc" with a note. `"ab"  ,` reads as "ab", because a tail of
                // spaces only is dropped.
                if (!tail.trimmed().isEmpty()) {
                    field += tail;
                    oddAfterQuote = true;
                }
                pos = end;
            } else {
                qsizetype end = pos;
                while (end < size && text[end] != separator && !isLineEnd(text[end]))
                    ++end;
                field = text.sliced(pos, end - pos).toString();
                pos = end;
            }
            // Fields past MaxColumns are dropped. Only a non-blank one raises the note, so
            // trailing empty columns pass silently.
            if (row.fields.size() < MaxColumns)
                row.fields.append(field);
            else if (!field.trimmed().isEmpty())
                tooWide = true; // text past the columns kept
            // After a separator, another field follows even at a line end, so "a,b," gives three
            // fields, the last one empty.
            if (pos < size && text[pos] == separator) {
                ++pos;
                continue;
            }
            // Consumes the line end. At the end of the text nothing follows, so a final line end
            // adds no extra row.
            if (pos < size) {
                pos += lineEndLength(text, pos);
                ++line;
            }
            break;
        }
        // At most one note of each kind per row, at the row's first line.
        if (oddAfterQuote)
            m_notes.push_back({row.line, QStringLiteral("閉じる引用符の後ろに文字があります。"
                                                        "フィールドの続きとして読みました。")});
        if (tooWide)
            m_notes.push_back(
                {row.line, QStringLiteral("%1 列目から後の文字は読みません。").arg(MaxColumns + 1)});
        // Blank rows are skipped without calling onRow. onRow returning false ends the reading at
        // once.
        if (!isBlank(row.fields) && !onRow(std::move(row)))
            return;
    }
}

// For example, the field `say "hi"` is written as `"say ""hi"""`. A field starting with '#' is
// quoted so that the first row is not taken for a header line.
QString DelimitedList::formatRow(const QStringList& fields, QChar separator) {
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        if (i > 0)
            row += separator;
        // A leading '#' could read as a header line, and readers may drop spaces at the ends.
        const bool quote = field.contains(separator) || field.contains(Quote) || field.contains(u'\r') ||
                           field.contains(u'\n') || field.startsWith(u'#') || field.startsWith(Space) ||
                           field.endsWith(Space);
        if (!quote) {
            row += field;
            continue;
        }
        row += Quote;
        row += QString(field).replace(Quote, QStringLiteral("\"\""));
        row += Quote;
    }
    // Every row ends with LF only, whatever line ends the input used.
    row += u'\n';
    return row;
}

} // namespace zelk
