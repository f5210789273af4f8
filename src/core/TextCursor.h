#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <cstring>
#include <optional>

namespace zelk {

// Line ends, the same in every reading: CR LF, LF CR, a lone CR and a lone LF each end one line.
// The second byte of a CR LF or LF CR pair belongs to the line end, so files written on any system
// read as their lines suggest, and a file written with LF CR does not read as doubled empty lines.

// The first CR or LF at or after `from`; `size` when there is none.
inline qsizetype findLineEnd(const char* data, qsizetype from, qsizetype size) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    qsizetype i = from;
    while (i < size) {
        if (size - i >= 8) {
            // Eight bytes at a time while none of them is below 0x0E (CR is 0x0D, LF 0x0A).
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (((word - ones * 0x0E) & ~word & highBits) == 0) {
                i += 8;
                continue;
            }
        }
        if (data[i] == '\r' || data[i] == '\n')
            return i;
        ++i;
    }
    return size;
}

// The length of the line end that starts at `at`, a CR or a LF: 2 for a pair, else 1.
inline qsizetype lineEndLength(const char* data, qsizetype at, qsizetype size) {
    if (at + 1 < size && (data[at + 1] == '\r' || data[at + 1] == '\n') && data[at + 1] != data[at])
        return 2;
    return 1;
}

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

// How many lines of a text end in each way, by the rule above.
struct LineEndCounts {
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    qsizetype lfCr = 0;

    // Counts the line end of `length` bytes that starts at `end`.
    void add(const char* end, qsizetype length) {
        if (length == 2)
            ++(end[0] == '\r' ? crLf : lfCr);
        else
            ++(end[0] == '\r' ? cr : lf);
    }
    static LineEndCounts of(QByteArrayView bytes) {
        LineEndCounts counts;
        const char* const data = bytes.data();
        const qsizetype size = bytes.size();
        for (qsizetype pos = findLineEnd(data, 0, size); pos < size; pos = findLineEnd(data, pos, size)) {
            const qsizetype length = lineEndLength(data, pos, size);
            counts.add(data + pos, length);
            pos += length;
        }
        return counts;
    }
};

// A read position in the bytes of a data file, with the two ways the program reads it.
// Both readings work on bytes: no byte of a multi-byte character, in code page 932 or in UTF-8,
// is a comma, a double quote, a space, CR or LF, so the rules hold for Japanese text unchanged.
// A UTF-8 byte-order mark at the start of the data is not text: reading starts after it.
//
// Field reading rules beyond the basic ones:
//  - A field ends at a comma or at a line end (see above).
//  - Text between a closing quote and the next comma or line end is dropped.
//  - A quoted field runs to the next quote, across line ends if need be. A quote that no quote
//    follows in the rest of the file makes the rest of its line the field.
//  - A quote inside an unquoted field, a leading "#" and a tab are ordinary text.
class TextCursor {
public:
    explicit TextCursor(QByteArray data);

    bool atEnd() const { return m_pos >= m_data.size(); }
    qsizetype position() const { return m_pos; }
    const QByteArray& data() const { return m_data; }

    // One field at the read position; nothing when only the end of the file is left.
    std::optional<Field> readField();
    // One line, kept whole, without its line end. Nothing when the position is already at the
    // end of the file. The working copy and the editor cut files into lines with the same rule.
    std::optional<QByteArray> readLine();

private:
    bool atLineEnd() const;
    void consumeLineEnd();
    qsizetype findDelimiter(qsizetype from) const;

    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace zelk
