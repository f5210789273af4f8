#pragma once

#include "print/SheetTexts.h"

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QProcess;
class QTemporaryFile;
class QTimer;
class QWidget;

namespace zelk {

class PrintServerQuery;

// Shows the print dialog and tells whether the user chose to print. Empty, the dialog runs
// modally with QPrintDialog::exec(), the one nested loop the program has. Tests pass their own,
// which picks a destination and accepts without a dialog on screen.
using PrintDialogStep = std::function<bool(QPrintDialog& dialog)>;

// How a print meets the user and the print server. Tests replace the steps and shorten the limits.
struct PrintSteps {
    PrintDialogStep dialog;
    // Asks where to save the sheet as PDF when the print server does not answer; an empty path
    // gives the print up. Empty, a file dialog asks.
    std::function<QString(QWidget* owner)> pdfPath;
    // How long the print server may take to answer before the dialog opens, and to take a job.
    int serverLimitMs = 3000;
    int jobLimitMs = 30000;
};

// The texts of the messages a print may end with.
QString printServerSilentText();
QString printRefusedText(const QString& printer, const QString& reason);
QString printServerLostText(const QString& printer);

// One print as the main window runs it from Command4 and insatsume: a short question to the
// print server, the print dialog (CommonDialog1), then the sheet of the twenty card texts on the
// chosen printer in the chosen number of copies. horizontalText and verticalText are the texts of
// Text24 and Text25.
//
// Nothing here makes the window wait on the print server. The dialog opens only once the server
// has answered (or is plainly not there); a server that stays silent gets a message that offers
// to save the sheet as PDF instead. A printer's job is drawn into a PDF of the printer's paper
// and printable area and handed to the print system's `lp`, which runs as a child process: a job
// the server refuses, or a server that stops answering, ends with a message naming the printer.
// The dialog's own PDF destination draws the same page as `zelkora-cards sheet`.
// Cancelling prints nothing. The object deletes itself after finished().
class SheetPrint : public QObject {
    Q_OBJECT
public:
    SheetPrint(QWidget* owner, const SheetTexts& texts, const QString& horizontalText,
               const QString& verticalText, PrintSteps steps);
    ~SheetPrint() override;

    void start();

signals:
    // The print server named its default printer (empty for none) on the way.
    void defaultPrinterKnown(const QString& name);
    // The print ended; printed is true when a sheet went to the printer or the PDF file.
    void finished(bool printed);

private:
    void serverKnown();
    void openDialog();
    void saveAsPdf();
    void handOver();
    void jobEnded();
    void end(bool printed);
    void fail(const QString& message);

    QPointer<QWidget> m_owner;
    SheetTexts m_texts;
    QString m_horizontal;
    QString m_vertical;
    PrintSteps m_steps;
    PrintServerQuery* m_query = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QTemporaryFile> m_job;
    QProcess* m_lp = nullptr;
    QTimer* m_jobTimer = nullptr;
    QString m_printerName;
    bool m_ended = false;
};

} // namespace zelk
