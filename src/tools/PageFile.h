#pragma once

#include "core/CardPage.h"
#include "core/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace zelk {

using PageTexts = std::array<QString, CardPage::FieldCount>;

// The bytes of a page, or why there are none.
struct PageBytes {
    enum class Fault { None, Unencodable, Misread };

    QByteArray bytes;
    TextCodec codec;
    Fault fault = Fault::None;
    int badField = 0;          // Unencodable: the field, from 1
    char32_t badCharacter = 0; // Unencodable: the first character the encoding cannot hold

    bool ok() const { return fault == Fault::None; }
};

// One whole page of a data file: 23 lines, each one field, each ending with CR LF. The texts must
// already be safe (SafeField::make). Before the bytes are handed out they are read back with the
// page reading: a file that would not read as the 23 texts is never written. That catches the one
// case the rules cannot: code page 932 bytes that happen to be valid UTF-8 (a few half-width
// katakana pairs are) and so would be read in the wrong encoding.
class PageFile {
public:
    // In `codec` when given; otherwise in code page 932, the encoding the program has always read,
    // when every text fits and reads back, and in UTF-8 when not.
    static PageBytes encode(const PageTexts& texts, std::optional<TextCodec> codec = std::nullopt);
};

} // namespace zelk
