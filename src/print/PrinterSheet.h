#pragma once

#include "print/SheetTexts.h"

#include <QMarginsF>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace zelk {

// Makes the installed face stand in for the sheet's font name. The program does this at
// start-up; a tool that prints without the windows calls it itself.
void installSheetFontSubstitution();

// Prints the sheet on a printer that is already chosen (by the print dialog, or as a PDF file),
// in the printer's copy count. Returns false, quietly, when the print failed or was not made.
bool printSheetOn(QPrinter& printer, const SheetTexts& texts, const QString& horizontalText,
                  const QString& verticalText);

// Sets a device to portrait JIS B5 pages whose printable area lies the margins (mm) inside the
// paper: device positions count from that corner.
void setUpSheetPage(QPagedPaintDevice& device, const QMarginsF& margins);

// Sets a PDF device to JIS B5 pages whose printable area starts 2.5 mm inside the paper, so that
// every mark of an unadjusted sheet lands at its sheet position.
void setUpPdfPage(QPagedPaintDevice& device);

// The printer's own printable area on portrait JIS B5 paper, as the smallest margins (mm) it
// allows; the printer is left set to that paper with those margins. Without these the sheet
// would land wherever the page margins of the moment put it.
QMarginsF setUpPrinterPage(QPrinter& printer);

// Makes the printer write a PDF file of such pages.
void setUpPdfPrinter(QPrinter& printer, const QString& path);

} // namespace zelk
