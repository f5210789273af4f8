/*
 * Checks how printtext lays a text into a sheet cell: where it breaks and wraps lines, where each
 * line is drawn, that lines past the paper's bottom are neither drawn nor measured, that measuring
 * stays close to linear, and that a failed drawing ends printing. Each test prints onto a
 * RecordingSurface, whose measure function sets the character widths and which records every
 * drawing and every string it measured. The tests then compare those records with the expected
 * lines and positions.
 */
#include "print/PrintSheet.h"
#include "support/RecordingSurface.h"

#include <QTest>
#include <bit>

using zelk::printtext;
using zelk::SheetOffsets;
namespace sheet = zelk::sheet;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// These three helpers each build a run of one repeated character, so the data rows can state line
// contents by count.
QString fullWidth(int count) {
    return QString(count, QChar(0x3042)); // あ
}
QString halfWidth(int count) {
    return QString(count, QLatin1Char('a'));
}
// U+20BB7, outside the basic plane: two UTF-16 units, one character.
QString astral(int count) {
    return QString::fromUcs4(U"\U00020BB7").repeated(count);
}

// A pitch in which "W" alone is wider than any cell.
RecordingSurface::Measure withWideW() {
    // The base pitch is captured by value, so the returned function stays usable after this call
    // returns.
    const RecordingSurface::Measure base = RecordingSurface::ipaMinchoPitch();
    return [base](QStringView text) {
        qreal width = base(text);
        for (const QChar c : text) {
            // Each W adds 80 on top of its base width, so one W alone passes the 68 mm a line
            // holds and fits on no line.
            if (c == QLatin1Char('W'))
                width += 80.0;
        }
        return width;
    };
}

// Pitches travel through the data table as int and become a measure only in the test body, through
// measureFor.
enum Pitch { Ipa, Exact4, WideW };

// Any value other than Exact4 and WideW, Ipa included, gets the IPA pitch.
RecordingSurface::Measure measureFor(int pitch) {
    if (pitch == Exact4)
        return RecordingSurface::fixedPitch(4.0, 4.0); // 17 characters are exactly 68 mm
    if (pitch == WideW)
        return withWideW();
    return RecordingSurface::ipaMinchoPitch();
}

// One expected line: the text drawn and its number, from which the test derives the expected y.
struct Line {
    Line(QString text, int number) : text(std::move(text)), number(number) {}
    // The char* overload lets data rows write lines as {"abc", 0} with UTF-8 literals.
    Line(const char* text, int number) : text(QString::fromUtf8(text)), number(number) {}
    QString text;
    int number; // n: the line's place, LH apart from the first line
};

} // namespace

// Registers QList<Line> so that QTest can hold it in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(QList<Line>)

class TestPrintText : public QObject {
    Q_OBJECT

private slots:
    void wrapsIntoLines_data();
    void wrapsIntoLines();
    void linesStandAtTheCellsDevicePosition();
    void nothingButThePaperLimitsTheLines();
    void linesBelowThePaperAreLeftOut_data();
    void linesBelowThePaperAreLeftOut();
    void measuresOnlyWhatALineMayTake();
    void charactersOfNoWidthCostNoMoreThanOthers_data();
    void charactersOfNoWidthCostNoMoreThanOthers();
    void stopsWhenTheDeviceFails();
};

void TestPrintText::wrapsIntoLines_data() {
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Line>>("lines");

    const QString f18 = fullWidth(18);
    // A null text draws nothing at all, not even one empty line.
    QTest::newRow("empty text takes no line") << int(Ipa) << QString() << QList<Line>{};
    QTest::newRow("one short line") << int(Ipa) << QStringLiteral("abc") << QList<Line>{{"abc", 0}};

    // Line breaks.
    QTest::newRow("CR LF breaks") << int(Ipa) << QStringLiteral("abc\r\ndef")
                                  << QList<Line>{{"abc", 0}, {"def", 1}};
    // Empty lines are not drawn but still take their place, so def is number 2.
    QTest::newRow("two CR LF leave an empty line")
        << int(Ipa) << QStringLiteral("abc\r\n\r\ndef") << QList<Line>{{"abc", 0}, {"def", 2}};
    QTest::newRow("eight characters, 1, 2") << int(Ipa) << QStringLiteral("12345678\r\n1\r\n2")
                                            << QList<Line>{{"12345678", 0}, {"1", 1}, {"2", 2}};
    // A closing CR LF leaves no empty line behind it, and a text of only CR LF draws nothing.
    QTest::newRow("text ending in CR LF") << int(Ipa) << QStringLiteral("abc\r\n") << QList<Line>{{"abc", 0}};
    QTest::newRow("leading CR LF is an empty first line")
        << int(Ipa) << QStringLiteral("\r\nabc") << QList<Line>{{"abc", 1}};
    QTest::newRow("CR LF alone prints nothing") << int(Ipa) << CrLf << QList<Line>{};
    QTest::newRow("lone CR breaks") << int(Ipa) << QStringLiteral("abc\rdef")
                                    << QList<Line>{{"abc", 0}, {"def", 1}};
    QTest::newRow("lone LF breaks") << int(Ipa) << QStringLiteral("abc\ndef")
                                    << QList<Line>{{"abc", 0}, {"def", 1}};
    // LF followed by CR is not merged the way CR LF is, so each counts as a break.
    QTest::newRow("LF then CR are two breaks")
        << int(Ipa) << QStringLiteral("abc\n\rdef") << QList<Line>{{"abc", 0}, {"def", 2}};
    // The first CR stands alone and the CR LF after it is one break, which gives two.
    QTest::newRow("CR then CR LF are two breaks")
        << int(Ipa) << QStringLiteral("abc\r\r\ndef") << QList<Line>{{"abc", 0}, {"def", 2}};

    // Width: 68 mm hold 18 full-width (66.7 mm) or 36 half-width characters.
    QTest::newRow("18 full-width fit") << int(Ipa) << f18 << QList<Line>{{f18, 0}};
    QTest::newRow("19 full-width wrap")
        << int(Ipa) << fullWidth(19) << QList<Line>{{f18, 0}, {fullWidth(1), 1}};
    QTest::newRow("25 full-width: 18 + 7")
        << int(Ipa) << fullWidth(25) << QList<Line>{{f18, 0}, {fullWidth(7), 1}};
    QTest::newRow("36 half-width fit") << int(Ipa) << halfWidth(36) << QList<Line>{{halfWidth(36), 0}};
    QTest::newRow("37 half-width wrap")
        << int(Ipa) << halfWidth(37) << QList<Line>{{halfWidth(36), 0}, {halfWidth(1), 1}};
    // From the rows above, a half-width character is wider than 68/37 mm and at most 68/36 mm. 17
    // full-width characters take about 63.0 mm, so two half-width characters still fit, and the
    // third reaches at least about 68.5 mm.
    QTest::newRow("mixed widths") << int(Ipa) << fullWidth(17) + QStringLiteral("abc")
                                  << QList<Line>{{fullWidth(17) + QStringLiteral("ab"), 0}, {"c", 1}};
    // At 4 mm each, 17 characters are exactly 68 mm. A line that meets the width exactly must
    // still fit, so the width test cannot be strict.
    QTest::newRow("exactly the cell's width fits")
        << int(Exact4) << halfWidth(17) << QList<Line>{{halfWidth(17), 0}};
    QTest::newRow("just over the cell's width wraps")
        << int(Exact4) << halfWidth(18) << QList<Line>{{halfWidth(17), 0}, {"a", 1}};

    // Where a full line meets a line break.
    QTest::newRow("full line then CR LF")
        << int(Ipa) << f18 + CrLf + QStringLiteral("def") << QList<Line>{{f18, 0}, {"def", 1}};
    QTest::newRow("wrapped line then CR LF")
        << int(Ipa) << f18 + QStringLiteral("x") + CrLf + QStringLiteral("def")
        << QList<Line>{{f18, 0}, {"x", 1}, {"def", 2}};
    // The 20 characters wrap to 18 and 2, and the CR LF ends that second line, so the last two
    // characters are number 2.
    QTest::newRow("wrap before CR LF of a long text")
        << int(Ipa) << fullWidth(20) + CrLf + fullWidth(2)
        << QList<Line>{{f18, 0}, {fullWidth(2), 1}, {fullWidth(2), 2}};

    // Characters outside the basic plane are one character each and never split.
    QTest::newRow("18 surrogate pairs fit") << int(Ipa) << astral(18) << QList<Line>{{astral(18), 0}};
    QTest::newRow("19th surrogate pair wraps whole")
        << int(Ipa) << astral(19) << QList<Line>{{astral(18), 0}, {astral(1), 1}};
    // The rows above put an astral character above 68/19 mm. After 17 full-width characters and
    // one half-width one it would pass 68 mm, so its two UTF-16 units move to the next line
    // together.
    QTest::newRow("surrogate pair at the edge")
        << int(Ipa) << fullWidth(17) + QStringLiteral("a") + astral(1)
        << QList<Line>{{fullWidth(17) + QStringLiteral("a"), 0}, {astral(1), 1}};

    // A character wider than the cell stands alone on its line.
    QTest::newRow("wide character alone") << int(WideW) << QStringLiteral("W") << QList<Line>{{"W", 0}};
    // A W forces a break both before and after itself, and it is still drawn on its own line
    // rather than dropped.
    QTest::newRow("wide character first")
        << int(WideW) << QStringLiteral("Wab") << QList<Line>{{"W", 0}, {"ab", 1}};
    QTest::newRow("wide character after text")
        << int(WideW) << QStringLiteral("abW") << QList<Line>{{"ab", 0}, {"W", 1}};
    QTest::newRow("two wide characters")
        << int(WideW) << QStringLiteral("WW") << QList<Line>{{"W", 0}, {"W", 1}};
}

void TestPrintText::wrapsIntoLines() {
    QFETCH(int, pitch);
    QFETCH(QString, text);
    QFETCH(QList<Line>, lines);

    // The same line height goes to the surface, to printtext and to the expected y of every line.
    const qreal lineHeight = 4.0;
    RecordingSurface surface(measureFor(pitch), lineHeight);
    const SheetOffsets offsets; // no adjustment: 2.5 mm left and up
    QVERIFY(printtext(surface, text, sheet::questionCell(1), offsets, lineHeight));

    // Only text drawings are compared; any other kind of call the surface records is ignored.
    const QList<RecordingSurface::Call> drawn = surface.callsOf(RecordingSurface::Kind::Text);
    QStringList drawnTexts;
    for (const auto& call : drawn)
        drawnTexts << call.text;
    QStringList expectedTexts;
    for (const Line& line : lines)
        expectedTexts << line.text;
    // The texts are compared as whole lists first, so a missing or extra line fails before the
    // loop below indexes drawn.
    QCOMPARE(drawnTexts, expectedTexts);
    for (int i = 0; i < lines.size(); ++i) {
        // Every line starts at the same x, 17.5 mm for question cell 1 under the default offsets.
        QCOMPARE(drawn.at(i).at.x(), 17.5);
        // y is checked to within 1e-5 because number * lineHeight carries floating error. For def
        // in the row with two CR LF it is 2.5 + 2 * 4 = 10.5.
        QVERIFY2(qAbs(drawn.at(i).at.y() - (2.5 + lines.at(i).number * lineHeight)) < 1e-5,
                 qPrintable(QStringLiteral("line %1 at y %2").arg(i).arg(drawn.at(i).at.y())));
    }
}

void TestPrintText::linesStandAtTheCellsDevicePosition() {
    // Answer 3, with the print moved 10 mm right and 10 mm up: every line starts at the cell's x.
    RecordingSurface surface;
    const SheetOffsets offsets = SheetOffsets::forAdjustment(10, -10);
    QVERIFY(
        printtext(surface, fullWidth(20) + CrLf + QStringLiteral("x"), sheet::answerCell(3), offsets, 3.5));
    const QList<RecordingSurface::Call> drawn = surface.callsOf(RecordingSurface::Kind::Text);
    QCOMPARE(drawn.size(), 3);
    // The cell's top, 56.2, stands 12.5 mm higher on the device: the default 2.5 mm plus the 10 mm
    // move up.
    const qreal top = 56.2 - 12.5;
    for (int i = 0; i < 3; ++i) {
        // The 20 characters wrap to 18 and 2, and x makes a third line; all three share x 102.5
        // and stand 3.5 mm apart.
        QCOMPARE(drawn.at(i).at.x(), 102.5);
        QVERIFY(qAbs(drawn.at(i).at.y() - (top + i * 3.5)) < 1e-5);
    }
}

void TestPrintText::nothingButThePaperLimitsTheLines() {
    // 1000 full-width characters on paper long enough: 55 full lines and 10 characters, running
    // far past row 10.
    RecordingSurface surface;
    // With the paper's bottom at 1000 every line gets onto the paper, so nothing but the paper
    // could stop the lines, not even the cell's row.
    surface.devicePaperBottom = 1000.0;
    QVERIFY(printtext(surface, fullWidth(1000), sheet::questionCell(10), SheetOffsets(), 4.0));
    const QList<RecordingSurface::Call> drawn = surface.callsOf(RecordingSurface::Kind::Text);
    // 1000 = 55 * 18 + 10, which gives 55 full lines and one line of 10.
    QCOMPARE(drawn.size(), 56);
    QCOMPARE(drawn.last().text, fullWidth(10));
    // The last line is number 55: 235.4 - 2.5 + 55 * 4.0 = 452.9.
    QVERIFY(qAbs(drawn.last().at.y() - (235.4 - 2.5 + 55 * 4.0)) < 1e-3);
    QString joined;
    for (const auto& call : drawn)
        joined += call.text;
    // Joining the drawn lines gives the text back, so wrapping neither drops nor repeats a
    // character.
    QCOMPARE(joined, fullWidth(1000));
}

void TestPrintText::linesBelowThePaperAreLeftOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("vertical");

    const QString sentence = QStringLiteral("吾輩は猫である。名前はまだ無い。I have no name. ");
    // The rows vary the cell's row and the vertical move, so the paper's bottom cuts the text at
    // different points.
    QTest::newRow("long text in row 1") << sentence.repeated(200) << 1 << 0.0;
    QTest::newRow("long text in row 10") << sentence.repeated(200) << 10 << 0.0;
    QTest::newRow("long text in row 10, moved up") << sentence.repeated(200) << 10 << -10.0;
    QTest::newRow("long text in row 10, moved down") << sentence.repeated(200) << 10 << 10.0;
    // An unbroken run tests wrapping alone, short lines test breaks alone, and 3000 empty lines
    // push x far down with lines that take place but are never drawn.
    QTest::newRow("unbroken ASCII in row 8") << halfWidth(20000) << 8 << 0.0;
    QTest::newRow("short lines in row 9") << QStringLiteral("ab\r\n").repeated(3000) << 9 << 0.0;
    QTest::newRow("empty lines in row 10")
        << QStringLiteral("top") + CrLf.repeated(3000) + QStringLiteral("x") << 10 << 0.0;
}

void TestPrintText::linesBelowThePaperAreLeftOut() {
    // The paper receives the same lines as if the text were laid out to its end, and the text is
    // measured no further than the paper reaches: ten times the text costs the same.
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(double, vertical);

    const qreal lineHeight = 3.704;
    const SheetOffsets offsets = SheetOffsets::forAdjustment(0, vertical);
    RecordingSurface whole;
    // whole lays out the text to its end, paper keeps the surface's own bottom, and longer gets
    // ten times the text.
    whole.devicePaperBottom = 1e9;
    QVERIFY(printtext(whole, text, sheet::questionCell(row), offsets, lineHeight));
    RecordingSurface paper;
    QVERIFY(printtext(paper, text, sheet::questionCell(row), offsets, lineHeight));
    RecordingSurface longer;
    QVERIFY(printtext(longer, text.repeated(10), sheet::questionCell(row), offsets, lineHeight));

    QList<RecordingSurface::Call> onThePaper;
    for (const auto& call : whole.callsOf(RecordingSurface::Kind::Text)) {
        // The lines of whole that stand above the paper's bottom are what paper must draw, in the
        // same order and at the same points.
        if (call.at.y() < paper.devicePaperBottom)
            onThePaper.append(call);
    }
    const QList<RecordingSurface::Call> drawn = paper.callsOf(RecordingSurface::Kind::Text);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(drawn.size(), onThePaper.size());
    for (int i = 0; i < drawn.size(); ++i) {
        QCOMPARE(drawn.at(i).text, onThePaper.at(i).text);
        QCOMPARE(drawn.at(i).at, onThePaper.at(i).at);
    }
    // whole drew more than paper, so in every row the paper really cut the text.
    QVERIFY(drawn.size() < whole.callsOf(RecordingSurface::Kind::Text).size());
    // Equal lists of measured strings show that measuring stopped at the paper, since ten times
    // the text was measured no further.
    QCOMPARE(longer.measured, paper.measured);
}

void TestPrintText::measuresOnlyWhatALineMayTake() {
    // A line of 18 full-width characters is found by measuring at most twice as many characters
    // as it holds, however long the text is.
    RecordingSurface surface;
    // 5000 = 277 * 18 + 14, so with the paper lifted all 278 lines are laid out.
    surface.devicePaperBottom = 1e9;
    QVERIFY(printtext(surface, fullWidth(5000), sheet::questionCell(1), SheetOffsets(), 4.0));
    qsizetype longest = 0;
    for (const QString& text : std::as_const(surface.measured))
        longest = qMax(longest, text.size());
    // A line holds 18 characters and the 19th shows it is full; no measured string may exceed
    // twice that, 38.
    QVERIFY2(longest <= 2 * 19, qPrintable(QString::number(longest)));
    // At most one measurement per character, plus one per full line, plus one more: 5000 + 277 + 1
    // = 5278.
    QVERIFY(surface.measured.size() <= 5000 + 5000 / 18 + 1);
}

void TestPrintText::charactersOfNoWidthCostNoMoreThanOthers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const QString formFeeds(4000, QChar(0x0C));
    // Form feeds get no width from the measure below and are not line breaks, so they stay on the
    // line of the text beside them.
    QTest::newRow("form feeds") << formFeeds << QStringList{formFeeds};
    QTest::newRow("form feeds around a line break")
        << formFeeds + QStringLiteral("a\r\nb") + formFeeds
        << QStringList{formFeeds + QStringLiteral("a"), QStringLiteral("b") + formFeeds};
    const QString marks = QStringLiteral("a") + QString(4000, QChar(0x0301));
    QTest::newRow("combining marks") << marks << QStringList{marks};
    const QString joined = QString(2000, QChar(0x200B)) + fullWidth(19) + QString(2000, QChar(0x200B));
    QTest::newRow("zero-width spaces, then a wrap")
        << joined
        << QStringList{QString(2000, QChar(0x200B)) + fullWidth(18),
                       fullWidth(1) + QString(2000, QChar(0x200B))};
}

void TestPrintText::charactersOfNoWidthCostNoMoreThanOthers() {
    // A long run of characters without width makes a long line; measuring it may cost its length
    // times its logarithm, not the square of its length.
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    const RecordingSurface::Measure base = RecordingSurface::ipaMinchoPitch();
    // 0x0C, 0x0301 and 0x200B get no width; every other character is measured alone through the
    // IPA pitch.
    RecordingSurface surface([base](QStringView part) {
        qreal width = 0;
        for (qsizetype i = 0; i < part.size(); ++i) {
            const char16_t c = part[i].unicode();
            if (c != 0x0C && c != 0x0301 && c != 0x200B)
                width += base(part.sliced(i, 1));
        }
        return width;
    });
    QVERIFY(printtext(surface, text, sheet::questionCell(1), SheetOffsets(), 3.704));
    QStringList drawn;
    for (const auto& call : surface.callsOf(RecordingSurface::Kind::Text))
        drawn << call.text;
    QCOMPARE(drawn, lines);
    qsizetype measured = 0;
    for (const QString& part : std::as_const(surface.measured))
        measured += part.size();
    // For 4000 form feeds, bit_width(4000) is 12, so the bound is 2 * 4000 * 12 = 96000 measured
    // characters, against 16000000 for the square.
    const qsizetype bound = 2 * text.size() * std::bit_width(quint64(text.size()));
    QVERIFY2(measured <= bound, qPrintable(QStringLiteral("%1 > %2").arg(measured).arg(bound)));
}

void TestPrintText::stopsWhenTheDeviceFails() {
    RecordingSurface surface;
    // With failingDrawing at 1 and three lines to print, printtext must return false with only "a"
    // recorded, so no later line is drawn once a drawing has failed.
    surface.failingDrawing = 1;
    QVERIFY(!printtext(surface, QStringLiteral("a\r\nb\r\nc"), sheet::questionCell(1), SheetOffsets(), 4.0));
    const QList<RecordingSurface::Call> drawn = surface.callsOf(RecordingSurface::Kind::Text);
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn.first().text, QStringLiteral("a"));
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object; all drawing goes to
// the recording surface.
QTEST_APPLESS_MAIN(TestPrintText)
#include "tst_printtext.moc"
