#pragma once

#include "print/SheetTexts.h"

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProcess;
class QTemporaryFile;
class QTimer;
class QWidget;

namespace zelk {

class PrintDialog;
class PrintServerQuery;

// Answers the print dialog and tells whether the user chose to print. Empty, the dialog opens
// window-modal over the main window and the print goes on when it closes. Tests pass their own,
// which chooses in the dialog and accepts without showing it.
using PrintDialogStep = std::function<bool(PrintDialog& dialog)>;

// How a print meets the user and the print server. Tests replace the steps and shorten the limits.
struct PrintSteps {
    PrintDialogStep dialog;
    // Asks where to save the sheet as PDF when the print server does not answer; an empty path
    // gives the print up. Empty, a file dialog asks.
    std::function<QString(QWidget* owner)> pdfPath;
    // How long the print server may take to answer before the dialog opens, to tell the chosen
    // printer's printable area, and to take a job.
    int serverLimitMs = 3000;
    int printerLimitMs = 6000;
    int jobLimitMs = 30000;
    // The job's title in the print system.
    QString jobName = QStringLiteral("zelk");
    // The program that tells a printer's printable area; empty, the one beside the program.
    QString areaHelper;
};

// The texts of the messages a print may end with.
QString printServerSilentText();
QString printRefusedText(const QString& printer, const QString& reason);
QString printServerLostText(const QString& printer);
QString printCancelledAtExitText(const QString& printer);

// The server's reason from what `lp` wrote to its standard error: without the program's name in
// front, as `lp` writes it (its path when started by one).
QString lpReason(const QByteArray& errors, const QString& program);

// One print as the main window runs it from Command4 and insatsume: a short question to the
// print server, the print dialog (CommonDialog1), then the sheet of the twenty card texts on the
// chosen printer or PDF file in the chosen number of copies. horizontalText and verticalText are
// the texts of Text24 and Text25.
//
// Nothing here makes the window wait on the print server: every question to it runs as a child
// process with a time limit. The dialog opens once the server has named its printers (or is
// plainly not there); a server that stays silent, then or while it tells the chosen printer's
// printable area, gets a message that offers to save the sheet as PDF instead. A printer's job is
// drawn into a PDF of the printer's paper and printable area and handed to the print system's
// `lp`: a job the server refuses, or a server that stops answering, ends with a message naming
// the printer. The PDF file gets the same page as `zelkora-cards sheet`. Cancelling prints
// nothing.
//
// The application owns every print, not the window: a job goes on while the learner switches
// windows. The print deletes itself after finished(); deleting it earlier ends its processes and
// removes its temporary file.
class SheetPrint : public QObject {
    Q_OBJECT
public:
    SheetPrint(QWidget* owner, const SheetTexts& texts, const QString& horizontalText,
               const QString& verticalText, PrintSteps steps);
    ~SheetPrint() override;

    void start();
    // Whether the job is on its way to the print server now.
    bool handingOver() const;

    // Ends every print still on its way, as the program ends, and tells the learner, over owner,
    // of a job that had not yet reached the print server.
    static void endAll(QWidget* owner);

signals:
    // The print server named its default printer (empty for none) on the way.
    void defaultPrinterKnown(const QString& name);
    // The print ended; printed is true when a sheet went to the printer or the PDF file.
    void finished(bool printed);

private:
    void serverKnown();
    void openDialog(const QStringList& printers, const QString& defaultPrinter);
    void dialogClosed(bool accepted);
    void askPrintableArea();
    void areaKnown();
    void saveAsPdf();
    void handOver(const QMarginsF& margins, const QString& paperKey);
    void jobEnded();
    void end(bool printed);
    void fail(const QString& message);
    void stopProcess(QProcess*& process);

    QPointer<QWidget> m_owner;
    SheetTexts m_texts;
    QString m_horizontal;
    QString m_vertical;
    PrintSteps m_steps;
    PrintServerQuery* m_query = nullptr;
    QPointer<PrintDialog> m_dialog;
    QProcess* m_area = nullptr;
    QProcess* m_lp = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<QTemporaryFile> m_job;
    QString m_printerName;
    int m_copies = 1;
    bool m_ended = false;
};

} // namespace zelk
