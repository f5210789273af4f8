// The page reading into a window's page table: pages begun, fields stored, fields left alone.

#include "core/Cp932.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "support/CoreTestSupport.h"

#include <QTest>
#include <memory>

using namespace zelk;
using namespace zelk::test;

namespace {

// What a field of the table holds, as a test names it: the text, or "old p.f" when no load reached it.
QString shown(const PageTable& table, int page, int field) {
    // Field bytes are held in code page 932, so they are decoded here to let each test compare
    // against ordinary QString literals.
    return Cp932::decode(table.page(page).field(field));
}

// This is the text fillWithOldText put in field `field` of page `page`, widened from Latin-1. A
// field equal to it proves that no read touched that field.
QString old(int page, int field) {
    return QString::fromLatin1(oldText(page, field));
}

// Every field is preset so that a test can tell a field a read left alone from one it emptied.
std::unique_ptr<PageTable> filledTable() {
    auto table = std::make_unique<PageTable>();
    fillWithOldText(*table);
    return table;
}

// Each call reads from a fresh cursor at the start of `data`, so two calls on one table behave
// like two separate files loaded into the same window.
void readInto(PageTable& table, const QByteArray& data) {
    TextCursor cursor(data);
    readPages(cursor, table);
}

// Lines of `pages` whole pages, page p tagged "p<p>:".
QStringList manyPages(int pages) {
    // Each page's lines carry its own number as a prefix, so a field shows which page it came
    // from; for example, page 57, question 4 reads "p57:問4".
    QStringList lines;
    for (int p = 1; p <= pages; ++p)
        lines += pageTexts(QStringLiteral("p%1:").arg(p));
    return lines;
}

} // namespace

// The fixture files are read from the ZELK_FIXTURES folder, and every table but two starts from
// filledTable.
class PageReadingTest : public QObject {
    Q_OBJECT

private slots:
    void newTable();
    void pageCount_data();
    void pageCount();
    void onePage();
    void trailingEmptyLine();
    void commaShiftsLaterFields_data();
    void commaShiftsLaterFields();
    void quotedComma();
    void spaces();
    void shortPageKeepsLaterFields_data();
    void shortPageKeepsLaterFields();
    void hundredPages();
    void hundredPagesAndOneLine();
    void zeroBytes();
    void shorterSecondFile();
};

// Fields are empty even at page 100, field 23, on a table no read has touched. The indicator shows
// current page over page count.
void PageReadingTest::newTable() {
    const auto table = std::make_unique<PageTable>();
    QCOMPARE(table->pageCount(), 0);
    QCOMPARE(table->currentPage(), 1);
    QCOMPARE(table->page(1).field(1), QByteArray());
    QCOMPARE(table->page(100).field(23), QByteArray());
    QCOMPARE(PageTable::newIndicatorText(), QStringLiteral("1/新規"));
    QCOMPARE(table->indicatorText(), QStringLiteral("1/0"));
}

// The rows trace how a page is counted. Twenty-three fields make a page, and any byte after the
// 23rd line's CR LF begins another page, even an empty line or bare spaces. A comma adds a field,
// so 21 lines plus "b,c" make 23 fields and one page, while "x," before 23 lines makes 24 fields
// and two pages.
void PageReadingTest::pageCount_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("count");

    const QByteArray page = crlfLines(pageTexts(QStringLiteral("a")));
    QTest::newRow("zero bytes") << QByteArray() << 0;
    QTest::newRow("one empty line") << QByteArray("\r\n") << 1;
    QTest::newRow("one line") << QByteArray("x\r\n") << 1;
    QTest::newRow("22 lines") << crlfLines(pageTexts(QStringLiteral("a")).mid(0, 22)) << 1;
    QTest::newRow("23 lines") << page << 1;
    QTest::newRow("23 lines without final CR LF") << page.chopped(2) << 1;
    QTest::newRow("23 lines and one empty line") << page + "\r\n" << 2;
    QTest::newRow("23 lines and spaces") << page + "   " << 2;
    QTest::newRow("46 lines") << page + page << 2;
    QTest::newRow("47 lines") << page + page + "x\r\n" << 3;
    QTest::newRow("22 lines with one comma")
        << crlfLines(pageTexts(QStringLiteral("a")).mid(0, 21) << QStringLiteral("b,c")) << 1;
    QTest::newRow("23 lines with one comma") << QByteArray("x,") + page << 2;
}

void PageReadingTest::pageCount() {
    QFETCH(QByteArray, data);
    auto table = filledTable();
    // The count is preset to 7 so that each row shows the read replaces the count rather than
    // adding to it or keeping it.
    table->setPageCount(7);
    readInto(*table, data);
    QTEST(int(table->pageCount()), "count");
}

void PageReadingTest::onePage() {
    auto table = filledTable();
    readInto(*table, readBytes(QStringLiteral(ZELK_FIXTURES "/one-page.dat")));
    QCOMPARE(table->pageCount(), 1);
    QCOMPARE(shown(*table, 1, CardPage::titleField()), QStringLiteral("都道府県"));
    QCOMPARE(shown(*table, 1, CardPage::subtitleField()), QStringLiteral("県庁所在地"));
    QCOMPARE(shown(*table, 1, CardPage::promptField()), QStringLiteral("県庁所在地を答えなさい。"));
    QCOMPARE(shown(*table, 1, CardPage::questionField(1)), QStringLiteral("北海道"));
    QCOMPARE(shown(*table, 1, CardPage::answerField(1)), QStringLiteral("札幌市"));
    QCOMPARE(shown(*table, 1, CardPage::questionField(10)), QStringLiteral("愛媛県"));
    QCOMPARE(shown(*table, 1, CardPage::answerField(10)), QStringLiteral("松山市"));
    // Page 2 was not begun: it keeps what it held.
    QCOMPARE(shown(*table, 2, 1), old(2, 1));

    // The same page without CR LF after its last line reads the same.
    auto other = filledTable();
    readInto(*other, readBytes(QStringLiteral(ZELK_FIXTURES "/no-final-crlf.dat")));
    QCOMPARE(other->pageCount(), 1);
    // Both tables are compared byte for byte over every field, so a missing final CR LF changes
    // nothing stored.
    for (int f = 1; f <= CardPage::FieldCount; ++f)
        QCOMPARE(other->page(1).field(f), table->page(1).field(f));
}

// Reading the empty line stores an empty field 1 for page 2. Page 2's later fields keep the old
// text because the data ends there.
void PageReadingTest::trailingEmptyLine() {
    auto table = filledTable();
    readInto(*table, readBytes(QStringLiteral(ZELK_FIXTURES "/trailing-empty-line.dat")));
    // The empty line begins page 2: its field 1 is empty, field 2 cannot be read.
    QCOMPARE(table->pageCount(), 2);
    QCOMPARE(shown(*table, 1, 1), QStringLiteral("都道府県"));
    QCOMPARE(shown(*table, 1, 23), QStringLiteral("松山市"));
    QCOMPARE(shown(*table, 2, 1), QString());
    QCOMPARE(shown(*table, 2, 2), old(2, 2));
    QCOMPARE(shown(*table, 2, 23), old(2, 23));
}

void PageReadingTest::commaShiftsLaterFields_data() {
    QTest::addColumn<int>("card");
    for (int card : {1, 5, 9})
        QTest::addRow("question %d", card) << card;
}

// Only the line of one question holds a comma. With card 5, question 5 gets "前", the next field
// gets "後", and each line after it lands one field later than usual.
void PageReadingTest::commaShiftsLaterFields() {
    QFETCH(int, card);
    QStringList lines = pageTexts(QString());
    lines[CardPage::questionField(card) - 1] = QStringLiteral("前,後");
    auto table = filledTable();
    readInto(*table, crlfLines(lines));

    // The page now has 24 fields, so the last one spills into a second page.
    QCOMPARE(table->pageCount(), 2);
    QCOMPARE(shown(*table, 1, CardPage::questionField(card)), QStringLiteral("前"));
    QCOMPARE(shown(*table, 1, CardPage::questionField(card + 1)), QStringLiteral("後"));
    // Every later field moves one place on.
    for (int f = CardPage::questionField(card) + 2; f <= CardPage::FieldCount; ++f)
        QCOMPARE(table->page(1).field(f), sjis(lines.at(f - 2)));
    // The expected text comes from pageTexts with an empty prefix, so these are the bare line
    // texts shifted by one field.
    QCOMPARE(shown(*table, 1, CardPage::answerField(1)), QStringLiteral("問10"));
    QCOMPARE(shown(*table, 1, CardPage::answerField(10)), QStringLiteral("答9"));
    // Answer 10 becomes field 1 of page 2; the rest of page 2 keeps what it held.
    QCOMPARE(shown(*table, 2, 1), QStringLiteral("答10"));
    QCOMPARE(shown(*table, 2, 2), old(2, 2));
}

// Quotes keep the comma inside one field and leave the count at one page. The unquoted fixture
// shows the same comma starting a new field.
void PageReadingTest::quotedComma() {
    auto table = filledTable();
    readInto(*table, readBytes(QStringLiteral(ZELK_FIXTURES "/quoted-comma.dat")));
    QCOMPARE(table->pageCount(), 1);
    QCOMPARE(shown(*table, 1, CardPage::questionField(2)), QStringLiteral("宮城県,みやぎけん"));
    QCOMPARE(shown(*table, 1, CardPage::questionField(3)), QStringLiteral("栃木県"));
    QCOMPARE(shown(*table, 1, CardPage::answerField(10)), QStringLiteral("松山市"));

    // The same comma without the quotes splits the line.
    auto split = filledTable();
    readInto(*split, readBytes(QStringLiteral(ZELK_FIXTURES "/comma-in-question.dat")));
    QCOMPARE(split->pageCount(), 2);
    QCOMPARE(shown(*split, 1, CardPage::questionField(2)), QStringLiteral("宮城県"));
    QCOMPARE(shown(*split, 1, CardPage::questionField(3)), QStringLiteral("みやぎけん"));
    QCOMPARE(shown(*split, 2, 1), QStringLiteral("松山市"));
}

// Full-width spaces around the text are kept as part of the field, not trimmed.
void PageReadingTest::spaces() {
    auto table = filledTable();
    readInto(*table, readBytes(QStringLiteral(ZELK_FIXTURES "/spaces.dat")));
    QCOMPARE(shown(*table, 1, CardPage::questionField(1)), QStringLiteral("　北海道　"));
    QCOMPARE(shown(*table, 1, CardPage::questionField(2)), QStringLiteral("宮城県"));
}

void PageReadingTest::shortPageKeepsLaterFields_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("22 lines") << 22;
    QTest::newRow("13 lines") << 13;
    QTest::newRow("1 line") << 1;
}

// The page is counted even when it is short, but only its first `lines` fields are written. With
// 13 lines, fields 14 to 23 still hold the old text.
void PageReadingTest::shortPageKeepsLaterFields() {
    QFETCH(int, lines);
    const QStringList texts = pageTexts(QStringLiteral("新"));
    auto table = filledTable();
    readInto(*table, crlfLines(texts.mid(0, lines)));
    QCOMPARE(table->pageCount(), 1);
    for (int f = 1; f <= lines; ++f)
        QCOMPARE(shown(*table, 1, f), texts.at(f - 1));
    for (int f = lines + 1; f <= CardPage::FieldCount; ++f)
        QCOMPARE(shown(*table, 1, f), old(1, f));
}

// One hundred full pages are counted and stored, and page 100 keeps its last field.
void PageReadingTest::hundredPages() {
    auto table = filledTable();
    readInto(*table, crlfLines(manyPages(100)));
    QCOMPARE(table->pageCount(), 100);
    QCOMPARE(table->indicatorText(), QStringLiteral("1/100"));
    QCOMPARE(shown(*table, 1, 1), QStringLiteral("p1:題名"));
    QCOMPARE(shown(*table, 57, CardPage::questionField(4)), QStringLiteral("p57:問4"));
    QCOMPARE(shown(*table, 100, 23), QStringLiteral("p100:答10"));
}

// The extra line is counted as page 101, but it lands in no stored page, and page 100's fields
// stay as read.
void PageReadingTest::hundredPagesAndOneLine() {
    auto table = filledTable();
    readInto(*table, crlfLines(manyPages(100) << QStringLiteral("p101:題名")));
    // Page 101 is counted but has no room: the 100 pages are stored as before.
    QCOMPARE(table->pageCount(), 101);
    QCOMPARE(table->indicatorText(), QStringLiteral("1/101"));
    QCOMPARE(shown(*table, 100, 1), QStringLiteral("p100:題名"));
    QCOMPARE(shown(*table, 100, 23), QStringLiteral("p100:答10"));

    // Many pages past the 100th still count only the 101st.
    auto more = filledTable();
    readInto(*more, crlfLines(manyPages(103)));
    QCOMPARE(more->pageCount(), 101);
    QCOMPARE(shown(*more, 100, 23), QStringLiteral("p100:答10"));
}

// No bytes mean no page is begun: the count drops from 3 to 0, yet field 1 keeps its old text.
void PageReadingTest::zeroBytes() {
    auto table = filledTable();
    table->setPageCount(3);
    readInto(*table, QByteArray());
    QCOMPARE(table->pageCount(), 0);
    QCOMPARE(table->indicatorText(), QStringLiteral("1/0"));
    QCOMPARE(shown(*table, 1, 1), old(1, 1));
}

// The table starts empty rather than filled, so every stored field comes from one of the two
// reads.
void PageReadingTest::shorterSecondFile() {
    auto table = std::make_unique<PageTable>();
    readInto(*table, crlfLines(manyPages(2)));
    QCOMPARE(table->pageCount(), 2);
    // The second file supplies ten lines of page 1 and nothing more.
    const QStringList second = pageTexts(QStringLiteral("二:")).mid(0, 10);
    // Ten lines rewrite fields 1 to 10 of page 1 and set the count to 1. Field 11 onward and all
    // of page 2 still hold the first file's text.
    readInto(*table, crlfLines(second));
    QCOMPARE(table->pageCount(), 1);
    QCOMPARE(shown(*table, 1, 1), QStringLiteral("二:題名"));
    QCOMPARE(shown(*table, 1, 10), QStringLiteral("二:問7"));
    QCOMPARE(shown(*table, 1, 11), QStringLiteral("p1:問8"));
    QCOMPARE(shown(*table, 1, 23), QStringLiteral("p1:答10"));
    QCOMPARE(shown(*table, 2, 1), QStringLiteral("p2:題名"));
}

// The test's main runs without a GUI application object, since only core code is exercised.
QTEST_GUILESS_MAIN(PageReadingTest)
#include "tst_pagereading.moc"
