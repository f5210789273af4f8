#pragma once

#include "print/SheetTexts.h"

#include <QString>
#include <functional>

class QPrintDialog;
class QWidget;

namespace zelk {

// Shows the print dialog and tells whether the user chose to print. The main window leaves it
// empty: the dialog then runs modally with QPrintDialog::exec(), the one nested loop the program
// has. Tests pass their own, which picks a destination and accepts without a dialog on screen.
using PrintDialogStep = std::function<bool(QPrintDialog& dialog)>;

// printsheet as the main window runs it from Command4 and insatsume: the print dialog
// (CommonDialog1), then the sheet of the twenty card texts on the chosen printer in the chosen
// number of copies. horizontalText and verticalText are the texts of Text24 and Text25.
// Cancelling the dialog prints nothing. Every failure ends the print without a message.
// Returns true when a sheet went to the printer.
bool printSheetWithDialog(QWidget* owner, const SheetTexts& texts, const QString& horizontalText,
                          const QString& verticalText, const PrintDialogStep& showDialog = {});

} // namespace zelk
