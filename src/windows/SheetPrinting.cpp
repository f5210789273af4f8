#include "windows/SheetPrinting.h"

#include "print/PrinterSheet.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace zelk {

bool printSheetWithDialog(QWidget* owner, const SheetTexts& texts, const QString& horizontalText,
                          const QString& verticalText, const PrintDialogStep& showDialog) {
    QPrinter printer(QPrinter::HighResolution);
    // The dialog opens on the paper that the sheet prints on.
    printer.setPageSize(QPageSize(QPageSize::JisB5));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("zelk"));

    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Print to file (PDF) stays: it is the printer of users who have none.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);

    const bool accepted = showDialog ? showDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    return printSheetOn(printer, texts, horizontalText, verticalText);
}

} // namespace zelk
