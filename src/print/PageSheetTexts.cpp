/*
 * Copies each card's question and answer text from the page into the sheet's two arrays, indexed
 * from zero.
 */
#include "print/PageSheetTexts.h"

namespace zelk {

SheetTexts sheetTextsOf(const CardPage& page) {
    SheetTexts texts;
    for (int card = 1; card <= CardPage::CardCount; ++card) {
        texts.questions.at(card - 1) = page.text(CardPage::questionField(card));
        texts.answers.at(card - 1) = page.text(CardPage::answerField(card));
    }
    return texts;
}

} // namespace zelk
