/*
 * Reads a data file's bytes as fields or as whole lines, and both readings advance the one shared
 * position `m_pos`. The constructor steps over a leading UTF-8 byte-order mark. `readField` skips
 * leading spaces, reads a quoted or unquoted field, then consumes the comma or line end after it
 * and records which one ended the field. `readLine` takes the bytes up to the next line end.
 */
#include "core/TextCursor.h"

#include "core/TextCodec.h"

namespace zelk {

namespace {
constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char Comma = ',';
constexpr char Quote = '"';
constexpr char Space = ' ';

bool isLineEndByte(char c) {
    return c == Cr || c == Lf;
}
} // namespace

// Starting after the mark keeps its bytes out of the first field or line.
TextCursor::TextCursor(QByteArray data) : m_data(std::move(data)) {
    if (startsWithByteOrderMark(m_data))
        m_pos = utf8ByteOrderMark().size();
}

bool TextCursor::atLineEnd() const {
    return !atEnd() && isLineEndByte(m_data.at(m_pos));
}

void TextCursor::consumeLineEnd() {
    m_pos += lineEndLength(m_data.constData(), m_pos, m_data.size());
}

qsizetype TextCursor::findDelimiter(qsizetype from) const {
    const char* begin = m_data.constData();
    const qsizetype size = m_data.size();
    for (qsizetype i = from; i < size; ++i) {
        const char c = begin[i];
        if (c == Comma || c == Cr || c == Lf)
            return i;
    }
    return size;
}

std::optional<Field> TextCursor::readField() {
    while (!atEnd() && m_data.at(m_pos) == Space)
        ++m_pos;
    if (atEnd())
        return std::nullopt;

    Field field;
    field.start = m_pos;
    // An empty field: for "a,\r\n" the second call returns empty text ending in LineEnd.
    if (atLineEnd()) {
        consumeLineEnd();
        field.end = FieldEnd::LineEnd;
        return field;
    }
    if (m_data.at(m_pos) == Comma) {
        ++m_pos;
        field.end = FieldEnd::Comma;
        return field;
    }

    qsizetype textEnd = 0;
    if (m_data.at(m_pos) == Quote) {
        field.quoted = true;
        // The field runs to the next quote, line ends included; `check` warns about such fields.
        const qsizetype close = m_data.indexOf(Quote, m_pos + 1);
        // With no closing quote, `m_pos` stops at the line end, so the step below ends the field
        // there, or at EndOfFile on a last line.
        if (close < 0) {
            const qsizetype lineEnd = findLineEnd(m_data.constData(), m_pos + 1, m_data.size());
            field.unclosedQuote = true;
            field.text = m_data.mid(m_pos + 1, lineEnd - m_pos - 1);
            m_pos = lineEnd;
        } else {
            // The text between the quotes may contain CR or LF when the closing quote stands on a
            // later line.
            field.text = m_data.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            // For `"ab"x,` the text is ab, x is skipped and `droppedAfterQuote` is set.
            const qsizetype delimiter = findDelimiter(m_pos);
            field.droppedAfterQuote = delimiter > m_pos;
            m_pos = delimiter;
        }
    } else {
        const qsizetype delimiter = findDelimiter(m_pos);
        textEnd = delimiter;
        // Only unquoted text loses its trailing spaces; inside quotes they stay.
        while (textEnd > m_pos && m_data.at(textEnd - 1) == Space)
            --textEnd;
        field.text = m_data.mid(m_pos, textEnd - m_pos);
        m_pos = delimiter;
    }

    if (atEnd()) {
        field.end = FieldEnd::EndOfFile;
    } else if (m_data.at(m_pos) == Comma) {
        ++m_pos;
        field.end = FieldEnd::Comma;
    } else {
        consumeLineEnd();
        field.end = FieldEnd::LineEnd;
    }
    return field;
}

std::optional<QByteArray> TextCursor::readLine() {
    if (atEnd())
        return std::nullopt;
    const qsizetype lineEnd = findLineEnd(m_data.constData(), m_pos, m_data.size());
    QByteArray line = m_data.mid(m_pos, lineEnd - m_pos);
    m_pos = lineEnd;
    // A last line without a line end leaves the cursor at the end, so there is nothing to consume.
    if (!atEnd())
        consumeLineEnd();
    return line;
}

} // namespace zelk
