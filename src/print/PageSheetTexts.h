#pragma once

#include "core/CardPage.h"
#include "print/SheetTexts.h"

namespace zelk {

// The twenty texts that the cards show for a page: its questions and answers, decoded from code
// page 932 as the card boxes show them.
SheetTexts sheetTextsOf(const CardPage& page);

} // namespace zelk
