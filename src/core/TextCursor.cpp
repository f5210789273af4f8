#include "core/TextCursor.h"

#include <cstring>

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

bool TextCursor::atLineEnd() const {
    return !atEnd() && isLineEndByte(m_data.at(m_pos));
}

void TextCursor::consumeLineEnd() {
    if (m_data.at(m_pos) == Cr && m_pos + 1 < m_data.size() && m_data.at(m_pos + 1) == Lf)
        m_pos += 2;
    else
        m_pos += 1;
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
        if (close < 0) {
            qsizetype lineEnd = m_pos + 1;
            while (lineEnd < m_data.size() && !isLineEndByte(m_data.at(lineEnd)))
                ++lineEnd;
            field.unclosedQuote = true;
            field.text = m_data.mid(m_pos + 1, lineEnd - m_pos - 1);
            m_pos = lineEnd;
        } else {
            field.text = m_data.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            const qsizetype delimiter = findDelimiter(m_pos);
            field.droppedAfterQuote = delimiter > m_pos;
            m_pos = delimiter;
        }
    } else {
        const qsizetype delimiter = findDelimiter(m_pos);
        textEnd = delimiter;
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
    const char* begin = m_data.constData() + m_pos;
    const qsizetype remaining = m_data.size() - m_pos;
    const void* cr = std::memchr(begin, Cr, static_cast<size_t>(remaining));
    const qsizetype length = cr ? static_cast<const char*>(cr) - begin : remaining;
    QByteArray line(begin, length);
    m_pos += length;
    if (!atEnd()) {
        ++m_pos; // the CR
        if (!atEnd() && m_data.at(m_pos) == Lf)
            ++m_pos;
    }
    return line;
}

} // namespace zelk
