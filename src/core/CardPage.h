#pragma once

#include "core/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace zelk {

// One page of a data file: 23 fields of bytes, numbered from 1, each with the encoding of the file
// it came from. A load overwrites only the fields it reads, so the fields of one page can come from
// files of different encodings.
// 1 title, 2 subtitle, 3 prompt, 4..13 questions 1..10, 14..23 answers 1..10.
class CardPage {
public:
    static constexpr int FieldCount = 23;
    static constexpr int CardCount = 10;

    static constexpr int titleField() { return 1; }
    static constexpr int subtitleField() { return 2; }
    static constexpr int promptField() { return 3; }
    static constexpr int questionField(int card) { return 3 + card; }
    static constexpr int answerField(int card) { return 13 + card; }

    const QByteArray& field(int number) const { return m_fields.at(number - 1); }
    TextEncoding encoding(int number) const { return m_encodings.at(number - 1); }
    // The field's text as a learner sees it.
    QString text(int number) const { return TextCodec(encoding(number)).decode(field(number)); }
    void setField(int number, QByteArray text, TextEncoding encoding) {
        m_fields.at(number - 1) = std::move(text);
        m_encodings.at(number - 1) = encoding;
    }

private:
    std::array<QByteArray, FieldCount> m_fields;
    std::array<TextEncoding, FieldCount> m_encodings{};
};

} // namespace zelk
