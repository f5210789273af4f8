#include "windows/study/SheetPrinting.h"

#include "core/FileWriting.h"
#include "print/DefaultPrinter.h"
#include "print/PrintSheet.h"
#include "print/PrinterSheet.h"
#include "print/PrinterSurface.h"
#include "windows/common/MessagePort.h"
#include "windows/study/PrintDialog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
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

// Where the helper that tells a printer's printable area lies: beside the program in the build,
// in the program's libexec folder once installed.
QString areaHelperPath() {
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString& path :
         {dir.filePath(QStringLiteral("zelkora-printable-area")),
          dir.filePath(QStringLiteral(ZELK_HELPERS_FROM_BIN "/zelkora-printable-area"))}) {
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// The companion's printable area, 2.5 mm inside the paper: an unadjusted mark lands at its sheet
// position. The PDF file has it, and a printer whose own area could not be asked.
QMarginsF baseMargins() {
    const double base = sheet::BaseOffset;
    return QMarginsF(base, base, base, base);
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

QString printCancelledAtExitText(const QString& printer) {
    return QStringLiteral("終了したため、プリンタ「%1」への印刷を取り消しました。").arg(printer);
}

QString lpReason(const QByteArray& errors, const QString& program) {
    QString reason = QString::fromLocal8Bit(errors).trimmed();
    for (const QString& name : {program, QFileInfo(program).fileName(), QStringLiteral("lp")}) {
        const QString lead = name + QLatin1Char(':');
        if (!name.isEmpty() && reason.startsWith(lead)) {
            reason = reason.mid(lead.size()).trimmed();
            break;
        }
    }
    return reason.isEmpty() ? QStringLiteral("印刷サーバーが印刷を受け付けませんでした。") : reason;
}

SheetPrint::SheetPrint(QWidget* owner, const SheetTexts& texts, const QString& horizontalText,
                       const QString& verticalText, PrintSteps steps)
    : QObject(QCoreApplication::instance()), m_owner(owner), m_texts(texts), m_horizontal(horizontalText),
      m_vertical(verticalText), m_steps(std::move(steps)) {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
}

SheetPrint::~SheetPrint() {
    stopProcess(m_area);
    stopProcess(m_lp);
    if (m_dialog) {
        m_dialog->disconnect(this);
        delete m_dialog;
    }
    // The job's temporary file goes with m_job.
}

void SheetPrint::stopProcess(QProcess*& process) {
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // SIGKILL: lp and the helper end at once, even while they wait on the server.
        process->kill();
        process->waitForFinished(1000);
    }
    process->deleteLater();
    process = nullptr;
}

bool SheetPrint::handingOver() const {
    return m_lp && m_lp->state() != QProcess::NotRunning;
}

void SheetPrint::endAll(QWidget* owner) {
    QStringList cut;
    const QList<SheetPrint*> prints =
        QCoreApplication::instance()->findChildren<SheetPrint*>(Qt::FindDirectChildrenOnly);
    for (SheetPrint* print : prints) {
        if (!print->m_ended && print->handingOver())
            cut << print->m_printerName;
        print->m_ended = true;
        delete print;
    }
    for (const QString& printer : cut)
        showFailure(owner, printCancelledAtExitText(printer));
}

void SheetPrint::start() {
    // The dialog lists the server's printers: it opens only after the server has shown, within a
    // short time, that it answers, and has named them.
    m_query = new PrintServerQuery(this);
    m_query->setTimeLimit(m_steps.serverLimitMs);
    connect(m_query, &PrintServerQuery::finished, this, &SheetPrint::serverKnown);
    m_query->start();
}

void SheetPrint::serverKnown() {
    switch (m_query->outcome()) {
    case PrintServerQuery::Outcome::Answered:
        emit defaultPrinterKnown(m_query->defaultName());
        openDialog(m_query->printers(), m_query->defaultName());
        return;
    case PrintServerQuery::Outcome::Silent:
        saveAsPdf();
        return;
    default:
        // No server, or no client to ask it with: the dialog offers the PDF file alone.
        openDialog({}, {});
        return;
    }
}

void SheetPrint::openDialog(const QStringList& printers, const QString& defaultPrinter) {
    if (!m_owner) {
        end(false);
        return;
    }
    m_dialog = new PrintDialog(printers, defaultPrinter, m_owner);
    if (m_steps.dialog) {
        dialogClosed(m_steps.dialog(*m_dialog));
        return;
    }
    connect(m_dialog, &QDialog::finished, this,
            [this](int result) { dialogClosed(result == QDialog::Accepted); });
    // The dialog goes with its window.
    connect(m_dialog, &QObject::destroyed, this, [this] { end(false); });
    m_dialog->open();
}

void SheetPrint::dialogClosed(bool accepted) {
    PrintDialog* dialog = m_dialog;
    dialog->disconnect(this);
    dialog->deleteLater();
    if (!accepted) {
        end(false);
        return;
    }
    m_copies = dialog->copies();
    if (dialog->toFile()) {
        // The PDF file gets the companion's page: every mark at the same place.
        end(saveSheetPdf(dialog->fileName(), baseMargins(), m_texts, m_horizontal, m_vertical, m_copies));
        return;
    }
    m_printerName = dialog->printer();
    askPrintableArea();
}

void SheetPrint::askPrintableArea() {
    const QString helper = m_steps.areaHelper.isEmpty() ? areaHelperPath() : m_steps.areaHelper;
    if (helper.isEmpty()) {
        handOver(baseMargins(), QString());
        return;
    }
    m_area = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper opens no window.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_area->setProcessEnvironment(environment);
    m_area->setStandardErrorFile(QProcess::nullDevice());
    connect(m_area, &QProcess::finished, this, &SheetPrint::areaKnown);
    connect(m_area, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            areaKnown();
    });
    connect(m_area, &QProcess::started, this, [this] {
        m_area->write(m_printerName.toUtf8());
        m_area->closeWriteChannel();
    });
    m_timer->disconnect(this);
    // A server that stops answering after it named its printers: the same offer as a silent one.
    connect(m_timer, &QTimer::timeout, this, [this] {
        stopProcess(m_area);
        saveAsPdf();
    });
    m_timer->start(m_steps.printerLimitMs);
    m_area->start(helper, {});
}

void SheetPrint::areaKnown() {
    m_timer->stop();
    QMarginsF margins = baseMargins();
    QString paperKey;
    if (m_area->exitStatus() == QProcess::NormalExit && m_area->exitCode() == 0) {
        const QList<QByteArray> words = m_area->readAllStandardOutput().simplified().split(' ');
        if (words.size() == 5) {
            margins =
                QMarginsF(words[0].toDouble(), words[1].toDouble(), words[2].toDouble(), words[3].toDouble());
            if (words[4] != "-")
                paperKey = QString::fromUtf8(words[4]);
        }
    }
    // A printer the helper could not ask about gets the companion's margins; a queue that has
    // gone is named by the server's refusal below.
    stopProcess(m_area);
    handOver(margins, paperKey);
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
    end(saveSheetPdf(path, baseMargins(), m_texts, m_horizontal, m_vertical, m_copies));
}

void SheetPrint::handOver(const QMarginsF& margins, const QString& paperKey) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        fail(printRefusedText(m_printerName, QStringLiteral("印刷システムのコマンド lp がありません。")));
        return;
    }
    m_job = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("zelk-XXXXXX.pdf")));
    if (!m_job->open()) {
        end(false);
        return;
    }
    // Written through the temporary file's own descriptor, then closed for lp to read.
    const QByteArray pdf = sheetPdf(margins, m_texts, m_horizontal, m_vertical, m_copies);
    if (pdf.isEmpty() || m_job->write(pdf) != pdf.size() || !m_job->flush()) {
        end(false);
        return;
    }
    m_job->close();

    // The paper by the printer's own name for it where it has JIS B5, else by its standard name.
    const QString media = paperKey.isEmpty() ? QStringLiteral("jis_b5_182x257mm") : paperKey;
    QStringList arguments{QStringLiteral("-d"), m_printerName, QStringLiteral("-t"), m_steps.jobName};
    // The copies are pages of the file already. A queue's own defaults must not scale the sheet,
    // turn it or put several pages on one.
    for (const QString& option : {QStringLiteral("media=") + media, QStringLiteral("orientation-requested=3"),
                                  QStringLiteral("print-scaling=none"), QStringLiteral("fit-to-page=false"),
                                  QStringLiteral("number-up=1")})
        arguments << QStringLiteral("-o") << option;
    arguments << QStringLiteral("--") << m_job->fileName();

    m_lp = new QProcess(this);
    m_lp->setStandardInputFile(QProcess::nullDevice());
    m_timer->disconnect(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        stopProcess(m_lp);
        fail(printServerLostText(m_printerName));
    });
    connect(m_lp, &QProcess::finished, this, &SheetPrint::jobEnded);
    connect(m_lp, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(printRefusedText(m_printerName, m_lp->errorString()));
    });
    m_timer->start(m_steps.jobLimitMs);
    m_lp->start(lp, arguments);
}

void SheetPrint::jobEnded() {
    m_timer->stop();
    const bool taken = m_lp->exitStatus() == QProcess::NormalExit && m_lp->exitCode() == 0;
    const QString reason = lpReason(m_lp->readAllStandardError(), m_lp->program());
    stopProcess(m_lp);
    if (taken) {
        // Taken: a stopped queue keeps the job and prints it once it is started again; the
        // print system's own status tells that, and the sheet is not lost.
        end(true);
        return;
    }
    fail(printRefusedText(m_printerName, reason));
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
    m_timer->stop();
    // The job's file is no longer needed once lp has read it or given up.
    m_job.reset();
    emit finished(printed);
    deleteLater();
}

} // namespace zelk
