#pragma once

#include <QByteArray>
#include <optional>

namespace zelk {

// How a field read by the field reading ended.
enum class FieldEnd { Comma, LineEnd, EndOfFile };

struct Field {
    QByteArray text;
    qsizetype start = 0; // byte offset where the field's first non-space byte stands
    FieldEnd end = FieldEnd::EndOfFile;
    bool quoted = false;            // the text stood between double quotes
    bool unclosedQuote = false;     // an opening quote that no closing quote follows
    bool droppedAfterQuote = false; // text between the closing quote and the next delimiter
};

// A read position in the bytes of a data file, with the two ways the program reads it.
// Both readings work on bytes: no byte of a two-byte code-page-932 character is a comma,
// a double quote, a space, CR or LF, so the rules hold for Japanese text unchanged.
//
// Field reading rules beyond the basic ones:
//  - A field ends at a comma or at a line end; a line end is CR LF, a lone CR or a lone LF,
//    so files saved with Unix or old Mac line ends read as their lines suggest.
//  - Text between a closing quote and the next comma or line end is dropped.
//  - A quoted field runs to the next quote, across line ends if need be. A quote that no quote
//    follows in the rest of the file makes the rest of its line the field.
//  - A quote inside an unquoted field, a leading "#" and a tab are ordinary text.
class TextCursor {
public:
    explicit TextCursor(QByteArray data) : m_data(std::move(data)) {}

    bool atEnd() const { return m_pos >= m_data.size(); }
    qsizetype position() const { return m_pos; }
    const QByteArray& data() const { return m_data; }

    // One field at the read position; nothing when only the end of the file is left.
    std::optional<Field> readField();
    // One line, kept whole: it ends at CR (a LF right after it is consumed too); a lone LF is
    // part of the line. Nothing when the position is already at the end of the file.
    // The editor reads files with the same rule.
    std::optional<QByteArray> readLine();

private:
    bool atLineEnd() const;
    void consumeLineEnd();
    qsizetype findDelimiter(qsizetype from) const;

    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace zelk
