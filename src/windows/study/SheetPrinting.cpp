#include "windows/study/SheetPrinting.h"

#include "core/FileWriting.h"
#include "print/DefaultPrinter.h"
#include "print/PrintSheet.h"
#include "print/PrinterSheet.h"
#include "print/PrinterSurface.h"
#include "windows/common/MessagePort.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

namespace zelk {

namespace {

QString askPdfPath(QWidget* owner) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("PDF ファイルに保存"),
                                        QDir::home().filePath(QStringLiteral("zelk.pdf")),
                                        QStringLiteral("PDF (*.pdf)"));
}

// The sheet as a PDF of portrait JIS B5 pages whose printable area lies the margins inside the
// paper, one page per copy; empty when it cannot be drawn. Made in memory, so that only the one
// safe writer puts it on the disk.
QByteArray sheetPdf(const QMarginsF& margins, const SheetTexts& texts, const QString& horizontalText,
                    const QString& verticalText, int copies) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("zelk"));
        writer.setCreator(QStringLiteral("Zelkora"));
        setUpSheetPage(writer, margins);
        PrinterSurface surface(writer);
        if (!printsheet(surface, texts, horizontalText, verticalText, copies))
            return QByteArray();
    }
    pdf.close();
    return pdf.data();
}

// Writes the sheet to a PDF file the learner chose: a file of that name, never through somebody
// else's link.
bool saveSheetPdf(const QString& path, const QMarginsF& margins, const SheetTexts& texts,
                  const QString& horizontalText, const QString& verticalText, int copies) {
    const QByteArray pdf = sheetPdf(margins, texts, horizontalText, verticalText, copies);
    return !pdf.isEmpty() &&
           saveFile(path, pdf, SaveRules{.replaceExisting = true, .writeThroughOwnLink = true}).ok();
}

// What lp said of a job it could not hand over, without its own name in front.
QString reasonOf(const QByteArray& errors) {
    QString reason = QString::fromLocal8Bit(errors).trimmed();
    if (reason.startsWith(QStringLiteral("lp:")))
        reason = reason.mid(3).trimmed();
    return reason.isEmpty() ? QStringLiteral("印刷サーバーが印刷を受け付けませんでした。") : reason;
}

} // namespace

QString printServerSilentText() {
    return QStringLiteral("印刷サーバーが応答しません。\nPDF ファイルに保存しますか？");
}

QString printRefusedText(const QString& printer, const QString& reason) {
    return QStringLiteral("プリンタ「%1」に印刷できませんでした。\n%2").arg(printer, reason);
}

QString printServerLostText(const QString& printer) {
    return QStringLiteral("印刷サーバーが応答しなくなったため、プリンタ「%1」に印刷できませんでした。")
        .arg(printer);
}

SheetPrint::SheetPrint(QWidget* owner, const SheetTexts& texts, const QString& horizontalText,
                       const QString& verticalText, PrintSteps steps)
    : m_owner(owner), m_texts(texts), m_horizontal(horizontalText), m_vertical(verticalText),
      m_steps(std::move(steps)) {}

SheetPrint::~SheetPrint() {
    if (m_lp && m_lp->state() != QProcess::NotRunning) {
        m_lp->disconnect(this);
        m_lp->kill();
        m_lp->waitForFinished(1000);
    }
}

void SheetPrint::start() {
    // The print dialog asks the server for its printers and waits as long as it takes: it opens
    // only after the server has shown, within a short time, that it answers.
    m_query = new PrintServerQuery(this);
    m_query->setTimeLimit(m_steps.serverLimitMs);
    connect(m_query, &PrintServerQuery::finished, this, &SheetPrint::serverKnown);
    m_query->start();
}

void SheetPrint::serverKnown() {
    switch (m_query->outcome()) {
    case PrintServerQuery::Outcome::Answered:
        emit defaultPrinterKnown(m_query->defaultName());
        openDialog();
        return;
    case PrintServerQuery::Outcome::Silent:
        saveAsPdf();
        return;
    default:
        // No server, or no client to ask it with: the dialog finds no printer at once and still
        // offers its PDF destination.
        openDialog();
        return;
    }
}

void SheetPrint::saveAsPdf() {
    if (!m_owner) {
        end(false);
        return;
    }
    MessageRequest request;
    request.text = printServerSilentText();
    request.buttons = MessageRequest::Buttons::YesNo;
    request.questionIcon = true;
    if (messagePort().show(m_owner, request) != AnswerYes) {
        end(false);
        return;
    }
    const QString path = m_steps.pdfPath ? m_steps.pdfPath(m_owner) : askPdfPath(m_owner);
    if (path.isEmpty()) {
        end(false);
        return;
    }
    // A PDF writer, not a printer: a printer would ask the silent server for its default first.
    const double base = sheet::BaseOffset;
    end(saveSheetPdf(path, QMarginsF(base, base, base, base), m_texts, m_horizontal, m_vertical, 1));
}

void SheetPrint::openDialog() {
    if (!m_owner) {
        end(false);
        return;
    }
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog opens on the paper that the sheet prints on.
    m_printer->setPageSize(QPageSize(QPageSize::JisB5));
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setDocName(QStringLiteral("zelk"));

    bool accepted = false;
    {
        QPrintDialog dialog(m_printer.get(), m_owner);
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        // Print to file (PDF) stays: it is the printer of users who have none.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // The sheet's paper, orientation and margins are its own, whatever a printer's
        // properties would say: the button that offers to change them goes.
        if (auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties")))
            properties->hide();
        accepted = m_steps.dialog ? m_steps.dialog(dialog) : dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) {
        end(false);
        return;
    }
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // The dialog's PDF destination gets the companion's page: every mark at the same place.
        const double base = sheet::BaseOffset;
        end(saveSheetPdf(m_printer->outputFileName(), QMarginsF(base, base, base, base), m_texts,
                         m_horizontal, m_vertical, m_printer->copyCount()));
        return;
    }
    handOver();
}

void SheetPrint::handOver() {
    m_printerName = m_printer->printerName();
    const QMarginsF margins = setUpPrinterPage(*m_printer);
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        // Without the client the print library hands the job over itself, and waits for it.
        end(printSheetOn(*m_printer, m_texts, m_horizontal, m_vertical));
        return;
    }

    m_job = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("zelk-XXXXXX.pdf")));
    if (!m_job->open()) {
        end(false);
        return;
    }
    // Written through the temporary file's own descriptor, then closed for lp to read.
    const QByteArray pdf = sheetPdf(margins, m_texts, m_horizontal, m_vertical, m_printer->copyCount());
    if (pdf.isEmpty() || m_job->write(pdf) != pdf.size() || !m_job->flush()) {
        end(false);
        return;
    }
    m_job->close();

    // The paper by the printer's own name for it where it has JIS B5, else by its standard name.
    const QPageSize paper = m_printer->pageLayout().pageSize();
    const QString media = paper.id() == QPageSize::JisB5 && !paper.key().isEmpty()
                              ? paper.key()
                              : QStringLiteral("jis_b5_182x257mm");
    QStringList arguments{QStringLiteral("-d"), m_printerName, QStringLiteral("-t"), m_printer->docName()};
    // The copies are pages of the file already. A queue's own defaults must not scale the sheet,
    // turn it or put several pages on one.
    for (const QString& option : {QStringLiteral("media=") + media, QStringLiteral("orientation-requested=3"),
                                  QStringLiteral("print-scaling=none"), QStringLiteral("fit-to-page=false"),
                                  QStringLiteral("number-up=1")})
        arguments << QStringLiteral("-o") << option;
    arguments << QStringLiteral("--") << m_job->fileName();

    m_lp = new QProcess(this);
    m_lp->setStandardInputFile(QProcess::nullDevice());
    m_jobTimer = new QTimer(this);
    m_jobTimer->setSingleShot(true);
    connect(m_jobTimer, &QTimer::timeout, this, [this] {
        m_lp->disconnect(this);
        m_lp->kill();
        fail(printServerLostText(m_printerName));
    });
    connect(m_lp, &QProcess::finished, this, &SheetPrint::jobEnded);
    connect(m_lp, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(printRefusedText(m_printerName, m_lp->errorString()));
    });
    m_jobTimer->start(m_steps.jobLimitMs);
    m_lp->start(lp, arguments);
}

void SheetPrint::jobEnded() {
    m_jobTimer->stop();
    if (m_lp->exitStatus() == QProcess::NormalExit && m_lp->exitCode() == 0) {
        // Taken: a stopped queue keeps the job and prints it once it is started again; the
        // print system's own status tells that, and the sheet is not lost.
        end(true);
        return;
    }
    fail(printRefusedText(m_printerName, reasonOf(m_lp->readAllStandardError())));
}

void SheetPrint::fail(const QString& message) {
    if (m_ended)
        return;
    // Said even when the window has gone meanwhile: the sheet did not print.
    showFailure(m_owner, message);
    end(false);
}

void SheetPrint::end(bool printed) {
    if (m_ended)
        return;
    m_ended = true;
    if (m_jobTimer)
        m_jobTimer->stop();
    emit finished(printed);
    deleteLater();
}

} // namespace zelk
