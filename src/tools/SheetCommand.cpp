#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "print/PageSheetTexts.h"
#include "print/PrinterSheet.h"
#include "tools/Commands.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPrinter>
#include <QTextStream>
#include <memory>
#include <vector>

namespace {

constexpr int AdjustmentLimit = 10; // the print-position scroll bars run from -10 to 10 mm
constexpr int CopiesLimit = 999;

const char* const Help =
    "使い方: zelkora-cards sheet FILE -o OUT.pdf [オプション]\n"
    "\n"
    "データファイル FILE の 1 ページ目の問題と答えを、プログラムで印刷したときと\n"
    "同じ印刷シート（B5 縦、カード 10 枚分、穴の印と点線の切り取り線付き）として\n"
    "PDF に書き出します。データファイルは Shift_JIS（コードページ 932）で読みます。\n"
    "\n"
    "オプション:\n"
    "  -o, --output OUT.pdf  書き出す PDF ファイル（必須）\n"
    "  --horizontal N        印刷位置（横方向）の調整、-10 から 10 mm（右が正、既定 0）\n"
    "  --vertical N          印刷位置（縦方向）の調整、-10 から 10 mm（下が正、既定 0）\n"
    "  --copies N            部数、1 から 999（既定 1）\n"
    "  -h, --help            この説明を表示します\n"
    "\n"
    "終了コード: 0 成功、1 PDF を書き出せなかった、2 指定の誤りまたはファイルを読めない\n";

void tell(const QString& message) {
    QTextStream(stderr) << message << QLatin1Char('\n');
}

int usageError(const QString& message) {
    tell(message + QStringLiteral("\n詳しくは zelkora-cards sheet --help を参照してください。"));
    return 2;
}

// A whole number from first to last, or nothing.
std::optional<int> readWholeNumber(const QString& text, int first, int last) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < first || value > last)
        return std::nullopt;
    return value;
}

} // namespace

int runSheet(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("OUT.pdf"));
    const QCommandLineOption horizontal(QStringLiteral("horizontal"), QString(), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption vertical(QStringLiteral("vertical"), QString(), QStringLiteral("N"),
                                      QStringLiteral("0"));
    const QCommandLineOption copies(QStringLiteral("copies"), QString(), QStringLiteral("N"),
                                    QStringLiteral("1"));
    parser.addOptions({help, output, horizontal, vertical, copies});
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            return usageError(QStringLiteral("不明なオプションです: %1%2")
                                  .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        return usageError(QStringLiteral("オプションの指定が正しくありません（%1）").arg(parser.errorText()));
    }
    if (parser.isSet(help)) {
        QTextStream(stdout) << QString::fromUtf8(Help);
        return 0;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(QStringLiteral("データファイルを 1 つ指定してください。"));
    const QString outputPath = parser.value(output);
    if (outputPath.isEmpty())
        return usageError(QStringLiteral("書き出す PDF ファイルを -o で指定してください。"));
    const std::optional<int> h = readWholeNumber(parser.value(horizontal), -AdjustmentLimit, AdjustmentLimit);
    if (!h)
        return usageError(QStringLiteral("--horizontal には -10 から 10 までの整数を指定してください: %1")
                              .arg(parser.value(horizontal)));
    const std::optional<int> v = readWholeNumber(parser.value(vertical), -AdjustmentLimit, AdjustmentLimit);
    if (!v)
        return usageError(QStringLiteral("--vertical には -10 から 10 までの整数を指定してください: %1")
                              .arg(parser.value(vertical)));
    const std::optional<int> count = readWholeNumber(parser.value(copies), 1, CopiesLimit);
    if (!count)
        return usageError(QStringLiteral("--copies には 1 から 999 までの整数を指定してください: %1")
                              .arg(parser.value(copies)));

    const zelk::FileBytes data = zelk::readFileBytes(files.first());
    if (!data.ok()) {
        tell(QStringLiteral("データファイルを読み込めません: %1（%2）").arg(files.first(), data.error));
        return 2;
    }
    // Page 1 as a load shows it on the cards; a file too short for it leaves the rest empty.
    zelk::PageTable table;
    zelk::TextCursor cursor(data.bytes);
    zelk::readPages(cursor, table);
    const zelk::SheetTexts texts = zelk::sheetTextsOf(table.page(1));

    zelk::installSheetFontSubstitution();

    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, outputPath);
    printer.setCopyCount(*count);
    // The adjustment reaches the sheet as the adjustment boxes show it.
    if (!zelk::printSheetOn(printer, texts, QString::number(*h), QString::number(*v))) {
        tell(QStringLiteral("PDF を書き出せません: %1").arg(outputPath));
        return 1;
    }
    return 0;
}
