#include "print/PrinterSheet.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>

// Tells the printable area a printer gives the sheet's portrait JIS B5 paper. The print library
// can wait a minute on a print server that has stopped answering, so the program asks in this
// process of its own, which it can end: its windows never wait. The queue's name comes on
// standard input (a name may begin with a dash); the answer is one line, the left, top, right
// and bottom margins in millimetres and the printer's own name for the paper ("-" for none).
// Exits with 1 when the print system does not know the queue.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QString name = QString::fromUtf8(input.readAll()).trimmed();
    if (name.isEmpty())
        return 2;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (!printer.isValid() || printer.printerName() != name)
        return 1;
    const QMarginsF margins = zelk::setUpPrinterPage(printer);
    const QPageSize paper = printer.pageLayout().pageSize();
    const QString key =
        paper.id() == QPageSize::JisB5 && !paper.key().isEmpty() ? paper.key() : QStringLiteral("-");
    // QString::number is the C locale's, whatever the learner's locale writes as a decimal point.
    const QString line =
        QStringList{QString::number(margins.left(), 'f', 4), QString::number(margins.top(), 'f', 4),
                    QString::number(margins.right(), 'f', 4), QString::number(margins.bottom(), 'f', 4), key}
            .join(QLatin1Char(' '));
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    return 0;
}
