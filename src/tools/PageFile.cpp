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
    std::array<QString, CardPage::FieldCount> written; // each text as the encoding holds it
    for (int number = 1; number <= CardPage::FieldCount; ++number) {
        const EncodedText encoded = codec.encode(texts.at(number - 1));
        if (!encoded.ok) {
            page.fault = PageBytes::Fault::Unencodable;
            page.badField = number;
            page.badCharacter = encoded.badCharacter;
            page.bytes.clear();
            return page;
        }
        written.at(number - 1) = codec.decode(encoded.bytes);
        page.bytes += SafeField::line(encoded.bytes);
        page.bytes += crLf();
    }

    auto table = std::make_unique<PageTable>();
    TextCursor cursor(page.bytes);
    readPages(cursor, *table);
    bool same = table->pageCount() == 1;
    for (int number = 1; same && number <= CardPage::FieldCount; ++number)
        same = table->page(1).text(number) == written.at(number - 1);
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
