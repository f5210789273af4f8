// The sample data files that come with the program: whole pages of one field a line, in code
// page 932 with CR LF, with a title, subtitle and prompt short enough for their boxes.

#include "core/Cp932.h"
#include "core/PageReading.h"
#include "core/TextCursor.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QTest>
#include <memory>

using namespace zelk;

class SamplesTest : public QObject {
    Q_OBJECT

private slots:
    void samples_data();
    void samples();
};

void SamplesTest::samples_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pages");
    QTest::newRow("jlpt-n5-vocabulary.dat") << QStringLiteral("jlpt-n5-vocabulary.dat") << 2;
    QTest::newRow("kanji-readings.dat") << QStringLiteral("kanji-readings.dat") << 1;
    QTest::newRow("english-japanese.txt") << QStringLiteral("english-japanese.txt") << 1;
    QTest::newRow("quoted-comma.dat") << QStringLiteral("quoted-comma.dat") << 1;

    // Every data file in the folder is in this table.
    const QStringList files = QDir(QStringLiteral(ZELK_SAMPLES))
                                  .entryList({QStringLiteral("*.dat"), QStringLiteral("*.txt")}, QDir::Files);
    QCOMPARE(files.size(), 4);
}

void SamplesTest::samples() {
    QFETCH(QString, name);
    QFETCH(int, pages);
    const QByteArray data = test::readBytes(QStringLiteral(ZELK_SAMPLES "/") + name);

    QVERIFY(Cp932::isValid(data));
    QVERIFY(data.endsWith("\r\n"));
    QVERIFY(!data.endsWith("\r\n\r\n"));
    QCOMPARE(data.count("\r\n"), qsizetype(23 * pages));
    QCOMPARE(data.count('\r'), data.count("\r\n"));
    QCOMPARE(data.count('\n'), data.count("\r\n"));

    auto table = std::make_unique<PageTable>();
    TextCursor pageCursor(data);
    readPages(pageCursor, *table);
    QCOMPARE(int(table->pageCount()), pages);

    // One field a line: each field ends its line, and holds the line (without quotes when quoted).
    TextCursor fields(data);
    TextCursor lines(data);
    for (int p = 1; p <= pages; ++p) {
        for (int f = 1; f <= CardPage::FieldCount; ++f) {
            const std::optional<Field> field = fields.readField();
            const std::optional<QByteArray> line = lines.readLine();
            QVERIFY(field && line);
            QCOMPARE(field->end, FieldEnd::LineEnd);
            QVERIFY(!field->unclosedQuote && !field->droppedAfterQuote);
            QCOMPARE(field->quoted ? '"' + field->text + '"' : field->text, *line);
            QCOMPARE(table->page(p).field(f), field->text);
            QVERIFY2(!field->text.isEmpty(), qPrintable(QStringLiteral("page %1 field %2").arg(p).arg(f)));
        }
        const CardPage& page = table->page(p);
        QVERIFY(Cp932::decode(page.field(CardPage::titleField())).size() <= 14);
        QVERIFY(Cp932::decode(page.field(CardPage::subtitleField())).size() <= 14);
        QVERIFY(Cp932::decode(page.field(CardPage::promptField())).size() <= 23);
    }
    QVERIFY(fields.atEnd());
}

QTEST_GUILESS_MAIN(SamplesTest)
#include "tst_samples.moc"
