// The field reading and the line reading of a data file, one read position at a time.

#include "core/TextCursor.h"
#include "core/TextFiles.h"
#include "support/CoreTestSupport.h"

#include <QTest>

using namespace zelk;
using zelk::test::sjis;

// Registers FieldEnd with Qt's meta-type system so fieldDetails_data can declare it as a data
// column and fieldDetails can compare it with QTEST.
Q_DECLARE_METATYPE(zelk::FieldEnd)

namespace {

// Reads with a fresh cursor until readField gives an empty optional, keeping only each field's
// text; start, end kind and quote flags are dropped here and checked in fieldDetails instead.
// Empty input yields an empty list, as the "zero bytes" row expects.
QByteArrayList allFields(const QByteArray& data) {
    TextCursor cursor(data);
    QByteArrayList fields;
    while (std::optional<Field> field = cursor.readField())
        fields << field->text;
    return fields;
}

// The same loop for readLine, so a row's expected list holds every line the cursor gives and
// nothing after the first failed read.
QByteArrayList allLines(const QByteArray& data) {
    TextCursor cursor(data);
    QByteArrayList lines;
    while (std::optional<QByteArray> line = cursor.readLine())
        lines << *line;
    return lines;
}

} // namespace

// Each *_data slot feeds the slot of the same name without the suffix, by QTest's naming rule; the
// three other slots take no data table.
class TextCursorTest : public QObject {
    Q_OBJECT

private slots:
    void fieldReading_data();
    void fieldReading();
    void fieldDetails_data();
    void fieldDetails();
    void failedFieldLeavesNothing();
    void lineReading_data();
    void lineReading();
    void lineReadingAtEndFails();
};

// Each row is raw bytes and the field texts a full read should give, in order; Japanese rows are
// built as code page 932 bytes so double-byte trail bytes pass through the cursor.
void TextCursorTest::fieldReading_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArrayList>("fields");

    // The basic rules.
    QTest::newRow("one line") << QByteArray("abc\r\n") << QByteArrayList{"abc"};
    QTest::newRow("no final CR LF") << QByteArray("abc") << QByteArrayList{"abc"};
    QTest::newRow("empty line") << QByteArray("\r\n") << QByteArrayList{""};
    // Spaces are trimmed, but the line end still closes a field, so one empty field comes back;
    // compare "nothing but spaces", where no line end follows and nothing comes back.
    QTest::newRow("line of spaces") << QByteArray("   \r\n") << QByteArrayList{""};
    QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("comma splits a line") << QByteArray("a,b\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("two commas") << QByteArray("a,,b\r\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("leading comma") << QByteArray(",b\r\n") << QByteArrayList{"", "b"};
    // A comma followed by a line end leaves an empty field before the next line, yet the same
    // comma at the end of the file adds none, as the next row shows.
    QTest::newRow("comma before the line end") << QByteArray("a,\r\nb\r\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("comma before the end of the file") << QByteArray("a,") << QByteArrayList{"a"};
    QTest::newRow("half-width spaces around the text") << QByteArray("  a b  \r\n") << QByteArrayList{"a b"};
    QTest::newRow("half-width spaces around a comma") << QByteArray("a , b\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("ideographic spaces are text")
        << sjis(QStringLiteral("　山　\r\n")) << QByteArrayList{sjis(QStringLiteral("　山　"))};
    QTest::newRow("quoted comma") << QByteArray("\"a,b\"\r\n") << QByteArrayList{"a,b"};
    QTest::newRow("quoted spaces are kept") << QByteArray("\" a \"\r\n") << QByteArrayList{" a "};
    QTest::newRow("spaces before a quote") << QByteArray("  \"a\"\r\n") << QByteArrayList{"a"};
    // An empty pair of quotes still counts as a field, so "" then b gives two fields, the first
    // empty.
    QTest::newRow("quoted empty field") << QByteArray("\"\"\r\nb") << QByteArrayList{"", "b"};
    QTest::newRow("quoted field and a comma") << QByteArray("\"a,b\",c\r\n") << QByteArrayList{"a,b", "c"};
    QTest::newRow("quoted field at the end of the file") << QByteArray("\"a,b\"") << QByteArrayList{"a,b"};
    QTest::newRow("nothing but spaces") << QByteArray("   ") << QByteArrayList{};
    QTest::newRow("zero bytes") << QByteArray() << QByteArrayList{};
    // Japanese text: trail bytes such as 0x5C (表, ソ) and 0x40 (＠ and the like) are ordinary.
    QTest::newRow("Japanese split at a comma")
        << sjis(QStringLiteral("表示,ソフト\r\n"))
        << QByteArrayList{sjis(QStringLiteral("表示")), sjis(QStringLiteral("ソフト"))};
    QTest::newRow("ideographic comma is text")
        << sjis(QStringLiteral("はい、どうぞ\r\n")) << QByteArrayList{sjis(QStringLiteral("はい、どうぞ"))};

    // The cases the basic rules leave open, read by the rules written in TextCursor.h.
    QTest::newRow("lone LF ends a field") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("lone CR ends a field") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    // LF then CR is taken as one line end, so no empty field appears; two LFs in a row are two
    // ends, and LF CR LF CR is two pairs, hence the empty field between them.
    QTest::newRow("LF CR is one line end") << QByteArray("a\n\rb\n\r") << QByteArrayList{"a", "b"};
    QTest::newRow("LF CR LF CR is an empty line") << QByteArray("a\n\r\n\rb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("LF LF is an empty line") << QByteArray("a\n\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("byte-order mark is not text")
        << QByteArray("\xEF\xBB\xBF\"a,b\",c\n") << QByteArrayList{"a,b", "c"};
    QTest::newRow("byte-order mark later is text") << QByteArray("a\n\xEF\xBB\xBF"
                                                                 "b")
                                                   << QByteArrayList{"a", "\xEF\xBB\xBF"
                                                                          "b"};
    // The first CR stands alone as one line end, and the CR LF after it is a second, so an empty
    // field sits between a and b.
    QTest::newRow("CR CR LF is an empty line") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("text after a closing quote is dropped")
        << QByteArray("\"a\"xyz\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("dropped text up to the comma") << QByteArray("\"a\" x,b\r\n") << QByteArrayList{"a", "b"};
    // With no later quote anywhere, the field stops at its own line end; compare the next-but-one
    // row, where a quote further on pulls the CR LF into the field.
    QTest::newRow("unclosed quote takes the rest of its line")
        << QByteArray("\"a,b\r\nc\r\n") << QByteArrayList{"a,b", "c"};
    QTest::newRow("unclosed quote at the end of the file") << QByteArray("\"a,b") << QByteArrayList{"a,b"};
    QTest::newRow("a quote on a later line closes it, line end and all")
        << QByteArray("\"a\r\nb\"c\r\nd\r\n") << QByteArrayList{"a\r\nb", "d"};
    // A quote only opens a quoted field at the field's start, after any spaces; inside unquoted
    // text it is an ordinary byte.
    QTest::newRow("quote inside an unquoted field") << QByteArray("a\"b\"c\r\n") << QByteArrayList{"a\"b\"c"};
    QTest::newRow("leading # is text") << QByteArray("#a,b\r\n") << QByteArrayList{"#a", "b"};
    QTest::newRow("tabs are text") << QByteArray("\ta\t\r\n") << QByteArrayList{"\ta\t"};
    // Only half-width spaces are trimmed, so a tab keeps the line from being empty.
    QTest::newRow("tab line is not empty") << QByteArray("\t\r\n") << QByteArrayList{"\t"};
}

void TextCursorTest::fieldReading() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArrayList, fields);
    QCOMPARE(allFields(data), fields);
}

// start is the byte offset where the field's content or opening quote begins, after skipped
// spaces. For example, in "ab, cd" field 1 starts at 4: a and b are at 0 and 1, the comma at 2,
// the space at 3. In "x\r\n\"a,b\r\n" field 1 starts at 3, past x, CR and LF.
void TextCursorTest::fieldDetails_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("index"); // which field of the data
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<zelk::FieldEnd>("end");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("unclosed");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("plain, line end") << QByteArray("  ab  \r\n") << 0 << qsizetype(2) << FieldEnd::LineEnd
                                     << false << false << false;
    QTest::newRow("plain, comma") << QByteArray("ab,cd") << 0 << qsizetype(0) << FieldEnd::Comma << false
                                  << false << false;
    QTest::newRow("after a comma, end of file")
        << QByteArray("ab, cd") << 1 << qsizetype(4) << FieldEnd::EndOfFile << false << false << false;
    QTest::newRow("empty line") << QByteArray("a\r\n\r\n") << 1 << qsizetype(3) << FieldEnd::LineEnd << false
                                << false << false;
    QTest::newRow("quoted") << QByteArray(" \"a,b\"\r\n") << 0 << qsizetype(1) << FieldEnd::LineEnd << true
                            << false << false;
    QTest::newRow("quoted, text dropped")
        << QByteArray("\"a\"b,c") << 0 << qsizetype(0) << FieldEnd::Comma << true << false << true;
    QTest::newRow("quoted, unclosed")
        << QByteArray("x\r\n\"a,b\r\n") << 1 << qsizetype(3) << FieldEnd::LineEnd << true << true << false;
    QTest::newRow("quoted, unclosed at the end of the file")
        << QByteArray("\"a") << 0 << qsizetype(0) << FieldEnd::EndOfFile << true << true << false;
}

// readField is called index + 1 times and only the last result is kept. The QVERIFY stops the row
// before dereferencing if the data has fewer fields than index asks for.
void TextCursorTest::fieldDetails() {
    QFETCH(QByteArray, data);
    QFETCH(int, index);
    TextCursor cursor(data);
    std::optional<Field> field;
    for (int i = 0; i <= index; ++i)
        field = cursor.readField();
    QVERIFY(field);
    QTEST(field->start, "start");
    QTEST(field->end, "end");
    QTEST(field->quoted, "quoted");
    QTEST(field->unclosedQuote, "unclosed");
    QTEST(field->droppedAfterQuote, "dropped");
}

// After "a" and its CR LF, two spaces remain, so atEnd is still false. The failed read consumes
// those spaces, leaving the cursor at the end; any later read fails the same way.
void TextCursorTest::failedFieldLeavesNothing() {
    // After the last field the reading fails, and keeps failing.
    TextCursor cursor("a\r\n  ");
    QVERIFY(cursor.readField());
    QVERIFY(!cursor.atEnd());
    QVERIFY(!cursor.readField());
    QVERIFY(cursor.atEnd());
    QVERIFY(!cursor.readField());
}

// Lines end on the same CR, LF, CR LF and LF CR rules as fields, but a line keeps its commas,
// quotes and spaces. A final line end adds no empty line, while a file holding only a line end
// gives one. A leading byte-order mark is skipped, so the mark alone gives no lines.
void TextCursorTest::lineReading_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("CR LF lines") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("no final CR LF") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QByteArrayList{"", ""};
    QTest::newRow("zero bytes") << QByteArray() << QByteArrayList{};
    QTest::newRow("lone LF ends a line") << QByteArray("a\nb\r\nc") << QByteArrayList{"a", "b", "c"};
    QTest::newRow("CR LF then LF") << QByteArray("a\r\n\nb\r\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("LF CR is one line end") << QByteArray("a\n\rb\n\r") << QByteArrayList{"a", "b"};
    QTest::newRow("LF lines with an empty line") << QByteArray("a\n\nb\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QByteArrayList{};
    QTest::newRow("byte-order mark is not part of line 1") << QByteArray("\xEF\xBB\xBF"
                                                                         "a\nb")
                                                           << QByteArrayList{"a", "b"};
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << QByteArrayList{"a", "b"};
    // The first CR ends a, and the CR LF then ends an empty second line; nothing follows, so no
    // third line.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QByteArrayList{"a", ""};
    QTest::newRow("final lone CR") << QByteArray("a\r") << QByteArrayList{"a"};
    QTest::newRow("two lone CRs") << QByteArray("a\r\rb\r\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("final lone LF") << QByteArray("a\r\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("a lone LF alone") << QByteArray("\n") << QByteArrayList{""};
    QTest::newRow("commas, quotes and spaces are kept")
        << QByteArray("  \"a,b\" ,c  \r\n") << QByteArrayList{"  \"a,b\" ,c  "};
    QTest::newRow("Japanese text") << sjis(QStringLiteral("表示,ソフト\r\n　山\r\n"))
                                   << QByteArrayList{sjis(QStringLiteral("表示,ソフト")),
                                                     sjis(QStringLiteral("　山"))};
}

// Also checks linesWithCrLf, which should give every line followed by CR LF, behind the leading
// mark's three bytes if present. For example, "a\n\rb\n\r" becomes "a\r\nb\r\n", and the mark
// alone becomes just those three bytes.
void TextCursorTest::lineReading() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(allLines(data), lines);

    // The buffer text of a load: the same lines, each followed by CR LF, behind the file's
    // byte-order mark if it has one.
    QByteArray expected = data.startsWith("\xEF\xBB\xBF") ? data.left(3) : QByteArray();
    for (const QByteArray& line : lines)
        expected += line + "\r\n";
    QCOMPARE(linesWithCrLf(data), expected);
}

// Reading the only line consumes its CR LF too, so the cursor is at the end at once and the next
// readLine returns an empty optional.
void TextCursorTest::lineReadingAtEndFails() {
    TextCursor cursor("a\r\n");
    QCOMPARE(cursor.readLine(), std::optional<QByteArray>("a"));
    QVERIFY(cursor.atEnd());
    QVERIFY(!cursor.readLine());
}

// Runs the tests without a GUI application object. The .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TextCursorTest)
#include "tst_textcursor.moc"
