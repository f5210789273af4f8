/*
 * Runs the real PrinterSurface on a high-resolution QPrinter that setUpPdfPrinter sets to write a
 * PDF into the shared temporary directory m_dir, which initTestCase checks before any slot. Each
 * slot sets the sheet font before measuring, since widths and heights come from the current font.
 * Wrapping is checked with printtext on a RecordingSurface that borrows PrinterSurface widths.
 * Whole sheets are checked with printSheetOn, whose PDF readPdf reads back for page count and
 * paper size.
 */
#include "print/PrintSheet.h"
#include "print/PrinterSheet.h"
#include "print/PrinterSurface.h"
#include "support/RecordingSurface.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using zelk::SheetTexts;

namespace {

// Each of these full-width characters measures one em, 3.704 mm, in the rows below.
QString fullWidth(int count) {
    return QString(count, QChar(0x3042)); // あ
}

struct PdfFile {
    int pages = 0;
    QStringList mediaBoxes;
};

// What a PDF file on disk holds: its page objects and their paper sizes in points.
PdfFile readPdf(const QString& path) {
    QFile file(path);
    PdfFile pdf;
    // A missing file, or one without the PDF header, gives zero pages and no boxes.
    if (!file.open(QIODevice::ReadOnly))
        return pdf;
    // Latin-1 maps every byte to one character, so binary streams pass through without loss and
    // the regexes see the raw keywords.
    const QString text = QString::fromLatin1(file.readAll());
    if (!text.startsWith(QLatin1String("%PDF-")))
        return pdf;
    // The lookahead keeps "/Type /Pages", the page tree node, from counting as a page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    pdf.pages = int(text.count(page));
    // Captures the four numbers between the brackets; simplified squeezes their spacing to single
    // blanks so they split cleanly.
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    for (auto it = box.globalMatch(text); it.hasNext();)
        pdf.mediaBoxes << it.next().captured(1).simplified();
    return pdf;
}

// Gives every card a non-empty question and a non-empty answer.
SheetTexts sampleTexts() {
    SheetTexts texts;
    for (int k = 1; k <= SheetTexts::CardCount; ++k) {
        texts.questions.at(k - 1) = QStringLiteral("問題%1").arg(k);
        texts.answers.at(k - 1) = QStringLiteral("答え%1").arg(k);
    }
    return texts;
}

} // namespace

class TestPrinterSurface : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void measuresTheSheetFont_data();
    void measuresTheSheetFont();
    void lineHeightIsTheFontsAscentAndDescent();
    void fiveLinesFitInARow();
    void runsOfInvisibleCharactersPrintAsOne_data();
    void runsOfInvisibleCharactersPrintAsOne();
    void wrapsWithTheSheetFont_data();
    void wrapsWithTheSheetFont();
    void writesOnePortraitB5Page_data();
    void writesOnePortraitB5Page();
    void adjustmentThatIsNoNumberWritesNoFile();
    void unwritableFileEndsQuietly();

private:
    QTemporaryDir m_dir;
};

// Runs once before every other slot, so every surface built later sees the substitution.
void TestPrinterSurface::initTestCase() {
    QVERIFY(m_dir.isValid());
    zelk::installSheetFontSubstitution();
}

void TestPrinterSurface::measuresTheSheetFont_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");

    QTest::newRow("full-width") << QStringLiteral("あ") << 3.704;
    QTest::newRow("kanji") << QStringLiteral("漢") << 3.704;
    QTest::newRow("half-width Latin") << QStringLiteral("a") << 1.852;
    QTest::newRow("half-width W") << QStringLiteral("W") << 1.852;
    QTest::newRow("18 full-width") << fullWidth(18) << 66.675;
    QTest::newRow("19 full-width") << fullWidth(19) << 70.379;
    QTest::newRow("37 half-width") << QString(37, QLatin1Char('a')) << 68.527;
}

void TestPrinterSurface::measuresTheSheetFont() {
    QFETCH(QString, text);
    QFETCH(double, width);

    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("measure.pdf")));
    zelk::PrinterSurface surface(printer);
    QVERIFY(surface.setFont(zelk::sheet::fontFamily(), zelk::sheet::FontPoints));
    QVERIFY2(qAbs(surface.textWidth(text) - width) < 0.01,
             qPrintable(QString::number(surface.textWidth(text))));
}

void TestPrinterSurface::lineHeightIsTheFontsAscentAndDescent() {
    // IPAMincho's ascent and descent make one em, 3.704 mm at 10.5 pt; the larger descent that
    // the face gives for screens (4.082 mm a line) must not set the lines apart.
    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("em.pdf")));
    zelk::PrinterSurface surface(printer);
    QVERIFY(surface.setFont(zelk::sheet::fontFamily(), zelk::sheet::FontPoints));
    // The tolerance of 0.005 mm is half the one used for widths.
    const qreal lineHeight = surface.textHeight(zelk::sheet::lineHeightSample());
    QVERIFY2(qAbs(lineHeight - 3.704) < 0.005, qPrintable(QString::number(lineHeight)));
}

void TestPrinterSurface::fiveLinesFitInARow() {
    // Lines are at least one em apart, and a text of five lines stays above its row's lower
    // border while a sixth line crosses it.
    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("height.pdf")));
    zelk::PrinterSurface surface(printer);
    QVERIFY(surface.setFont(zelk::sheet::fontFamily(), zelk::sheet::FontPoints));
    const qreal lineHeight = surface.textHeight(zelk::sheet::lineHeightSample());
    QVERIFY2(lineHeight >= 3.70, qPrintable(QString::number(lineHeight)));
    // At 3.704 mm, five lines need 5.0 + 18.52 = 23.52 mm and six need 27.224 mm, so RowHeight
    // must lie between those two.
    QVERIFY2(5.0 + 5 * lineHeight <= zelk::sheet::RowHeight, qPrintable(QString::number(lineHeight)));
    QVERIFY2(5.0 + 6 * lineHeight > zelk::sheet::RowHeight, qPrintable(QString::number(lineHeight)));
}

void TestPrinterSurface::runsOfInvisibleCharactersPrintAsOne_data() {
    QTest::addColumn<QChar>("invisible");

    QTest::newRow("form feed") << QChar(0x0C);
    QTest::newRow("zero-width space") << QChar(0x200B);
    QTest::newRow("word joiner") << QChar(0x2060);
    QTest::newRow("byte-order mark") << QChar(0xFEFF);
}

void TestPrinterSurface::runsOfInvisibleCharactersPrintAsOne() {
    // The surface hands a run of these characters to Qt as one. Qt itself draws and measures a
    // run of them exactly as one, so the paper cannot tell.
    QFETCH(QChar, invisible);

    // Text is drawn at 40 px into a 200 × 60 image, large enough for pixel differences to show.
    QFont font(zelk::sheet::fontFamily());
    font.setPixelSize(40);
    const QString one = QStringLiteral("あ") + invisible + QStringLiteral("iい");
    const QString run = QStringLiteral("あ") + QString(300, invisible) + QStringLiteral("iい");
    const auto rendered = [&font](const QString& text) {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(5, 45), text);
        return image;
    };
    // Guards the next comparison: if both texts drew nothing, the images would match trivially.
    QVERIFY(rendered(one) != rendered(QString()));
    QCOMPARE(rendered(run), rendered(one));
    const QFontMetricsF metrics(font);
    QCOMPARE(metrics.horizontalAdvance(run), metrics.horizontalAdvance(one));

    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("invisible.pdf")));
    zelk::PrinterSurface surface(printer);
    QVERIFY(surface.setFont(zelk::sheet::fontFamily(), zelk::sheet::FontPoints));
    // PrinterSurface must then report the same width for a run of 300 as for the single character.
    QCOMPARE(surface.textWidth(run), surface.textWidth(one));
}

// With 4.0 passed to printtext for answer cell 1, 18 full-width characters (66.675 mm) fit on a
// line and 19 (70.379 mm) do not. Likewise 36 half-width characters fit and 37 (68.527 mm) do not,
// so the usable width lies between 66.675 and 68.527 mm. Breaks fall where the width runs out, not
// at words.
void TestPrinterSurface::wrapsWithTheSheetFont_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("25 full-width") << fullWidth(25) << QStringList{fullWidth(18), fullWidth(7)};
    QTest::newRow("37 half-width") << QString(37, QLatin1Char('x'))
                                   << QStringList{QString(36, QLatin1Char('x')), QStringLiteral("x")};
    QTest::newRow("Japanese sentence")
        << QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。")
        << QStringList{QStringLiteral("吾輩は猫である。名前はまだ無い。どこ"),
                       QStringLiteral("で生れたかとんと見当がつかぬ。")};
    QTest::newRow("mixed widths") << QStringLiteral(
                                         "Zelkora は単語カードを B5 の紙に印刷します。切り取り線付き")
                                  << QStringList{QStringLiteral("Zelkora は単語カードを B5 の紙に印刷"),
                                                 QStringLiteral("します。切り取り線付き")};
}

void TestPrinterSurface::wrapsWithTheSheetFont() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("wrap.pdf")));
    zelk::PrinterSurface printerSurface(printer);
    QVERIFY(printerSurface.setFont(zelk::sheet::fontFamily(), zelk::sheet::FontPoints));
    // The recording surface measures with the PDF printer's font, so wrapping matches print while
    // drawn lines are only recorded. printerSurface is declared first and so outlives the lambda
    // that refers to it.
    RecordingSurface surface([&](QStringView s) { return printerSurface.textWidth(s); });
    QVERIFY(zelk::printtext(surface, text, zelk::sheet::answerCell(1), zelk::SheetOffsets(), 4.0));

    QStringList drawn;
    for (const auto& call : surface.callsOf(RecordingSurface::Kind::Text))
        drawn << call.text;
    QCOMPARE(drawn, lines);
}

void TestPrinterSurface::writesOnePortraitB5Page_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("landscapeA4Before");

    QTest::newRow("one copy") << 1 << false;
    QTest::newRow("three copies") << 3 << false;
    // A printer left in landscape A4 must still give portrait B5 pages.
    QTest::newRow("printer left in landscape A4") << 1 << true;
}

void TestPrinterSurface::writesOnePortraitB5Page() {
    QFETCH(int, copies);
    QFETCH(bool, landscapeA4Before);

    // Each data row writes its own file, named by its tag, so rows never read each other's output.
    const QString path =
        m_dir.filePath(QStringLiteral("sheet-%1.pdf").arg(QString::fromUtf8(QTest::currentDataTag())));
    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, path);
    printer.setCopyCount(copies);
    if (landscapeA4Before) {
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
    }
    // Both adjustments are "0", so the drawing itself is not moved.
    QVERIFY(zelk::printSheetOn(printer, sampleTexts(), QStringLiteral("0"), QStringLiteral("0")));

    // Qt writes paper sizes in whole points: JIS B5 (515.9 x 728.5 pt) becomes 516 x 729.
    const PdfFile pdf = readPdf(path);
    // The PDF must hold one page per copy and one MediaBox per page.
    QCOMPARE(pdf.pages, copies);
    QCOMPARE(pdf.mediaBoxes.size(), copies);
    for (const QString& box : pdf.mediaBoxes) {
        const QStringList numbers = box.split(QLatin1Char(' '));
        QCOMPARE(numbers.size(), 4);
        // Entries 2 and 3 are the upper-right corner, which equals width and height when the box
        // starts at the origin; 1.0 pt covers Qt's rounding.
        QVERIFY2(qAbs(numbers.at(2).toDouble() - 515.9) < 1.0, qPrintable(box));
        QVERIFY2(qAbs(numbers.at(3).toDouble() - 728.5) < 1.0, qPrintable(box));
    }
}

void TestPrinterSurface::adjustmentThatIsNoNumberWritesNoFile() {
    const QString path = m_dir.filePath(QStringLiteral("nothing.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, path);
    // An adjustment that is not a number must fail before anything creates the output file.
    QVERIFY(!zelk::printSheetOn(printer, sampleTexts(), QStringLiteral("x"), QStringLiteral("0")));
    QVERIFY(!QFile::exists(path));
}

void TestPrinterSurface::unwritableFileEndsQuietly() {
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    zelk::setUpPdfPrinter(printer, path);
    // QPainter::begin fails on the missing folder and warns; ignoreMessage also fails the test if
    // that warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!zelk::printSheetOn(printer, sampleTexts(), QStringLiteral("0"), QStringLiteral("0")));
    QVERIFY(!QFile::exists(path));
}

// QPrinter and QFont need the application object that QTEST_MAIN creates.
QTEST_MAIN(TestPrinterSurface)
#include "tst_printersurface.moc"
