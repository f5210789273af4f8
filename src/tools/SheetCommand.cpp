/*
 * Runs the "sheet" command. It parses and range-checks the options, refuses an unsuitable output
 * path, then for each data file in order reads its bytes, reads page 1 of its pages and draws it
 * as one print sheet. The drawing goes into a PDF held in a QBuffer, and the file is saved only
 * after every sheet has finished. Exit code 1 covers every output-side failure, including refusals
 * and drawing failures, and 2 an unreadable data file, as the help text promises.
 */
#include "core/FileWriting.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "print/PageSheetTexts.h"
#include "print/PrintSheet.h"
#include "print/PrinterSheet.h"
#include "print/PrinterSurface.h"
#include "print/SheetSequence.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/OutputSet.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QTextStream>
#include <filesystem>
#include <optional>

namespace {

// Bounds both --horizontal and --vertical symmetrically; the help text and the error messages
// repeat -10 and 10, so they must change together with this value.
constexpr int AdjustmentLimit = 10; // the print-position scroll bars run from -10 to 10 mm
// The help text and the --copies message repeat 999.
constexpr int CopiesLimit = 999;

const char* const Help =
    "使い方: zelkora-cards sheet FILE... -o OUT.pdf [オプション]\n"
    "\n"
    "データファイル FILE の 1 ページ目の問題と答えを、プログラムで印刷したときと\n"
    "同じ印刷シート（B5 縦、カード 10 枚分、穴の印と点線の切り取り線付き）として\n"
    "PDF に書き出します。ファイルをいくつか指定すると、1 ファイルにつき 1 枚のシートを\n"
    "指定の順に 1 つの PDF にまとめます。\n"
    "データファイルは Shift_JIS（コードページ 932）でも UTF-8 でも読めます。文字コードは\n"
    "ファイルごとに中身から判断します。改行は CR LF、LF、CR のどれでもかまいません。\n"
    "読めるのは 64 MB までの通常のファイルです。\n"
    "\n"
    "PDF はすべて作り終えてから書き出します。書き出しに失敗したときは、同じ名前の\n"
    "ファイルがあってもそのまま残ります。データファイルと同じ名前には書き出しません。\n"
    "\n"
    "オプション:\n"
    "  -o, --output OUT.pdf  書き出す PDF ファイル（必須）\n"
    "  --horizontal N        印刷位置（横方向）の調整、-10 から 10 mm（右が正、既定 0）\n"
    "  --vertical N          印刷位置（縦方向）の調整、-10 から 10 mm（下が正、既定 0）\n"
    "  --copies N            各シートの部数、1 から 999（既定 1）\n"
    "  -h, --help            この説明を表示します\n"
    "  -v, --version         バージョンを表示します\n"
    "\n"
    "終了コード: 0 成功、1 PDF を書き出せなかった、2 指定の誤りまたはファイルを読めない\n";

// Each message goes to standard error on a line of its own.
void tell(const QString& message) {
    QTextStream(stderr) << message << QLatin1Char('\n');
}

// Names the output path and the reason, and returns exit code 1 for any failure on the output
// side.
int writeFailure(const zelk::FileName& outputPath, const QString& reason) {
    tell(QStringLiteral("PDF を書き出せません: %1（%2）").arg(outputPath.text(), reason));
    return 1;
}

// Why the PDF may not go to `outputPath`, or nothing: a device, a pipe or a folder there would
// swallow the sheet or block, a link would carry it somewhere else, and a data file there would be
// lost.
QString refusalOfOutput(const zelk::FileName& outputPath, const QList<zelk::FileName>& files) {
    // The output target's own refusal comes first; after that, a non-empty text from
    // sameFileAsInput refuses a path that is one of the data files.
    if (const zelk::Result target = zelk::outputTargetRefusal(outputPath); !target)
        return target.message();
    return zelk::sameFileAsInput(outputPath, files);
}

// A whole number from first to last, or nothing.
std::optional<int> readWholeNumber(const QString& text, int first, int last) {
    // The text is trimmed first, so " 5 " is accepted, while "1.5" or an empty text fails toInt.
    // Both ends are inclusive: "-11" against -10 to 10 gives nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < first || value > last)
        return std::nullopt;
    return value;
}

} // namespace

int runSheet(const QStringList& arguments) {
    zelk::CommandLine commandLine(QStringLiteral("sheet"), Help);
    // No default value, so a missing -o reads as empty and is reported below.
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("OUT.pdf"));
    // With the defaults "0" here and "1" for copies, an absent option still reads as a valid
    // number.
    const QCommandLineOption horizontal(QStringLiteral("horizontal"), QString(), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption vertical(QStringLiteral("vertical"), QString(), QStringLiteral("N"),
                                      QStringLiteral("0"));
    const QCommandLineOption copies(QStringLiteral("copies"), QString(), QStringLiteral("N"),
                                    QStringLiteral("1"));
    commandLine.addOptions({output, horizontal, vertical, copies});
    // A value means parsing has already ended the command (help, version or a usage error) with
    // that exit code.
    if (const std::optional<int> answered = commandLine.parse(arguments))
        return *answered;

    const QStringList files = commandLine.positionalArguments();
    if (files.isEmpty())
        return commandLine.usageError(QStringLiteral("データファイルを指定してください"));
    const zelk::FileName outputPath = commandLine.fileValue(output);
    if (outputPath.isEmpty())
        return commandLine.usageError(QStringLiteral("書き出す PDF ファイルを -o で指定してください"));
    const std::optional<int> h =
        readWholeNumber(commandLine.value(horizontal), -AdjustmentLimit, AdjustmentLimit);
    if (!h)
        return commandLine.usageError(
            QStringLiteral("--horizontal には -10 から 10 までの整数を指定してください: %1")
                .arg(commandLine.value(horizontal)));
    const std::optional<int> v =
        readWholeNumber(commandLine.value(vertical), -AdjustmentLimit, AdjustmentLimit);
    if (!v)
        return commandLine.usageError(
            QStringLiteral("--vertical には -10 から 10 までの整数を指定してください: %1")
                .arg(commandLine.value(vertical)));
    const std::optional<int> count = readWholeNumber(commandLine.value(copies), 1, CopiesLimit);
    if (!count)
        return commandLine.usageError(
            QStringLiteral("--copies には 1 から 999 までの整数を指定してください: %1")
                .arg(commandLine.value(copies)));

    // fileOperands runs parallel to `files`: both are indexed by the same i below, with `files`
    // used for the messages.
    const QList<zelk::FileName> operands = commandLine.fileOperands();
    // Checked before any file is read or anything is drawn.
    if (const QString refusal = refusalOfOutput(outputPath, operands); !refusal.isEmpty())
        return writeFailure(outputPath, refusal);

    zelk::installSheetFontSubstitution();

    // The whole PDF is made in memory first: only a finished one goes to the disk.
    QBuffer pdf;
    // The writer draws into this buffer, not the output file.
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setTitle(QStringLiteral("zelk"));
    writer.setCreator(QStringLiteral("zelkora-cards"));
    zelk::setUpPdfPage(writer);
    zelk::PrinterSurface surface(writer);
    zelk::SheetSequence sheets(surface);
    // Sheets follow the order of the files on the command line.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files.at(i);
        const zelk::FileBytes data = zelk::readFileBytes(operands.at(i));
        if (!data.ok()) {
            // Ends the sheet sequence unfinished before leaving with 2.
            sheets.abortJob();
            tell(QStringLiteral("データファイルを読み込めません: %1（%2）").arg(file, data.error));
            return 2;
        }
        // Page 1 as a load shows it on the cards; a file too short for it leaves the rest empty.
        zelk::PageTable table;
        zelk::TextCursor cursor(data.bytes);
        zelk::readPages(cursor, table);
        // The adjustment reaches the sheet as the adjustment boxes show it.
        if (!zelk::printsheet(sheets, zelk::sheetTextsOf(table.page(1)), QString::number(*h),
                              QString::number(*v), *count))
            return writeFailure(outputPath, QStringLiteral("%1 のシートを描けませんでした").arg(file));
    }
    // The PDF is complete only after finish.
    if (!sheets.finish())
        return writeFailure(outputPath, QStringLiteral("PDF を作れませんでした"));
    // Closed before its data is saved.
    pdf.close();
    if (const zelk::Result saved = zelk::saveFile(outputPath, pdf.data(), zelk::SaveRules{}); !saved)
        return writeFailure(outputPath, saved.message());
    return 0;
}
