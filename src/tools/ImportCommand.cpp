// zelkora-cards import: a word list (CSV, tab-separated text, another flash-card program's text
// export) or a flash-card package (.apkg) into data files of one whole page each, ten pairs a file.

#include "core/CardPage.h"
#include "core/Cp932.h"
#include "core/DataFolder.h"
#include "core/TextCodec.h"
#include "core/TextFiles.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/DelimitedList.h"
#include "tools/ImportPairs.h"
#include "tools/ListImport.h"
#include "tools/OutputSet.h"
#include "tools/PackageImport.h"
#include "tools/PackageReader.h"
#include "tools/PageFile.h"
#include "tools/ZipArchive.h"

#include <QTextStream>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace zelk;

// The 100000-pair figure in this help text restates ImportPairs::MaxPairs, so the two must change
// together.
const char* const ImportHelp =
    "使い方: zelkora-cards import LIST -o FOLDER [オプション]\n"
    "\n"
    "単語の一覧 (CSV、タブ区切りのテキスト、ほかの単語カードソフトのテキスト書き出し) か\n"
    "単語カードのパッケージ (.apkg) からデータファイルを作ります。一覧では1列目が問題、2列目が答えです。\n"
    "10 組ごとに1つのファイル (STEM-01.dat、STEM-02.dat、…) になり、どれも23行の1ページです。\n"
    "一覧の文字コードは UTF-8 (BOM の有無を問わない)、BOM 付きの UTF-16 (メモ帳の「Unicode」)、\n"
    "コードページ932 (Shift_JIS) のどれかで、内容から判断します。\n"
    "先頭の #separator:、#html:、#tags column: などの行は設定として読みます。\n"
    "NUL 文字を含むファイルや、パッケージでない ZIP ファイルは一覧として読みません。\n"
    "\n"
    "パッケージでは、ノートタイプの1つ目のフィールドが問題、2つ目が答えです (--fields で変えられます)。\n"
    "穴埋め (クローズ) のノートは、穴を［…］にした文が問題、文全体が答えです。HTML は文字だけにし、\n"
    "音声と画像は除きます。読み仮名の「漢字[かんじ]」は「漢字（かんじ）」と書きます。\n"
    "カードはデッキの順に並び、デッキごとに別のファイルになって、デッキ名がタイトルになります。\n"
    "\n"
    "データファイルの決まりに合わせて、文字を次のように直します:\n"
    "  「\"」は「”」に、フィールドの中の改行やタブは空白に (警告あり)、\n"
    "  前後の半角スペースは削除、「,」を含む文字は「\"」で囲みます。\n"
    "カードの入力の上限 (72 文字、問題10と答え10は 144 文字) を超える文字は、警告してそのまま書き込みます。\n"
    "コードページ932で書くファイルでは、「¥」「〜」「−」「—」「‖」「¢」「£」「¬」「‾」「·」、\n"
    "ノーブレークスペースを似た文字 (「\\」「～」「－」「―」「∥」「￠」「￡」「￢」「~」「・」、空白) で\n"
    "書き、行ごとに警告します。--encoding utf-8 を付ければ元の文字のまま書きます。\n"
    "1回に取り込めるのは 100000 組 (ファイル 10000 個) までです。それより長い一覧は何も作らずに\n"
    "断ります。1行で読むのは 1000 列までです。\n"
    "\n"
    "オプション:\n"
    "  -o, --output FOLDER    書き込むフォルダ (なければ作ります)\n"
    "  --title T              タイトル (省略時はデッキ名か STEM)\n"
    "  --prompt P             設問 (省略時は「次の語の意味を答えましょう。」)\n"
    "  --name STEM            ファイル名の前半 (省略時は一覧のファイル名)\n"
    "  --encoding cp932|utf-8 書き込む文字コード (省略時は、すべての文字がコードページ932で\n"
    "                         書ければコードページ932、そうでなければ UTF-8)\n"
    "  --separator tab|comma|semicolon  区切り文字 (省略時は内容と拡張子から判断)\n"
    "  --header               1行目は列の名前として読み飛ばします\n"
    "  --fields Q,A           パッケージの問題と答えのフィールド名\n"
    "  --deck NAME            パッケージのデッキ NAME (とその下のデッキ) だけを1つにまとめて取り込みます\n"
    "  --force                同じ名前のファイルがあれば上書きします\n"
    "  -h, --help             このヘルプを表示します\n"
    "  -v, --version          バージョンを表示します\n"
    "\n"
    "終了コード: 0 書き込んだ、1 書き込んだが警告あり、2 何も書き込めなかった\n";

// Used when --prompt is absent. It still passes through ImportPairs::safe like any other text.
const char* const DefaultPrompt = "次の語の意味を答えましょう。";

// Writes the code point in upper-case hex, padded to at least four digits without cutting longer
// ones. For example, U+A5 becomes 「¥」(U+00A5).
QString characterName(char32_t c) {
    return QStringLiteral("「%1」(U+%2)")
        .arg(QString::fromUcs4(&c, 1), QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// The characters of `text` that code page 932 writes as a look-alike, each with its look-alike,
// as "「¥」(U+00A5) を「\」(U+005C) に"; `listed` keeps the characters already named.
QStringList lookAlikesIn(const QString& text, QString& listed) {
    QStringList named;
    for (const QChar c : text) {
        // A lookAlike equal to the character itself means code page 932 writes it unchanged, so
        // only a differing result is reported.
        const char16_t lookAlike = Cp932::lookAlike(c.unicode());
        // listed makes each character be named once per call chain. For example, a 「〜」 in both
        // question and answer of one row gives a single entry.
        if (lookAlike == c.unicode() || listed.contains(c))
            continue;
        listed.append(c);
        named << QStringLiteral("%1 を%2 に").arg(characterName(c.unicode()), characterName(lookAlike));
    }
    return named;
}

QString lookAlikeWarning(const QStringList& named) {
    return QStringLiteral("コードページ932にない文字を似た文字で書きました: %1。"
                          "元の文字のまま書くには --encoding utf-8 を付けてください。")
        .arg(named.join(QStringLiteral("、")));
}

// Any codec that is not UTF-8 is reported as code page 932.
QString encodingName(const TextCodec& codec) {
    return codec.isUtf8() ? QStringLiteral("UTF-8") : QStringLiteral("コードページ932");
}

// The pairs of a file that is to be written as ten-pair pages: [first, end), and its place in its run.
struct FileRange {
    // Index in ImportPairs::pairs() of the file's first pair.
    std::size_t first = 0;
    // One past the file's last pair, so end - first is the file's pair count, at most
    // CardPage::CardCount.
    std::size_t end = 0;
    // 1-based number of the file within its run. It gives the subtitle when each run has its own
    // title.
    int numberInRun = 1;
};

// Makes the folder and the missing folders above it, by their bytes, as `mkdir -p` does; true when
// the folder is there afterwards.
bool makeFolders(const FileName& folder) {
    // Each prefix ending before a '/' is made in turn. The search starts at index 1 so that the
    // leading '/' of an absolute path is not tried as an empty name. Errors from mkdir are
    // ignored.
    const QByteArray& path = folder.bytes();
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0777); // a folder that is there already is fine
    ::mkdir(path.constData(), 0777);
    // Success is judged only by whether a folder exists afterwards. So an existing folder counts
    // as made, and a file of that name counts as a failure.
    return isFolder(folder);
}

// Ten pairs a file; each run starts a file of its own.
std::vector<FileRange> fileRanges(const std::vector<ImportPair>& pairs) {
    // A file is started at the first pair, at each change of run, and when the current file
    // already holds CardCount pairs. For example, with CardCount 10, runs of 12 and 3 pairs give
    // {0,10,1}, {10,12,2} and {12,15,1}.
    std::vector<FileRange> ranges;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const bool newRun = i == 0 || pairs[i].run != pairs[i - 1].run;
        if (newRun || ranges.back().end - ranges.back().first == std::size_t(CardPage::CardCount))
            ranges.push_back({i, i, newRun ? 1 : ranges.back().numberInRun + 1});
        ranges.back().end = i + 1;
    }
    return ranges;
}

} // namespace

// Parses the options and reads the source into ImportPairs. Every page is then encoded in memory,
// and files are written only if all pages encode and no target is refused. Returns 0 on a clean
// write, 1 when warnings were printed, and 2 when nothing was written.
int runImport(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandLine commandLine(QStringLiteral("import"), ImportHelp);
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("FOLDER"));
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("T"));
    const QCommandLineOption prompt(QStringLiteral("prompt"), QString(), QStringLiteral("P"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("STEM"));
    const QCommandLineOption encoding(QStringLiteral("encoding"), QString(), QStringLiteral("cp932|utf-8"));
    const QCommandLineOption separator(QStringLiteral("separator"), QString(),
                                       QStringLiteral("tab|comma|semicolon"));
    const QCommandLineOption header(QStringLiteral("header"));
    const QCommandLineOption fields(QStringLiteral("fields"), QString(), QStringLiteral("Q,A"));
    const QCommandLineOption deck(QStringLiteral("deck"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption force(QStringLiteral("force"));
    commandLine.addOptions({output, title, prompt, name, encoding, separator, header, fields, deck, force});
    // A value means the command line was already answered, so that exit code is returned as is.
    if (const std::optional<int> answered = commandLine.parse(arguments))
        return *answered;
    const QStringList positional = commandLine.positionalArguments();
    // Exactly one list operand and a non-empty -o are required. Anything else is a usage error.
    if (positional.size() != 1 || commandLine.value(output).isEmpty())
        return commandLine.usageError(QStringLiteral("一覧のファイルを1つと -o FOLDER を指定してください"));
    // listPath is the operand as typed, used only in messages. listFile and folder are FileNames,
    // used for opening, naming and writing.
    const QString listPath = positional.first();
    const FileName listFile = commandLine.fileOperands().first();
    const FileName folder = commandLine.fileValue(output);

    // Left empty unless --encoding is set, in which case PageFile::encode uses the forced codec
    // for every file. Otherwise encode chooses for each file.
    std::optional<TextCodec> forcedCodec;
    if (commandLine.isSet(encoding)) {
        const QString value = commandLine.value(encoding).toLower();
        // The value is lower-cased first, so "CP932" or "UTF-8" are accepted as well as the listed
        // aliases.
        if (value == u"cp932" || value == u"shift_jis" || value == u"sjis")
            forcedCodec = TextCodec(TextEncoding::Cp932);
        else if (value == u"utf-8" || value == u"utf8")
            forcedCodec = TextCodec(TextEncoding::Utf8);
        else
            return commandLine.usageError(QStringLiteral("--encoding は cp932 か utf-8 です"));
    }
    DelimitedList::Options listOptions;
    if (commandLine.isSet(separator)) {
        const auto named = DelimitedList::separatorNamed(commandLine.value(separator));
        if (!named)
            return commandLine.usageError(
                QStringLiteral("--separator は tab、comma、semicolon のどれかです"));
        listOptions.separator = *named;
    }
    // The lower-cased suffix serves both the list reader's separator guess and the package check
    // below.
    listOptions.extension = listFile.suffix().toLower();
    listOptions.headerRow = commandLine.isSet(header);
    PackageChoice choice;
    if (commandLine.isSet(fields)) {
        // Names are trimmed, so "Front, Back" works.
        choice.fields = commandLine.value(fields).split(u',');
        for (QString& field : choice.fields)
            field = field.trimmed();
        // Exactly two non-empty names are required, so "Q," and "Q,A,B" are both refused.
        if (choice.fields.size() != 2 || choice.fields.contains(QString()))
            return commandLine.usageError(
                QStringLiteral("--fields には問題と答えのフィールド名を「,」で区切って"
                               "2つ指定してください"));
    }
    // When --deck is absent this stays empty. An option given with only blanks is refused just
    // below.
    choice.deck = commandLine.value(deck).trimmed();
    if (commandLine.isSet(deck) && choice.deck.isEmpty())
        return commandLine.usageError(QStringLiteral("--deck にはデッキ名を指定してください"));
    // A package is known by its content, whatever its name; a file named as one is read as one, so
    // that a damaged package is refused as such instead of being read as a list.
    const bool package = ZipReader::startsLikeZip(listFile) || listOptions.extension == u"apkg" ||
                         listOptions.extension == u"colpkg";
    // Options meant for the other kind of source are refused instead of being silently ignored.
    if (package && (commandLine.isSet(separator) || commandLine.isSet(header)))
        return commandLine.usageError(QStringLiteral("--separator と --header は一覧のためのオプションです"));
    if (!package && (commandLine.isSet(fields) || commandLine.isSet(deck)))
        return commandLine.usageError(
            QStringLiteral("--fields と --deck はパッケージのためのオプションです"));

    // The files are named after the list in its own bytes, so a list named in code page 932 gives
    // files named so too.
    FileName stem = commandLine.isSet(name) ? commandLine.fileValue(name) : listFile.completeBaseName();
    // A stem that comes out empty falls back to "cards".
    if (stem.isEmpty())
        stem = QStringLiteral("cards");
    // The stem is checked on its bytes. A '/' would place files in another folder, and "." or ".."
    // would name a folder, so all of these are refused.
    if (stem.bytes().contains('/') || stem.bytes() == "." || stem.bytes() == "..")
        return commandLine.usageError(QStringLiteral("--name にはフォルダを含まない名前を指定してください"));

    ImportPairs imported;
    QStringList placeNames; // a package's notes as warnings name them
    if (package) {
        PackageReader reader;
        // The package is imported only if it opened. One Result carries either failure to the
        // single message below.
        Result read = reader.open(listFile);
        if (read)
            read = importPackage(reader, choice, imported, placeNames);
        if (!read) {
            err << QStringLiteral("%1: %2。何も書き込んでいません。\n").arg(listPath, read.message());
            return 2;
        }
    } else {
        // The list's bytes and text are let go once the pairs are read from them.
        FileBytes read = readFileBytes(listFile);
        if (!read.ok()) {
            err << QStringLiteral("%1: 読み込めません (%2)\n").arg(listPath, read.error);
            return 2;
        }
        QString text = read.codec.decode(read.bytes);
        read.bytes = QByteArray();
        // A failing importList means the whole list is refused, and exit code 2 follows before any
        // file is considered.
        const Result listRead = importList(text, listOptions, imported);
        if (!listRead) {
            err << QStringLiteral("%1: %2。何も書き込んでいません。\n").arg(listPath, listRead.message());
            return 2;
        }
    }
    // Run only after every pair is in, so each pair's card number within its run's files is final.
    imported.warnLongTexts();
    // For a package, a place is a 1-based index into placeNames, and value() gives an empty string
    // for one out of range. For a list, it is the line number: 12 gives 「12行目」.
    const auto placeName = [&](int place) {
        return package ? placeNames.value(place - 1) : QStringLiteral("%1行目").arg(place);
    };
    // overflowPlace is non-zero only when ImportPairs::add refused a pair. The whole import is
    // then refused instead of writing the first MaxPairs pairs.
    if (imported.overflowPlace() > 0) {
        err << QStringLiteral("%1: 問題と答えが多すぎます。1回に取り込めるのは %2 組 (ファイル %3 個) "
                              "までで、%4の組がその次です。%5分けて取り込んでください。"
                              "何も書き込んでいません。\n")
                   .arg(listPath)
                   .arg(ImportPairs::MaxPairs)
                   .arg(ImportPairs::MaxPairs / CardPage::CardCount)
                   .arg(placeName(imported.overflowPlace()),
                        package ? QStringLiteral("--deck でデッキを") : QStringLiteral("一覧を"));
        return 2;
    }
    // Title and prompt follow the same rules as the list's texts; their warnings name the option.
    std::vector<QString> titles; // by run
    // One title serves every run when --title is set or the source gave no run titles. Otherwise
    // each run takes its deck name, indexed by run.
    if (commandLine.isSet(title) || imported.runTitles.isEmpty())
        titles.push_back(imported.safe(commandLine.isSet(title) ? commandLine.value(title) : stem.text(), 0,
                                       QStringLiteral("--title")));
    else
        for (const QString& deckName : std::as_const(imported.runTitles))
            titles.push_back(imported.safe(deckName, 0, QStringLiteral("デッキ名「%1」").arg(deckName)));
    const QString promptText = imported.safe(commandLine.isSet(prompt) ? commandLine.value(prompt)
                                                                       : QString::fromUtf8(DefaultPrompt),
                                             0, QStringLiteral("--prompt"));
    // Look-alike warnings from the loop below are appended here, so they are sorted and printed
    // together with the import's own warnings.
    std::vector<ImportWarning>& warnings = imported.warnings();
    // One file per ten pairs; the numbers take at least two digits so that the names sort.
    const std::vector<ImportPair>& pairs = imported.pairs();
    // Example for digits: 7 files give 2 digits (01…07), and 150 files give 3 (001…150).
    const std::vector<FileRange> ranges = fileRanges(pairs);
    const int fileCount = int(ranges.size());
    const int digits = std::max(2, int(QString::number(fileCount).size()));
    // Every page is added here first. Nothing reaches the disk until all pages and targets have
    // passed.
    OutputSet files;
    // Filled in step with files.add, and read back by the same index as files.files() in the final
    // report.
    std::vector<std::pair<TextCodec, int>> written; // encoding and pair count of each file
    QString failure;                                // why nothing is written
    // Kept across all files, so a look-alike in the title or prompt is warned of once for the
    // whole import.
    QString optionsListed;                          // look-alikes already named for --title and --prompt
    for (int n = 1; n <= fileCount; ++n) {
        const auto [first, end, numberInRun] = ranges[std::size_t(n - 1)];
        // A run past the end of titles takes the last title. This covers the single-title case,
        // where index 0 serves every run.
        const QString& titleText = titles[std::min(titles.size() - 1, std::size_t(pairs[first].run))];
        PageTexts texts;
        // Field numbers from CardPage are 1-based and the texts are 0-based, hence the - 1.
        texts.at(CardPage::titleField() - 1) = titleText;
        // Under one title for all decks, the files are numbered on from deck to deck.
        texts.at(CardPage::subtitleField() - 1) =
            QStringLiteral("その%1").arg(titles.size() == 1 ? n : numberInRun);
        texts.at(CardPage::promptField() - 1) = promptText;
        for (std::size_t i = first; i < end; ++i) {
            // Cards are numbered 1 to CardCount within this file, whatever the pair's index in the
            // whole import.
            const int card = int(i - first) + 1;
            texts.at(CardPage::questionField(card) - 1) = pairs[i].question;
            texts.at(CardPage::answerField(card) - 1) = pairs[i].answer;
        }
        // With no forced codec, encode picks the codec for this file. page.codec reports which one
        // was used.
        const PageBytes page = PageFile::encode(texts, forcedCodec);
        if (page.fault == PageBytes::Fault::Unencodable) {
            // Only a chosen code page 932 refuses a character; nothing is replaced behind the user's back.
            QString place;
            // The failing field is mapped back to a card by its offset from the first question
            // field, taken modulo CardCount. That card's pair gives the place shown to the user.
            if (page.badField == CardPage::titleField())
                place = QStringLiteral("タイトル");
            else if (page.badField == CardPage::promptField())
                place = QStringLiteral("設問");
            else
                place = placeName(pairs[first + std::size_t((page.badField - CardPage::questionField(1)) %
                                                            CardPage::CardCount)]
                                      .place);
            failure =
                QStringLiteral("%1の文字%2はコードページ932では書けません。--encoding utf-8 で書き込めます。"
                               "何も書き込んでいません。")
                    .arg(place, characterName(page.badCharacter));
            // The loop stops at the first failure. Nothing has been written yet, so no files are
            // left behind.
            break;
        }
        // The bytes would be taken for another encoding on reading. Only a forced --encoding is
        // suggested to be dropped.
        if (page.fault == PageBytes::Fault::Misread) {
            failure = QStringLiteral("%1 つ目のファイルは %2 で書くと別の文字コードとして読まれてしまいます "
                                     "(半角カタカナの並びなど)。--encoding を付けずに実行してください。"
                                     "何も書き込んでいません。")
                          .arg(n)
                          .arg(encodingName(page.codec));
            break;
        }
        // The shift by 20 turns the byte limit into whole megabytes for the message.
        if (page.bytes.size() > MaxTextFileBytes) {
            // The program would refuse to read such a file.
            failure =
                QStringLiteral("%1 つ目のファイルが %2 MB を超えます。長すぎる問題や答えを短くしてください。"
                               "何も書き込んでいません。")
                    .arg(n)
                    .arg(MaxTextFileBytes >> 20);
            break;
        }
        // Only code page 932 pages need look-alike warnings. A UTF-8 page keeps every character as
        // it is.
        if (!page.codec.isUtf8()) {
            // Code page 932 writes some characters as a look-alike: say which, row by row.
            for (std::size_t i = first; i < end; ++i) {
                // Fresh for each row, so each row names its own look-alikes even if an earlier row
                // named the same ones.
                QString listed;
                const QStringList named =
                    lookAlikesIn(pairs[i].question, listed) + lookAlikesIn(pairs[i].answer, listed);
                if (!named.isEmpty())
                    warnings.push_back({pairs[i].place, lookAlikeWarning(named)});
            }
            const QStringList named =
                lookAlikesIn(titleText, optionsListed) + lookAlikesIn(promptText, optionsListed);
            if (!named.isEmpty())
                warnings.push_back({0, lookAlikeWarning(named)});
        }
        // Example: stem "words", n 3 and digits 2 give "words-03.dat".
        const FileName fileName =
            FileName::joined(stem, QStringLiteral("-%1.dat").arg(n, digits, 10, QLatin1Char('0')));
        files.add(FileName::inFolder(folder, fileName), page.bytes);
        written.emplace_back(page.codec, int(end - first));
    }

    // stable_sort groups warnings by place while keeping their order within a place. Place-0
    // warnings come first.
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const ImportWarning& a, const ImportWarning& b) { return a.place < b.place; });
    for (const ImportWarning& warning : warnings)
        err << QStringLiteral("警告: %1%2\n")
                   .arg(warning.place > 0 ? placeName(warning.place) + QStringLiteral(": ") : QString(),
                        warning.text);
    // Checked after the warnings are printed, so the reader's notes still explain why no pair came
    // out.
    if (pairs.empty()) {
        err << QStringLiteral("%1: 取り込める問題と答えがありません。何も書き込んでいません。\n")
                   .arg(listPath);
        return 2;
    }
    if (!failure.isEmpty()) {
        err << failure << '\n';
        return 2;
    }

    // All targets are checked before the folder is made or anything is written, so a refusal
    // leaves the disk untouched.
    const QStringList refusals = files.refusals(commandLine.isSet(force), {listFile});
    if (!refusals.isEmpty()) {
        for (const QString& refusal : refusals)
            err << refusal << '\n';
        err << QStringLiteral("何も書き込んでいません。\n");
        return 2;
    }
    // The folder is made only now, after every check has passed.
    if (!makeFolders(folder)) {
        err << QStringLiteral("フォルダ「%1」を作れません。何も書き込んでいません。\n").arg(folder.text());
        return 2;
    }
    if (Result result = files.write(commandLine.isSet(force)); !result) {
        err << result.message() << '\n';
        return 2;
    }
    // written[i] describes files.files()[i], because both were filled in the same order.
    for (std::size_t i = 0; i < files.files().size(); ++i)
        out << QStringLiteral("%1: %2 組 (%3)\n")
                   .arg(files.files()[i].path.text())
                   .arg(written[i].second)
                   .arg(encodingName(written[i].first));
    // Exit code 1 means files were written but at least one warning was printed above.
    return warnings.empty() ? 0 : 1;
}
