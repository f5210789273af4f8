#pragma once

#include <QByteArray>
#include <array>

namespace zelk {

// One page of a data file: 23 fields of code-page-932 bytes, numbered from 1.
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
    void setField(int number, QByteArray text) { m_fields.at(number - 1) = std::move(text); }

private:
    std::array<QByteArray, FieldCount> m_fields;
};

} // namespace zelk
