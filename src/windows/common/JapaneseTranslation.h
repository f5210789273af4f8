#pragma once

namespace zelk {

// Puts Qt's own Japanese texts in place (standard buttons, the print dialog), whatever the
// locale: every text the program shows is Japanese. False when the translation is not installed;
// the program then runs with Qt's English texts. Installing it twice does nothing more.
bool installJapaneseTranslation();

} // namespace zelk
