// zelkora-cards export: the ten pairs of page 1 of data files as one list that spreadsheets and
// other flash-card programs import, or as a flash-card package for the phone apps.

#include "core/CardPage.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/DelimitedList.h"
#include "tools/OutputSet.h"
#include "tools/PackageWriter.h"

#include <QTextStream>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace zelk;

const char* const ExportHelp =
    "使い方: zelkora-cards export FILE... -o OUT [オプション]\n"
    "\n"
    "データファイルの1ページ目の問題と答えを、ファイルの順に1つの一覧に書き出します。\n"
    "1組が1行で、1列目が問題、2列目が答え、3列目がタイトルとサブタイトル (空白は「_」) です。\n"
    "問題も答えも空の組は書き出しません。文字コードは UTF-8、改行は LF です。\n"
    "タブ区切り (tsv) では、先頭に #separator:tab、#html:false、#tags column:3 の3行を書くので、\n"
    "ほかの単語カードソフトにそのまま取り込めます (3列目はタグになります)。\n"
    "区切り文字、「\"」、改行を含む文字は「\"」で囲みます (RFC 4180)。\n"
    "OUT の拡張子が .apkg なら単語カードのパッケージを書き出します。スマートフォンの単語カードアプリに\n"
    "そのまま取り込めます。1組が基本 (Basic) のノートタイプの1つのノート (Front が問題、Back が答え) "
    "になり、\n"
    "すべて1つのデッキに入ります。デッキ名は --deck か、最初のファイルのタイトルです。\n"
    "ノートには、データファイルの名前 (拡張子なし、空白は「_」) のタグが付きます。\n"
    "\n"
    "オプション:\n"
    "  -o, --output OUT   書き出すファイル\n"
    "  --format tsv|csv|apkg  形式 (省略時は OUT の拡張子が .csv なら csv、.apkg なら apkg、ほかは tsv)\n"
    "  --deck NAME        パッケージのデッキ名\n"
    "  --force            OUT がすでにあれば上書きします\n"
    "  -h, --help         このヘルプを表示します\n"
    "  -v, --version      バージョンを表示します\n"
    "\n"
    "終了コード: 0 書き出した、1 書き出したが警告あり、2 何も書き出せなかった\n";

// A title as a tag: tags are separated by spaces, so every kind of space becomes "_".
QString tagText(const QString& text) {
    // Every character that QChar::isSpace accepts becomes '_', so "Unit 3\tA" gives "Unit_3_A".
    QString tag = text;
    for (QChar& c : tag)
        if (c.isSpace())
            c = u'_';
    return tag;
}

} // namespace

// Reads page 1 of each file in the given order, gathers its non-empty question and answer pairs,
// and builds either a tsv or csv list or a package. The result is then written through OutputSet
// only after all refusal checks pass.
int runExport(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandLine commandLine(QStringLiteral("export"), ExportHelp);
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("OUT"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("tsv|csv|apkg"));
    const QCommandLineOption deck(QStringLiteral("deck"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption force(QStringLiteral("force"));
    commandLine.addOptions({output, format, deck, force});
    if (const std::optional<int> answered = commandLine.parse(arguments))
        return *answered;
    // The texts are used for messages. The operands at the same index carry the bytes used to open
    // each file.
    const QStringList files = commandLine.positionalArguments();
    if (files.isEmpty() || !commandLine.isSet(output))
        return commandLine.usageError(QStringLiteral("データファイルと -o OUT を指定してください"));
    // Keeps the shell's bytes of OUT, so the output name survives in any encoding.
    const FileName outPath = commandLine.fileValue(output);
    // The default format comes from the suffix in any case: "words.CSV" gives csv, ".apkg" gives
    // apkg, and any other suffix falls through to tsv.
    QString formatName = outPath.suffix().toLower();
    if (commandLine.isSet(format)) {
        formatName = commandLine.value(format).toLower();
        if (formatName != u"tsv" && formatName != u"csv" && formatName != u"apkg")
            return commandLine.usageError(QStringLiteral("--format は tsv、csv、apkg のどれかです"));
    }
    const bool csv = formatName == u"csv";
    const bool package = formatName == u"apkg";
    // --deck has no meaning for a list, so it is refused rather than ignored.
    if (commandLine.isSet(deck) && !package)
        return commandLine.usageError(QStringLiteral("--deck はパッケージ (apkg) のためのオプションです"));
    const QChar separator = csv ? QChar(u',') : QChar(u'\t');

    QString list;
    std::vector<PackageCard> cards;
    QString firstTitle;
    // These header lines are ones DelimitedList reads back as settings. The third column, holding
    // the tags, is declared reserved.
    if (!csv && !package)
        list = QStringLiteral("#separator:tab\n#html:false\n#tags column:3\n");
    int warnings = 0;
    int pairCount = 0;
    const QList<FileName> operands = commandLine.fileOperands();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files.at(i);
        // Positional arguments and operands come in the same order, so index i names the same file
        // in both.
        const FileBytes read = readFileBytes(operands.at(i));
        if (!read.ok()) {
            err << QStringLiteral("警告: %1: 読み込めません (%2)\n").arg(file, read.error);
            ++warnings;
            continue;
        }
        // A fresh table for each file, so that a short file shows nothing of the one before.
        auto table = std::make_unique<PageTable>();
        TextCursor cursor(read.bytes);
        readPages(cursor, *table);
        const CardPage& page = table->page(1);
        // The first file with a non-empty title sets it, and later titles do not replace it.
        if (firstTitle.isEmpty())
            firstTitle = page.text(CardPage::titleField()).trimmed();
        QStringList tags;
        // Title and subtitle become two tags, joined by a space in column 3. An empty one is left
        // out.
        for (const int field : {CardPage::titleField(), CardPage::subtitleField()})
            if (const QString tag = tagText(page.text(field)); !tag.isEmpty())
                tags.append(tag);
        int pairs = 0;
        for (int card = 1; card <= CardPage::CardCount; ++card) {
            const QString question = page.text(CardPage::questionField(card));
            const QString answer = page.text(CardPage::answerField(card));
            // A pair with only a question or only an answer is still exported.
            if (question.isEmpty() && answer.isEmpty())
                continue;
            if (package)
                cards.push_back({question, answer, tagText(operands.at(i).completeBaseName().text())});
            else
                list += DelimitedList::formatRow({question, answer, tags.join(u' ')}, separator);
            ++pairs;
        }
        // A file with no pairs counts as a warning, and the run goes on with the next file.
        if (pairs == 0) {
            err << QStringLiteral("警告: %1: 1ページ目に問題と答えがありません\n").arg(file);
            ++warnings;
        }
        pairCount += pairs;
    }
    // With no pairs at all, nothing is written and the status is 2, whatever the warnings.
    if (pairCount == 0) {
        err << QStringLiteral("書き出す問題と答えがありません。何も書き出していません。\n");
        return 2;
    }

    // For a package the list is empty, and PackageWriter fills `bytes` with the package itself.
    QByteArray bytes = list.toUtf8();
    if (package) {
        // The deck name is --deck, else the first file's title, else OUT's base name.
        QString deckName = commandLine.isSet(deck) ? commandLine.value(deck).trimmed() : firstTitle;
        if (deckName.isEmpty())
            deckName = outPath.completeBaseName().text();
        if (Result made = PackageWriter::write(deckName, cards, bytes); !made) {
            err << QStringLiteral("パッケージを作れません (%1)。何も書き出していません。\n")
                       .arg(made.message());
            return 2;
        }
    }
    OutputSet set;
    set.add(outPath, bytes);
    // All refusals are checked before any write, so a refusal leaves every file untouched and
    // returns 2.
    if (const QStringList refusals = set.refusals(commandLine.isSet(force), operands); !refusals.isEmpty()) {
        for (const QString& refusal : refusals)
            err << refusal << '\n';
        err << QStringLiteral("何も書き出していません。\n");
        return 2;
    }
    if (Result result = set.write(commandLine.isSet(force)); !result) {
        err << result.message() << '\n';
        return 2;
    }
    out << QStringLiteral("%1: %2 組\n").arg(outPath.text()).arg(pairCount);
    // Status 1 means the file was written, but some input was unreadable or had no pairs.
    return warnings == 0 ? 0 : 1;
}
