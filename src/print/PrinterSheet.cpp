/*
 * Prepares Qt print devices for the portrait B5 card sheet and runs a QPrinter job through
 * printsheet on a PrinterSurface. PDF pages get margins of sheet::BaseOffset on every side; a
 * printer gets its own minimum margins, which are returned to the caller.
 */
#include "print/PrinterSheet.h"

#include "print/PrintSheet.h"
#include "print/PrinterSurface.h"

#include <QFont>
#include <QPrinter>

namespace zelk {

// Registers IPAMincho as the substitute for the sheet's font family, for every QFont in the
// process.
void installSheetFontSubstitution() {
    QFont::insertSubstitution(sheet::fontFamily(), QStringLiteral("IPAMincho"));
}

bool printSheetOn(QPrinter& printer, const SheetTexts& texts, const QString& horizontalText,
                  const QString& verticalText) {
    // A document name that is already set is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(QStringLiteral("zelk"));
    PrinterSurface surface(printer);
    return printsheet(surface, texts, horizontalText, verticalText, printer.copyCount());
}

void setUpSheetPage(QPagedPaintDevice& device, const QMarginsF& margins) {
    device.setPageSize(QPageSize(QPageSize::JisB5));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(margins, QPageLayout::Millimeter);
}

void setUpPdfPage(QPagedPaintDevice& device) {
    setUpSheetPage(device,
                   QMarginsF(sheet::BaseOffset, sheet::BaseOffset, sheet::BaseOffset, sheet::BaseOffset));
}

QMarginsF setUpPrinterPage(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::JisB5));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    // Read in millimetres after the size and orientation are set, since the minimum margins depend
    // on both.
    const QMarginsF minimum = layout.minimumMargins();
    printer.setPageMargins(minimum, QPageLayout::Millimeter);
    return minimum;
}

void setUpPdfPrinter(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPdfPage(printer);
}

} // namespace zelk
