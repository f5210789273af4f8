/*
 * Reads a cursor's card data into a page table, counting each page before filling its fields in
 * order.
 */
#include "core/PageReading.h"

namespace zelk {

void readPages(TextCursor& cursor, PageTable& table) {
    table.setPageCount(0);
    // Decided once from the cursor's whole data, so every stored field shares one encoding.
    const TextEncoding encoding = TextCodec::forFile(cursor.data()).encoding();
    while (!cursor.atEnd()) {
        const auto pageNumber = static_cast<std::int16_t>(table.pageCount() + 1);
        table.setPageCount(pageNumber);
        if (pageNumber > PageTable::PageCapacity)
            return;
        CardPage& page = table.page(pageNumber);
        for (int number = 1; number <= CardPage::FieldCount; ++number) {
            std::optional<Field> field = cursor.readField();
            if (!field)
                return;
            page.setField(number, std::move(field->text), encoding);
        }
    }
}

} // namespace zelk
