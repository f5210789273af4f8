#pragma once

#include "core/PageTable.h"
#include "core/TextCursor.h"

namespace zelk {

// The page reading: sets the page count to the number of pages begun and stores pages 1..100
// field by field. It stops at the end of the data, at the first field that cannot be read
// (earlier fields of that page stay stored, later ones keep what they held), or when the
// 101st page begins (counted, nothing stored). The fields keep the encoding of the cursor's data.
void readPages(TextCursor& cursor, PageTable& table);

} // namespace zelk
