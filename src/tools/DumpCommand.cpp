// zelkora-cards dump --json: the page table that a load of the file into a fresh window would hold.

#include "core/CardPage.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCodec.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

const char* const DumpHelp =
    "使い方: zelkora-cards dump --json FILE\n"
    "\n"
    "データファイルを新しいウィンドウに読み込んだときのページ表を JSON で出力します。\n"
    "{\"encoding\": 文字コード, \"pageCount\": ページ数, \"pages\": [[23 個のフィールド], ...]}\n"
    "encoding はファイルの中身から判断した文字コード (\"cp932\"、\"utf-8\"、\"utf-16le\"、\"utf-16be\" "
    "のどれか)、\n"
    "pageCount は読み始めたページの数 (最大 101)、pages は記憶されたページ (最大 100) です。\n"
    "途中で終わるページの読まれなかったフィールドは空の文字列です。文字は UTF-8 で出力します。\n"
    "読めるのは 64 MB までの通常のファイルです。\n"
    "\n"
    "オプション:\n"
    "  --json         JSON で出力します (必須)\n"
    "  -h, --help     このヘルプを表示します\n"
    "  -v, --version  バージョンを表示します\n"
    "\n"
    "終了コード: 0 出力した、2 ファイルを読み込めない、または使い方の誤り\n";

} // namespace

// Parses the command line, reads one data file, fills a new page table and prints it as JSON on
// the standard output.
int runDump(const QStringList& arguments) {
    using namespace zelk;
    QTextStream err(stderr);
    CommandLine commandLine(QStringLiteral("dump"), DumpHelp);
    const QCommandLineOption json(QStringLiteral("json"));
    commandLine.addOptions({json});
    // Help, version and a wrong command line are answered by CommandLine, and their status is
    // returned as is.
    if (const std::optional<int> answered = commandLine.parse(arguments))
        return *answered;
    // File operands keep the bytes the shell gave, so a name that is not UTF-8 still opens.
    const QList<FileName> files = commandLine.fileOperands();
    // Both --json and exactly one file are required. Anything else is a usage error with status 2.
    if (!commandLine.isSet(json) || files.size() != 1)
        return commandLine.usageError(QStringLiteral("--json とファイルを1つ指定してください"));

    const FileBytes read = readFileBytes(files.first());
    if (!read.ok()) {
        // The message shows the name as text, and the reason comes from readFileBytes.
        err << QStringLiteral("%1: 読み込めません (%2)\n").arg(files.first().text(), read.error);
        return 2;
    }
    auto table = std::make_unique<PageTable>();
    TextCursor cursor(read.bytes);
    // Fills the table from the start of the file's bytes.
    readPages(cursor, *table);

    QJsonArray pages;
    // The count of pages begun may exceed what the table stores. When 101 pages are counted, only
    // pages 1 to 100 are output, while pageCount still reports 101.
    const int stored = std::min<int>(table->pageCount(), PageTable::PageCapacity);
    for (int p = 1; p <= stored; ++p) {
        QJsonArray fields;
        // Fields are numbered from 1 to FieldCount, so each page's array holds exactly FieldCount
        // strings.
        for (int f = 1; f <= CardPage::FieldCount; ++f)
            fields.append(table->page(p).text(f));
        pages.append(fields);
    }
    QJsonObject root;
    // The encoding that readFileBytes decided from the file's content.
    root.insert(QStringLiteral("encoding"), read.codec.name());
    root.insert(QStringLiteral("pageCount"), table->pageCount());
    root.insert(QStringLiteral("pages"), pages);

    QFile standardOutput;
    // Opening stdout as a QFile writes the UTF-8 bytes of the JSON as they are, with no further
    // encoding by a text stream.
    if (!standardOutput.open(stdout, QIODevice::WriteOnly)) {
        err << QStringLiteral("zelkora-cards dump: 出力できません\n");
        return 2;
    }
    standardOutput.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return 0;
}
