// Word lists as spreadsheets and flash-card programs write them: the rows and fields they read as,
// the settings their header lines give, and rows written for others that read back unchanged.

#include "tools/DelimitedList.h"

#include <QTest>

using namespace zelk;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

class DelimitedListTest : public QObject {
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void headerLines_data();
    void headerLines();
    void writtenRowsReadBack_data();
    void writtenRowsReadBack();
    void rowByRowReadingStopsWhenTold();
    void wideRowsKeepTheirFirstColumns_data();
    void wideRowsKeepTheirFirstColumns();
};

void DelimitedListTest::reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("separatorOption"); // empty: none given
    QTest::addColumn<Rows>("rows");
    // The source line on which each row starts, counting line ends inside quoted fields.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<int>("notes");

    QTest::newRow("comma list") << QStringLiteral("apple,りんご\ncat,猫\n") << QStringLiteral("csv")
                                << QString() << Rows{{u"apple"_s, u"りんご"_s}, {u"cat"_s, u"猫"_s}}
                                << QList<int>{1, 2} << 0;
    QTest::newRow("quoted comma and doubled quotes")
        << QStringLiteral("\"a, b\",\"say \"\"hi\"\"\"\n") << QStringLiteral("csv") << QString()
        << Rows{{u"a, b"_s, u"say \"hi\""_s}} << QList<int>{1} << 0;
    QTest::newRow("line ends and tab inside quotes")
        << QStringLiteral("q,\"x\r\ny\"\r\nnext,\"a\tb\nc\"\r\nlast,z") << QStringLiteral("csv") << QString()
        << Rows{{u"q"_s, u"x\r\ny"_s}, {u"next"_s, u"a\tb\nc"_s}, {u"last"_s, u"z"_s}} << QList<int>{1, 3, 5}
        << 0;
    QTest::newRow("every line end reads as one")
        << QStringLiteral("a,1\rb,2\nc,3\r\nd,4\n\re,5") << QStringLiteral("csv") << QString()
        << Rows{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"c"_s, u"3"_s}, {u"d"_s, u"4"_s}, {u"e"_s, u"5"_s}}
        << QList<int>{1, 2, 3, 4, 5} << 0;
    QTest::newRow("blank rows are skipped")
        << QStringLiteral("a,b\n\n   \n,,\nc,d\n") << QStringLiteral("csv") << QString()
        << Rows{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}} << QList<int>{1, 5} << 0;
    // An empty first field is kept, and a trailing separator gives a final empty field rather than
    // being ignored.
    QTest::newRow("empty question and trailing separator")
        << QStringLiteral(",only answer\nq,a,\n") << QStringLiteral("csv") << QString()
        << Rows{{u""_s, u"only answer"_s}, {u"q"_s, u"a"_s, u""_s}} << QList<int>{1, 2} << 0;
    // The only tab separates, and the comma inside the text does not turn the .txt list into a
    // comma list.
    QTest::newRow("tabs win in a .txt list with commas in the text")
        << QStringLiteral("umbrella\tかさ, 傘\n") << QStringLiteral("txt") << QString()
        << Rows{{u"umbrella"_s, u"かさ, 傘"_s}} << QList<int>{1} << 0;
    // The only tab is inside quotes, so the comma outside them is taken as the separator.
    QTest::newRow("commas counted outside quotes only")
        << QStringLiteral("\"a\tb\",c\n") << QStringLiteral("txt") << QString() << Rows{{u"a\tb"_s, u"c"_s}}
        << QList<int>{1} << 0;
    // A .csv whose only comma is inside quotes is read as semicolon-separated.
    QTest::newRow("semicolon list named .csv")
        << QStringLiteral("apple;\"pomme, rouge\"\n") << QStringLiteral("csv") << QString()
        << Rows{{u"apple"_s, u"pomme, rouge"_s}} << QList<int>{1} << 0;
    // The .tsv extension fixes the tab even though the line holds more commas than tabs.
    QTest::newRow(".tsv is tab-separated whatever it holds")
        << QStringLiteral("a,b,c\td\n") << QStringLiteral("tsv") << QString() << Rows{{u"a,b,c"_s, u"d"_s}}
        << QList<int>{1} << 0;
    // The named separator overrides both extension and content: the comma stays in the first
    // field.
    QTest::newRow("separator option beats content")
        << QStringLiteral("a,b;c\n") << QStringLiteral("csv") << QStringLiteral("semicolon")
        << Rows{{u"a,b"_s, u"c"_s}} << QList<int>{1} << 0;
    // Spaces around a quoted field are dropped, so the middle field reads as b,c without padding.
    QTest::newRow("spaces before an opening quote")
        << QStringLiteral("a, \"b,c\" ,d\n") << QStringLiteral("csv") << QString()
        << Rows{{u"a"_s, u"b,c"_s, u"d"_s}} << QList<int>{1} << 0;
    // A quote that does not open a field is an ordinary character.
    QTest::newRow("quote inside an unquoted field is text")
        << QStringLiteral("5\" disk,x\n") << QStringLiteral("csv") << QString()
        << Rows{{u"5\" disk"_s, u"x"_s}} << QList<int>{1} << 0;
    // The text after the closing quote is appended to the field, giving ab, and one note is
    // recorded.
    QTest::newRow("text after the closing quote is kept, with a note")
        << QStringLiteral("\"a\"b,c\n") << QStringLiteral("csv") << QString() << Rows{{u"ab"_s, u"c"_s}}
        << QList<int>{1} << 1;
    QTest::newRow("unclosed quote runs to the end, with a note")
        << QStringLiteral("a,\"b\nc,d\n") << QStringLiteral("csv") << QString()
        << Rows{{u"a"_s, u"b\nc,d\n"_s}} << QList<int>{1} << 1;
    // A # line whose text is not a recognised setting stays a data row, with the # kept.
    QTest::newRow("a # row without a key is data")
        << QStringLiteral("#1: one,first\n") << QStringLiteral("csv") << QString()
        << Rows{{u"#1: one"_s, u"first"_s}} << QList<int>{1} << 0;
}

void DelimitedListTest::reading() {
    QFETCH(QString, text);
    QFETCH(QString, extension);
    QFETCH(QString, separatorOption);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);
    QFETCH(int, notes);

    DelimitedList::Options options;
    options.extension = extension;
    if (!separatorOption.isEmpty())
        options.separator = DelimitedList::separatorNamed(separatorOption).value();
    const DelimitedList list = DelimitedList::read(text, options);
    Rows readRows;
    QList<int> readLines;
    for (const ListRow& row : list.rows()) {
        readRows.append(row.fields);
        readLines.append(row.line);
    }
    QCOMPARE(readRows, rows);
    QCOMPARE(readLines, lines);
    QCOMPARE(int(list.notes().size()), notes);
    // Every row with a note holds a single data row, so each note must point at that row's line.
    for (const ListNote& note : list.notes())
        QCOMPARE(note.line, lines.first());
}

void DelimitedListTest::headerLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("headerRow");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QList<int>>("reserved");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("flash-card export")
        << QStringLiteral("#separator:tab\r\n#html:true\r\n#columns:Front\tBack\tTags\r\n#deck:Default\r\n"
                          "#tags column:3\r\nq<br>1\ta&amp;1\tt1\r\n")
        << false << QStringLiteral("\t") << true << QList<int>{3}
        << Rows{{u"q<br>1"_s, u"a&amp;1"_s, u"t1"_s}} << QList<int>{6};
    // A capitalised separator name is accepted, and the guid, note type and deck columns are all
    // reserved, in order.
    QTest::newRow("id, note type and deck columns")
        << QStringLiteral("#separator:Comma\n#html:false\n#guid column:1\n#notetype column:2\n"
                          "#deck column:3\nid,Basic,Deck,q,a\n")
        << false << QStringLiteral(",") << false << QList<int>{1, 2, 3}
        << Rows{{u"id"_s, u"Basic"_s, u"Deck"_s, u"q"_s, u"a"_s}} << QList<int>{6};
    // The header's pipe decides, so the comma in the second field is text.
    QTest::newRow("pipe separator by name")
        << QStringLiteral("#separator:Pipe\na|b, c\n") << false << QStringLiteral("|") << false
        << QList<int>{} << Rows{{u"a"_s, u"b, c"_s}} << QList<int>{2};
    // With headerRow set, the first data row is dropped; cat keeps its source line, 2.
    QTest::newRow("header row skipped when asked")
        << QStringLiteral("question,answer\ncat,猫\n") << true << QStringLiteral(",") << false << QList<int>{}
        << Rows{{u"cat"_s, u"猫"_s}} << QList<int>{2};
    // Setting lines count only before the first data row; later, #html:true is a one-field row.
    QTest::newRow("settings only at the top")
        << QStringLiteral("q,a\n#html:true\n") << false << QStringLiteral(",") << false << QList<int>{}
        << Rows{{u"q"_s, u"a"_s}, {u"#html:true"_s}} << QList<int>{1, 2};
}

void DelimitedListTest::headerLines() {
    QFETCH(QString, text);
    QFETCH(bool, headerRow);
    QFETCH(QString, separator);
    QFETCH(bool, html);
    QFETCH(QList<int>, reserved);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);

    DelimitedList::Options options;
    // A .txt extension leaves the separator to the setting lines or to the content.
    options.extension = QStringLiteral("txt");
    options.headerRow = headerRow;
    const DelimitedList list = DelimitedList::read(text, options);
    QCOMPARE(QString(list.separator()), separator);
    QCOMPARE(list.holdsHtml(), html);
    QCOMPARE(list.reservedColumns(), reserved);
    Rows readRows;
    QList<int> readLines;
    for (const ListRow& row : list.rows()) {
        readRows.append(row.fields);
        readLines.append(row.line);
    }
    QCOMPARE(readRows, rows);
    QCOMPARE(readLines, lines);
    QVERIFY(list.notes().empty());
}

void DelimitedListTest::writtenRowsReadBack_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("quoted"); // some field had to be quoted

    // Every case runs once for tab and once for comma, named for example "tab: plain".
    for (const QString& separator : {QStringLiteral("tab"), QStringLiteral("comma")}) {
        // Adds a named row, fills the separator column and returns the row so the caller can
        // append fields and the quoted flag.
        const auto row = [&separator](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(separator), name) << separator;
        };
        row("plain") << QStringList{u"apple"_s, u"りんご"_s, u"tag"_s} << false;
        // Each row holds both tested separators, so a field must be quoted whichever one is used.
        row("separators") << QStringList{u"a,b"_s, u"c\td"_s, u"e;f"_s} << true;
        row("double quotes") << QStringList{u"\"quoted\""_s, u"5\" disk"_s, u""_s} << true;
        row("line breaks") << QStringList{u"one\ntwo"_s, u"three\r\nfour"_s, u"five\rsix"_s} << true;
        // Some field here must be quoted to read back unchanged: the leading #, the spaces or the
        // full-width spaces.
        row("leading # and spaces") << QStringList{u"#separator:comma"_s, u" pad "_s, u"　全角　"_s} << true;
        // Empty fields need no quotes; the row then reads as blank and is skipped.
        row("empty fields") << QStringList{u""_s, u""_s, u""_s} << false;
    }
}

void DelimitedListTest::writtenRowsReadBack() {
    QFETCH(QString, separator);
    QFETCH(QStringList, fields);
    QFETCH(bool, quoted);

    const QChar sep = DelimitedList::separatorNamed(separator).value();
    // A first row keeps the empty row from being skipped as blank.
    const QStringList first{u"first"_s, u"row"_s, u"x"_s};
    const QString text = DelimitedList::formatRow(first, sep) + DelimitedList::formatRow(fields, sep);
    QVERIFY(text.endsWith(u'\n'));
    // Quotes may appear only when some field needs them; plain and empty rows must come out
    // without any.
    QCOMPARE(text.contains(u'"'), quoted);

    DelimitedList::Options options;
    // The separator is given, so no guess from content can alter how the written rows read back.
    options.separator = sep;
    const DelimitedList list = DelimitedList::read(text, options);
    const bool blank = fields.join(QString()).isEmpty();
    // A row of only empty fields is dropped as blank on reading, leaving only the first row.
    QCOMPARE(int(list.rows().size()), blank ? 1 : 2);
    QCOMPARE(list.rows().front().fields, first);
    if (!blank)
        QCOMPARE(list.rows().back().fields, fields);
    QVERIFY(list.notes().empty());
}

// The reading that hands rows over one at a time gives the rows a whole reading keeps, with the
// header row skipped, and reads no further once told to stop.
void DelimitedListTest::rowByRowReadingStopsWhenTold() {
    const QString text = QStringLiteral("#tags column:3\nquestion,answer\ncat,猫\n\ndog,犬,animal\nfox,狐\n");
    DelimitedList::Options options;
    options.headerRow = true;
    Rows rows;
    QList<int> lines;
    QList<int> reservedSeen;
    const DelimitedList list =
        DelimitedList::read(text, options, [&](const DelimitedList& list, ListRow&& row) {
            reservedSeen = list.reservedColumns();
            rows.append(row.fields);
            lines.append(row.line);
            return rows.size() < 2;
        });
    QCOMPARE(rows, (Rows{{u"cat"_s, u"猫"_s}, {u"dog"_s, u"犬"_s, u"animal"_s}}));
    QCOMPARE(lines, (QList<int>{3, 5}));
    // Reserved columns from the setting line are already known when the callback runs.
    QCOMPARE(reservedSeen, QList<int>{3});
    // Rows handed to the callback are not also kept in the list.
    QVERIFY(list.rows().empty());
    Rows whole;
    const DelimitedList wholeList = DelimitedList::read(text, options);
    for (const ListRow& row : wholeList.rows())
        whole.append(row.fields);
    QCOMPARE(whole.first(2), rows);
    // A whole read also keeps fox, so the stop really cut the reading short.
    QCOMPARE(whole.size(), 3);
}

// A row keeps its first MaxColumns fields; text past them is noted, empty fields past them are not.
void DelimitedListTest::wideRowsKeepTheirFirstColumns_data() {
    QTest::addColumn<QString>("past"); // what follows the kept columns on the first row
    QTest::addColumn<int>("notes");
    // 100000 trailing commas are only empty fields past the limit: dropped without a note, and
    // read without trouble.
    QTest::addRow("empty fields") << QString(100000, u',') << 0;
    // With N for MaxColumns, the five commas leave lost in field N + 5; that text is lost, so one
    // note is made.
    QTest::addRow("text") << (QString(5, u',') + u"lost"_s + QString(5, u',')) << 1;
    // Fields of spaces only count as empty, so dropping them brings no note.
    QTest::addRow("spaces") << QStringLiteral(",  ,  ") << 0;
}

void DelimitedListTest::wideRowsKeepTheirFirstColumns() {
    QFETCH(QString, past);
    QFETCH(int, notes);
    QStringList kept;
    for (int i = 1; i <= DelimitedList::MaxColumns; ++i)
        kept << QString::number(i);
    DelimitedList::Options options;
    options.separator = u',';
    const DelimitedList list = DelimitedList::read(kept.join(u',') + past + u"\nq,a\n"_s, options);
    // The line after the wide row still reads as its own two-field row.
    QCOMPARE(list.rows().size(), std::size_t(2));
    QCOMPARE(list.rows().front().fields, kept);
    QCOMPARE(list.rows().back().fields, (QStringList{u"q"_s, u"a"_s}));
    QCOMPARE(int(list.notes().size()), notes);
    if (notes > 0) {
        QCOMPARE(list.notes().front().line, 1);
        // The note's text must name column MaxColumns + 1.
        QVERIFY(list.notes().front().text.contains(QString::number(DelimitedList::MaxColumns + 1)));
    }
}

QTEST_GUILESS_MAIN(DelimitedListTest)
#include "tst_delimitedlist.moc"
