// zelkora-cards check: tells a learner how the program will read each data file, field by field,
// with the same field reading and page reading that a load uses.

#include "core/CardPage.h"
#include "core/Cp932.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCodec.h"
#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include <QTextStream>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace zelk;

// At most this many lines per file get their own unreadable-byte warning; any further bad lines
// are summed up in one whole-file warning.
constexpr int MaxEncodingWarnings = 10;

// The help text given to the command line parser; the exit codes it lists, 0, 1 and 2, are the
// statuses runCheck returns.
const char* const CheckHelp =
    "使い方: zelkora-cards check [オプション] FILE...\n"
    "\n"
    "データファイルが Zelkora でどのように読み込まれるかを調べます。\n"
    "1ページは23行 (タイトル、サブタイトル、設問、問題10行、答え10行) です。\n"
    "ファイルごとに文字コード (cp932 = Shift_JIS、または utf-8) と改行の種類\n"
    "(CR LF、LF、CR、LF CR) を示し、カンマで分かれる行、引用符で囲まれた\n"
    "フィールド、途中で終わるページ、100ページを超える部分、その文字コードで\n"
    "読めないバイト、改行の種類が混ざっていることを知らせます。\n"
    "読めるのは 64 MB までの通常のファイルです。\n"
    "\n"
    "文字コードの決まり: 先頭に UTF-8 の BOM があるか、すべてのバイトが UTF-8 として\n"
    "正しく、2バイト以上の文字を1つでも含むファイルは UTF-8、それ以外は Shift_JIS です。\n"
    "Shift_JIS の文字が UTF-8 として正しいことはまずありませんが、いくつかの短い並び\n"
    "(半角カタカナの一部の2文字、「遲らす」(UTF-8 では「筂炷」) などの少数の語) は\n"
    "UTF-8 として正しく、それだけのファイルは UTF-8 と読まれて文字化けします。\n"
    "そのときは、かな (あ、ア) で始まる行を1行加える (Shift_JIS と決まります) か、\n"
    "ファイルを UTF-8 で保存してください。\n"
    "\n"
    "オプション:\n"
    "  -h, --help     このヘルプを表示します\n"
    "  -v, --version  バージョンを表示します\n"
    "\n"
    "引数:\n"
    "  FILE           調べるデータファイル (*.dat, *.txt)\n"
    "\n"
    "終了コード: 0 すべてのファイルがページ単位で問題なく読める、1 警告あり、\n"
    "            2 読み込めないファイルがある\n";

// The name of field `number` as the windows label it.
QString fieldName(int number) {
    // The checks assume field numbers run title, subtitle, prompt, then the questions, then the
    // answers, so any number past the last question field is labelled as an answer counted from
    // answerField(1).
    if (number == CardPage::titleField())
        return QStringLiteral("タイトル");
    if (number == CardPage::subtitleField())
        return QStringLiteral("サブタイトル");
    if (number == CardPage::promptField())
        return QStringLiteral("設問");
    if (number <= CardPage::questionField(CardPage::CardCount))
        return QStringLiteral("問題%1").arg(number - CardPage::questionField(1) + 1);
    return QStringLiteral("答え%1").arg(number - CardPage::answerField(1) + 1);
}

QString placeOf(int page, int field) {
    return QStringLiteral("%1ページ目の%2").arg(page).arg(fieldName(field));
}

// Each kind of line end that occurs, with its count: ("CR LF", 20), ("LF", 3).
std::vector<std::pair<QString, qsizetype>> kindsOf(const LineEndCounts& counts) {
    // The kinds are listed in the fixed order CR LF, LF, CR, LF CR, and a kind with a zero count
    // is left out, so an empty result means the file has no line end at all.
    std::vector<std::pair<QString, qsizetype>> found;
    for (const auto& [name, n] :
         {std::pair(QStringLiteral("CR LF"), counts.crLf), std::pair(QStringLiteral("LF"), counts.lf),
          std::pair(QStringLiteral("CR"), counts.cr), std::pair(QStringLiteral("LF CR"), counts.lfCr)})
        if (n > 0)
            found.emplace_back(name, n);
    return found;
}

// The lines of a file, with the line ends of the readings, so that line numbers match what the
// editor shows. Only every few thousandth line start is kept (a file of empty lines has one per
// byte); a line number is counted on from the nearest of them.
class LineIndex {
public:
    explicit LineIndex(const QByteArray& data) : m_data(data) {
        const char* bytes = data.constData();
        const qsizetype size = data.size();
        if (size == 0)
            return;
        m_lineCount = 1;
        m_marks.push_back({0, 1});
        for (qsizetype i = findLineEnd(bytes, 0, size); i < size; i = findLineEnd(bytes, i, size)) {
            const qsizetype length = lineEndLength(bytes, i, size);
            m_ends.add(bytes + i, length);
            i += length;
            if (i == size)
                break; // a final line end does not begin another line
            ++m_lineCount;
            // A mark is kept every LinesPerMark lines, or sooner once BytesPerMark bytes have
            // passed since the last mark, so files of long lines and files of empty lines both
            // keep the walk in lineOf short.
            if (m_lineCount % LinesPerMark == 0 || i - m_marks.back().offset >= BytesPerMark)
                m_marks.push_back({i, m_lineCount});
        }
    }
    int lineCount() const { return m_lineCount; }
    // 1-based line of a byte offset.
    int lineOf(qsizetype offset) const {
        // upper_bound finds the first mark past the offset; the one before it is the last mark at
        // or before the offset, which exists for any non-negative offset since the first mark is
        // at 0.
        if (m_lineCount == 0)
            return 0;
        const auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), offset,
                                           [](qsizetype o, const Mark& m) { return o < m.offset; }) -
                          1;
        const char* bytes = m_data.constData();
        const qsizetype size = m_data.size();
        int line = mark->line;
        for (qsizetype i = findLineEnd(bytes, mark->offset, size); i < size && line < m_lineCount;
             i = findLineEnd(bytes, i, size)) {
            i += lineEndLength(bytes, i, size);
            if (i > offset)
                break;
            ++line;
        }
        return line;
    }
    const LineEndCounts& ends() const { return m_ends; }

private:
    static constexpr int LinesPerMark = 4096;
    static constexpr qsizetype BytesPerMark = 64 * 1024;
    struct Mark {
        qsizetype offset; // where line `line` starts
        int line;
    };

    const QByteArray& m_data;
    int m_lineCount = 0;
    std::vector<Mark> m_marks;
    LineEndCounts m_ends;
};

// One field as the page reading met it, with the 1-based file line where its text starts.
struct ReadField {
    Field field;
    int page = 0;
    int number = 0; // field number within its page
    int line = 0;
};

// What the check found, in the order of the lines it concerns; a finding about the whole file
// comes after the lines.
struct Finding {
    // Only warnings count towards the exit status; notes are printed but leave the status
    // unchanged.
    bool warning = true;
    int line = 0;
    QString text;
};

struct Report {
    int pageCount = 0;
    int lineCount = 0;
    TextCodec codec;
    QString lineEndStyle; // "CR LF", or each kind with its count when they are mixed
    std::vector<Finding> findings;

    void warn(int line, QString text) { findings.push_back({true, line, std::move(text)}); }
    void note(int line, QString text) { findings.push_back({false, line, std::move(text)}); }
    int warningCount() const {
        return int(
            std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.warning; }));
    }
};

// The line given to a finding about the whole file: the largest int sorts it after every line's
// findings.
constexpr int WholeFile = std::numeric_limits<int>::max();

QString encodingName(const TextCodec& codec) {
    if (codec.isUtf16())
        return codec.encoding() == TextEncoding::Utf16Le ? QStringLiteral("UTF-16LE")
                                                         : QStringLiteral("UTF-16BE");
    return codec.isUtf8() ? QStringLiteral("UTF-8") : QStringLiteral("コードページ932 (Shift_JIS)");
}

bool isValidIn(const TextCodec& codec, QByteArrayView bytes) {
    return codec.isUtf8() ? isValidUtf8(bytes) : Cp932::isValid(bytes);
}

// Bytes that the file's own encoding does not allow: with a byte-order mark a file is UTF-8
// whatever follows, and a file that is not valid UTF-8 reads as code page 932.
void checkEncoding(const QByteArray& data, const LineIndex& lines, Report& report) {
    // A whole file valid in its codec needs no line walk, so a clean file costs a single pass.
    if (isValidIn(report.codec, data))
        return;
    int badLines = 0;
    const char* bytes = data.constData();
    const qsizetype size = data.size();
    qsizetype begin = 0;
    for (int line = 1; line <= lines.lineCount(); ++line) {
        // The line with its line end, as the line's text runs up to the next line's start.
        qsizetype end = findLineEnd(bytes, begin, size);
        if (end < size)
            end += lineEndLength(bytes, end, size);
        const QByteArrayView text = QByteArrayView(data).sliced(begin, end - begin);
        begin = end;
        if (isValidIn(report.codec, text))
            continue;
        // Only the first MaxEncodingWarnings bad lines get a warning each; with 13 bad lines, ten
        // are named and the summary after the loop counts 3 more.
        if (++badLines <= MaxEncodingWarnings)
            report.warn(line, QStringLiteral("%1行目: %2 として読めないバイトがあります。"
                                             "その文字は正しく表示されません。")
                                  .arg(line)
                                  .arg(encodingName(report.codec)));
    }
    if (badLines > MaxEncodingWarnings)
        report.warn(WholeFile, QStringLiteral("ほかにも %1 行に %2 として読めないバイトがあります。")
                                   .arg(badLines - MaxEncodingWarnings)
                                   .arg(encodingName(report.codec)));
}

void checkLineEnds(const LineIndex& lines, Report& report) {
    const auto kinds = kindsOf(lines.ends());
    // A file with no line end, such as an empty file or one unterminated line, gets the style
    // "none" and no warning; a single kind is named without its count.
    if (kinds.empty()) {
        report.lineEndStyle = QStringLiteral("なし");
        return;
    }
    if (kinds.size() == 1) {
        report.lineEndStyle = kinds.front().first;
        return;
    }
    // Mixed kinds list each with its count, such as CR LF 20 and LF 3, both in the style text and
    // in a whole-file warning.
    QStringList counts;
    for (const auto& [name, n] : kinds)
        counts << QStringLiteral("%1 %2 か所").arg(name).arg(n);
    report.lineEndStyle = counts.join(QStringLiteral("、")) + QStringLiteral(" (混在)");
    report.warn(WholeFile,
                QStringLiteral("改行の種類が混ざっています (%1)。どれも行の区切りとして読まれますが、"
                               "種類の違う改行が続くところでは空行が消えることがあります。"
                               "改行の種類をそろえてください。")
                    .arg(counts.join(QStringLiteral("、"))));
}

Report analyse(const QByteArray& data, const TextCodec& codec) {
    Report report;
    // The line index is built before the reading, since each field's line is looked up through it
    // as the field is read.
    const LineIndex lines(data);
    report.lineCount = lines.lineCount();
    report.codec = codec;

    // The page reading, step by step, keeping every field with its place.
    std::vector<ReadField> fields;
    TextCursor cursor(data);
    int page = 0;
    int cutShortAt = 0; // the field number that could not be read, on the last page
    bool pastCapacity = false;
    // An empty file never enters the loop and counts 0 pages. A page past PageCapacity is not
    // read, but the count keeps it, so it ends at PageCapacity + 1.
    while (!cursor.atEnd()) {
        ++page;
        if (page > PageTable::PageCapacity) {
            pastCapacity = true;
            break;
        }
        for (int number = 1; number <= CardPage::FieldCount; ++number) {
            std::optional<Field> field = cursor.readField();
            // A field that cannot be read cuts the page short: its number is kept, the fields
            // before it stay in the list, and reading stops with the partial page counted.
            if (!field) {
                cutShortAt = number;
                break;
            }
            const int line = lines.lineOf(field->start);
            fields.push_back({std::move(*field), page, number, line});
        }
        if (cutShortAt > 0)
            break;
    }
    // This count must equal what readPages gives for the same bytes; runCheck asserts that.
    report.pageCount = page;

    if (data.isEmpty())
        report.warn(WholeFile, QStringLiteral("空のファイルです。ページは1つも読み込まれません。"));

    // Lines that hold more than one field, and quoted fields.
    int shift = 0;
    // Fields are grouped by line: a run of fields ending in a comma, plus the field that ends the
    // run, came from one line.
    for (std::size_t i = 0; i < fields.size();) {
        std::size_t j = i;
        while (j + 1 < fields.size() && fields[j].field.end == FieldEnd::Comma)
            ++j;
        const int count = int(j - i + 1);
        const ReadField& first = fields[i];
        if (count > 1) {
            // Each extra field on a line pushes every later field one place on, so shift is the
            // running total: a line "a,b,c" gives count 3, adds 2 to shift and says later cards
            // move by 2.
            shift += count - 1;
            report.warn(first.line,
                        QStringLiteral("%1行目 (%2): カンマで %3 つのフィールドに分かれます。"
                                       "これより後のカードは %4 つずつずれます (ここまでのずれ: %5)。")
                            .arg(first.line)
                            .arg(placeOf(first.page, first.number))
                            .arg(count)
                            .arg(count - 1)
                            .arg(shift));
        }
        // Each quoted field of the line gets one finding on its quote, closed or not, plus
        // warnings for line breaks held inside a closed quote and for text dropped after the
        // closing quote.
        for (std::size_t k = i; k <= j; ++k) {
            const ReadField& f = fields[k];
            if (!f.field.quoted)
                continue;
            const QString text = report.codec.decode(f.field.text);
            if (f.field.unclosedQuote)
                report.warn(f.line, QStringLiteral("%1行目 (%2): 引用符が閉じられていません。"
                                                   "行の残り「%3」がそのまま1つのフィールドになります。")
                                        .arg(f.line)
                                        .arg(placeOf(f.page, f.number), text));
            else
                report.note(f.line, QStringLiteral("%1行目 (%2): 引用符で囲まれたフィールドです。"
                                                   "「%3」として読まれます (引用符は表示されません)。")
                                        .arg(f.line)
                                        .arg(placeOf(f.page, f.number), text));
            // A closed quote whose text holds CR or LF spanned lines: those line breaks became
            // field text, and the fields after it moved.
            if (!f.field.unclosedQuote && (f.field.text.contains('\r') || f.field.text.contains('\n')))
                report.warn(f.line, QStringLiteral("%1行目 (%2): 引用符が次の行以降で閉じられています。"
                                                   "間の改行もこのフィールドに入り、後のカードがずれます。")
                                        .arg(f.line)
                                        .arg(placeOf(f.page, f.number)));
            if (f.field.droppedAfterQuote)
                report.warn(f.line,
                            QStringLiteral("%1行目 (%2): 閉じる引用符の後ろの文字は読み込まれません。")
                                .arg(f.line)
                                .arg(placeOf(f.page, f.number)));
        }
        i = j + 1;
    }

    // The last page ended early. When it is not the first page and every field read on it is empty
    // and unquoted, trailing blank lines or spaces started it; otherwise it is reported as cut
    // short before the field that could not be read.
    if (cutShortAt > 0) {
        bool onlyBlank = true;
        for (const ReadField& f : fields)
            if (f.page == page && (!f.field.text.isEmpty() || f.field.quoted))
                onlyBlank = false;
        if (onlyBlank && page > 1)
            report.warn(WholeFile, QStringLiteral("ファイル末尾の空行 (または空白) が %1 ページ目を始めます。"
                                                  "ページ数は %1 と数えられます。")
                                       .arg(page));
        else
            report.warn(WholeFile, QStringLiteral("%1 ページ目が途中で終わっています (%2 フィールドまで)。"
                                                  "%3から後は、前に読み込んだ内容のまま残ります。")
                                           .arg(page)
                                           .arg(cutShortAt - 1)
                                           .arg(fieldName(cutShortAt)) +
                                       (shift > 0 && page > 1
                                            ? QStringLiteral("このページは、カンマで分かれた行のために前の"
                                                             "ページからはみ出したフィールドで始まります。")
                                            : QString()));
    }
    if (pastCapacity) {
        const int firstLine = lines.lineOf(cursor.position());
        report.warn(WholeFile,
                    QStringLiteral("100 ページを超えています。%1 行目から後 (%2 行) は読み込まれず、"
                                   "ページ数は 101 と数えられます。")
                        .arg(firstLine)
                        .arg(report.lineCount - firstLine + 1));
    }

    // Line-end and encoding findings are added after the page findings; the stable sort by line
    // then keeps each line's findings in the order added and leaves the WholeFile findings last,
    // still in order.
    checkLineEnds(lines, report);
    checkEncoding(data, lines, report);
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return report;
}

} // namespace

int runCheck(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandLine commandLine(QStringLiteral("check"), CheckHelp);
    // When the parse returns a status, the command ends with it without checking any file.
    if (const std::optional<int> answered = commandLine.parse(arguments))
        return *answered;
    const QList<FileName> operands = commandLine.fileOperands();
    if (operands.isEmpty())
        return commandLine.usageError(QStringLiteral("調べるファイルを指定してください"));

    // The status only rises: 2 for a file that cannot be read, otherwise 1 once any file has a
    // warning, so a later clean file never lowers it.
    int status = 0;
    for (const FileName& operand : operands) {
        const QString& file = operand.text();
        const FileBytes read = readFileBytes(operand);
        if (!read.ok()) {
            // Standard output is flushed before the error is written, so the two streams come out
            // in file order when they share a terminal.
            out.flush();
            err << QStringLiteral("%1: 読み込めません (%2)\n").arg(file, read.error);
            err.flush();
            status = 2;
            continue;
        }
        const Report report = analyse(read.bytes, read.codec);

        // The page count as a load shows it, from the program's own page reading.
        auto table = std::make_unique<PageTable>();
        TextCursor cursor(read.bytes);
        readPages(cursor, *table);
        Q_ASSERT(table->pageCount() == report.pageCount);

        out << QStringLiteral("%1: %2 ページ (%3 行)\n")
                   .arg(file)
                   .arg(table->pageCount())
                   .arg(report.lineCount);
        // The encoding line names UTF-16 with its byte-order mark, UTF-8 with or without one, and
        // code page 932 otherwise.
        out << QStringLiteral("  文字コード: %1、改行: %2\n")
                   .arg(report.codec.isUtf16() ? report.codec.name() + QStringLiteral(" (BOM 付き)")
                        : report.codec.isUtf8()
                            ? QStringLiteral("utf-8 (BOM %1)")
                                  .arg(report.codec.hasByteOrderMark() ? QStringLiteral("付き")
                                                                       : QStringLiteral("なし"))
                            : QStringLiteral("cp932 (Shift_JIS)"),
                        report.lineEndStyle);
        for (const Finding& finding : report.findings)
            out << (finding.warning ? QStringLiteral("  警告: ") : QStringLiteral("  お知らせ: "))
                << finding.text << '\n';
        // A file with only notes, or with no findings, reports no problems and leaves the status
        // as it was.
        if (const int warnings = report.warningCount(); warnings == 0) {
            out << QStringLiteral("  問題はありません。\n");
        } else {
            out << QStringLiteral("  警告 %1 件\n").arg(warnings);
            status = std::max(status, 1);
        }
    }
    return status;
}
