#include "print/PageSheetTexts.h"

#include "core/Cp932.h"

namespace zelk {

SheetTexts sheetTextsOf(const CardPage& page) {
    SheetTexts texts;
    for (int card = 1; card <= CardPage::CardCount; ++card) {
        texts.questions.at(card - 1) = Cp932::decode(page.field(CardPage::questionField(card)));
        texts.answers.at(card - 1) = Cp932::decode(page.field(CardPage::answerField(card)));
    }
    return texts;
}

} // namespace zelk
