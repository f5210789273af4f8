#include "tools/PageFile.h"

#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "tools/SafeField.h"

#include <memory>

namespace zelk {

namespace {

PageBytes encodeIn(const PageTexts& texts, const TextCodec& codec) {
    PageBytes page;
    page.codec = codec;
    // Each text's bytes in the encoding. The page must read back as these same bytes in the same
    // encoding: comparing bytes rather than decoded texts keeps one copy of a long text, not three.
    std::array<QByteArray, CardPage::FieldCount> written;
    for (int number = 1; number <= CardPage::FieldCount; ++number) {
        const EncodedText encoded = codec.encode(texts.at(number - 1));
        if (!encoded.ok) {
            page.fault = PageBytes::Fault::Unencodable;
            page.badField = number;
            page.badCharacter = encoded.badCharacter;
            page.bytes.clear();
            return page;
        }
        page.bytes += SafeField::line(encoded.bytes);
        written.at(number - 1) = encoded.bytes;
        page.bytes += crLf();
    }

    auto table = std::make_unique<PageTable>();
    TextCursor cursor(page.bytes);
    readPages(cursor, *table);
    bool same = table->pageCount() == 1;
    for (int number = 1; same && number <= CardPage::FieldCount; ++number)
        same = table->page(1).encoding(number) == codec.encoding() &&
               table->page(1).field(number) == written.at(number - 1);
    if (!same) {
        page.fault = PageBytes::Fault::Misread;
        page.bytes.clear();
    }
    return page;
}

} // namespace

PageBytes PageFile::encode(const PageTexts& texts, std::optional<TextCodec> codec) {
    if (codec)
        return encodeIn(texts, *codec);
    PageBytes page = encodeIn(texts, TextCodec(TextEncoding::Cp932));
    if (page.ok())
        return page;
    return encodeIn(texts, TextCodec(TextEncoding::Utf8));
}

} // namespace zelk
