/*
 * Drives printsheet against a RecordingSurface and checks the recorded calls: settings and a
 * height measurement first, then a solid pen for 20 circles, a dotted pen for 10 lines, a question
 * and an answer text per card, and EndJob. Positions are device millimetres, compared with near at
 * a 1e-4 tolerance. The two adjustment texts shift every drawing by their value in millimetres.
 * Other slots cover line spacing from the measured height, empty cards, rejected adjustment texts,
 * copies made by the device or drawn by the sheet, and a failing drawing.
 */
#include "print/PrintSheet.h"
#include "support/RecordingSurface.h"

#include <QTest>

using zelk::printsheet;
using zelk::SheetTexts;
using Kind = RecordingSurface::Kind;

namespace {

constexpr double Tolerance = 1e-4;

// Both coordinates must lie within Tolerance, since sums such as 25.6 × 9 carry rounding error.
bool near(QPointF a, QPointF b) {
    return qAbs(a.x() - b.x()) < Tolerance && qAbs(a.y() - b.y()) < Tolerance;
}

// Five decimals are enough to show a miss beyond Tolerance in a failure message.
QString describe(QPointF p) {
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 5).arg(p.y(), 0, 'f', 5);
}

// Question k reads "Qk", answer k "Ak".
SheetTexts namedTexts() {
    SheetTexts texts;
    for (int k = 1; k <= SheetTexts::CardCount; ++k) {
        texts.questions.at(k - 1) = QStringLiteral("Q%1").arg(k);
        texts.answers.at(k - 1) = QStringLiteral("A%1").arg(k);
    }
    return texts;
}

// On failure QVERIFY returns without a value, which would not compile here, so it sits in a void
// lambda; a failure is still recorded and the surface is returned. The defaults are one copy, the
// named texts and 3.704 mm lines.
RecordingSurface printed(const QString& h, const QString& v, const SheetTexts& texts = namedTexts()) {
    RecordingSurface surface;
    [&] { QVERIFY(printsheet(surface, texts, h, v, 1)); }();
    return surface;
}

} // namespace

class TestPrintSheet : public QObject {
    Q_OBJECT

private slots:
    void marksStandAtTheirDevicePositions_data();
    void marksStandAtTheirDevicePositions();
    void adjustmentMovesEveryMark_data();
    void adjustmentMovesEveryMark();
    void stepsComeInOrder();
    void textsStandInTheirCells();
    void textLinesAdvanceByTheMeasuredLineHeight();
    void aTextOfFiveLinesStaysInItsRow_data();
    void aTextOfFiveLinesStaysInItsRow();
    void emptyCardsPrintOnlyTheFrame();
    void cardWithoutAnswerPrintsOnlyItsQuestion();
    void adjustmentThatIsNoNumberPrintsNothing_data();
    void adjustmentThatIsNoNumberPrintsNothing();
    void readsAdjustmentTexts_data();
    void readsAdjustmentTexts();
    void copies_data();
    void copies();
    void noCopiesPrintsNothing();
    void deviceFailureEndsThePrint_data();
    void deviceFailureEndsThePrint();
};

void TestPrintSheet::marksStandAtTheirDevicePositions_data() {
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("v");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index"); // in drawing order among marks of that kind
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("to");

    const int circle = int(Kind::Circle);
    const int line = int(Kind::Line);
    const QString zero = QStringLiteral("0");
    QTest::newRow("top-left circle") << zero << zero << circle << 0 << QPointF(10.0, 10.2) << QPointF();
    QTest::newRow("bottom-left circle") << zero << zero << circle << 9 << QPointF(10.0, 240.6) << QPointF();
    QTest::newRow("top-right circle") << zero << zero << circle << 10 << QPointF(167.0, 10.2) << QPointF();
    QTest::newRow("bottom-right circle")
        << zero << zero << circle << 19 << QPointF(167.0, 240.6) << QPointF();
    QTest::newRow("line 1") << zero << zero << line << 0 << QPointF(2.5, 23.1) << QPointF(174.5, 23.1);
    QTest::newRow("line 9") << zero << zero << line << 8 << QPointF(2.5, 227.9) << QPointF(174.5, 227.9);
    QTest::newRow("line 10") << zero << zero << line << 9 << QPointF(88.5, 2.5) << QPointF(88.5, 248.5);
    QTest::newRow("right 10, up 10: top-left circle")
        << QStringLiteral("10") << QStringLiteral("-10") << circle << 0 << QPointF(20.0, 0.2) << QPointF();
    QTest::newRow("right 10, up 10: line 10") << QStringLiteral("10") << QStringLiteral("-10") << line << 9
                                              << QPointF(98.5, -7.5) << QPointF(98.5, 238.5);
    QTest::newRow("left 10, down 10: top-right circle")
        << QStringLiteral("-10") << QStringLiteral("10") << circle << 10 << QPointF(157.0, 20.2) << QPointF();
    // One step of adjustment equals 1 mm on the device.
    QTest::newRow("one step down lands 1 mm lower")
        << zero << QStringLiteral("1") << circle << 0 << QPointF(10.0, 11.2) << QPointF();
}

void TestPrintSheet::marksStandAtTheirDevicePositions() {
    QFETCH(QString, h);
    QFETCH(QString, v);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QPointF, at);
    QFETCH(QPointF, to);

    const RecordingSurface surface = printed(h, v);
    const QList<RecordingSurface::Call> marks = surface.callsOf(Kind(kind));
    // Every row expects 20 circles and 10 lines, whatever the adjustment.
    QCOMPARE(marks.size(), kind == int(Kind::Circle) ? 20 : 10);
    const RecordingSurface::Call& mark = marks.at(index);
    QVERIFY2(near(mark.at, at), qPrintable(describe(mark.at)));
    if (kind == int(Kind::Line))
        QVERIFY2(near(mark.to, to), qPrintable(describe(mark.to)));
    else
        QCOMPARE(mark.size, 2.6);
}

void TestPrintSheet::adjustmentMovesEveryMark_data() {
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("v");
    QTest::addColumn<QPointF>("shift");

    QTest::newRow("right 10, up 10") << QStringLiteral("10") << QStringLiteral("-10") << QPointF(10, -10);
    QTest::newRow("left 10, down 10") << QStringLiteral("-10") << QStringLiteral("10") << QPointF(-10, 10);
    QTest::newRow("right 1") << QStringLiteral("1") << QStringLiteral("0") << QPointF(1, 0);
    QTest::newRow("down 1") << QStringLiteral("0") << QStringLiteral("1") << QPointF(0, 1);
    QTest::newRow("left 3, down 7") << QStringLiteral("-3") << QStringLiteral("7") << QPointF(-3, 7);
}

void TestPrintSheet::adjustmentMovesEveryMark() {
    QFETCH(QString, h);
    QFETCH(QString, v);
    QFETCH(QPointF, shift);

    // Compares the adjusted and unadjusted prints drawing by drawing: same kind, text and order,
    // with every start and every line end moved by exactly the shift. The 50 drawings are 20
    // circles + 10 lines + 10 questions + 10 answers.
    const QList<RecordingSurface::Call> plain = printed(QStringLiteral("0"), QStringLiteral("0")).drawings();
    const QList<RecordingSurface::Call> moved = printed(h, v).drawings();
    QCOMPARE(moved.size(), plain.size());
    QCOMPARE(plain.size(), 20 + 10 + 20);
    for (int i = 0; i < plain.size(); ++i) {
        QCOMPARE(moved.at(i).kind, plain.at(i).kind);
        QCOMPARE(moved.at(i).text, plain.at(i).text);
        QVERIFY2(near(moved.at(i).at, plain.at(i).at + shift), qPrintable(describe(moved.at(i).at)));
        if (plain.at(i).kind == Kind::Line)
            QVERIFY(near(moved.at(i).to, plain.at(i).to + shift));
    }
}

// Two copies on the default device, which makes copies itself, gives one page and no NewPage.
// Widths go to measured rather than calls, so the count is 4 settings, 1 height, a pen, 20
// circles, a pen, 10 lines, 20 texts and EndJob, 58 in all.
void TestPrintSheet::stepsComeInOrder() {
    RecordingSurface surface;
    QVERIFY(printsheet(surface, namedTexts(), QStringLiteral("0"), QStringLiteral("0"), 2));
    const QList<RecordingSurface::Call>& calls = surface.calls;
    QCOMPARE(calls.size(), 4 + 1 + 1 + 20 + 1 + 10 + 20 + 1);

    int i = 0;
    QCOMPARE(calls.at(i).kind, Kind::Copies);
    QCOMPARE(calls.at(i++).number, 2);
    QCOMPARE(calls.at(i).kind, Kind::Font);
    QCOMPARE(calls.at(i).text, QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(calls.at(i++).size, 10.5);
    QCOMPARE(calls.at(i).kind, Kind::Paper);
    QCOMPARE(calls.at(i++).number, int(QPageSize::JisB5));
    QCOMPARE(calls.at(i).kind, Kind::Orientation);
    QCOMPARE(calls.at(i++).number, int(QPageLayout::Portrait));
    QCOMPARE(calls.at(i).kind, Kind::Height);
    // Line height is taken once, by measuring "A", before any drawing.
    QCOMPARE(calls.at(i++).text, QStringLiteral("A"));

    QCOMPARE(calls.at(i).kind, Kind::Pen);
    QCOMPARE(calls.at(i++).number, int(zelk::SheetSurface::PenStyle::Solid));
    for (int n = 0; n < 20; ++n, ++i) {
        // Ten left circles from the top, then ten right circles from the top.
        QCOMPARE(calls.at(i).kind, Kind::Circle);
        // Example: n = 13 is the fourth right circle, at (167.0, 10.2 + 3 × 25.6) = (167.0, 87.0).
        const QPointF expected(n < 10 ? 10.0 : 167.0, 10.2 + 25.6 * (n % 10));
        QVERIFY2(near(calls.at(i).at, expected), qPrintable(describe(calls.at(i).at)));
    }
    QCOMPARE(calls.at(i).kind, Kind::Pen);
    QCOMPARE(calls.at(i++).number, int(zelk::SheetSurface::PenStyle::Dotted));
    for (int n = 1; n <= 10; ++n, ++i) {
        QCOMPARE(calls.at(i).kind, Kind::Line);
        const QPointF expected = n < 10 ? QPointF(2.5, 25.6 * n - 2.5) : QPointF(88.5, 2.5);
        QVERIFY2(near(calls.at(i).at, expected), qPrintable(describe(calls.at(i).at)));
    }
    // Texts alternate question and answer, card by card.
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(calls.at(i).kind, Kind::Text);
        QCOMPARE(calls.at(i++).text, QStringLiteral("Q%1").arg(k));
        QCOMPARE(calls.at(i).kind, Kind::Text);
        QCOMPARE(calls.at(i++).text, QStringLiteral("A%1").arg(k));
    }
    QCOMPARE(calls.at(i).kind, Kind::EndJob);
}

void TestPrintSheet::textsStandInTheirCells() {
    const QList<RecordingSurface::Call> texts =
        printed(QStringLiteral("0"), QStringLiteral("0")).callsOf(Kind::Text);
    QCOMPARE(texts.size(), 20);
    for (int k = 1; k <= 10; ++k) {
        // Worked example: card 5 gives y = 25.6 × 4 + 2.5 = 104.9, the value
        // cardWithoutAnswerPrintsOnlyItsQuestion expects. Questions start at x 17.5 and answers at
        // x 92.5.
        const double y = 25.6 * (k - 1) + 5 - 2.5;
        const RecordingSurface::Call& question = texts.at(2 * (k - 1));
        const RecordingSurface::Call& answer = texts.at(2 * (k - 1) + 1);
        QVERIFY2(near(question.at, QPointF(17.5, y)), qPrintable(describe(question.at)));
        QVERIFY2(near(answer.at, QPointF(92.5, y)), qPrintable(describe(answer.at)));
    }
}

void TestPrintSheet::textLinesAdvanceByTheMeasuredLineHeight() {
    // A line height of 4.5 mm, unlike the 3.704 default, shows that the step comes from
    // textHeight.
    RecordingSurface surface(RecordingSurface::ipaMinchoPitch(), 4.5);
    SheetTexts texts;
    // This is card 2's answer. CRLF splits it into two Text calls, at y 25.6 + 2.5 = 28.1 and then
    // 28.1 + 4.5 = 32.6.
    texts.answers.at(1) = QStringLiteral("one\r\ntwo");
    QVERIFY(printsheet(surface, texts, QStringLiteral("0"), QStringLiteral("0"), 1));
    const QList<RecordingSurface::Call> lines = surface.callsOf(Kind::Text);
    QCOMPARE(lines.size(), 2);
    QVERIFY(near(lines.at(0).at, QPointF(92.5, 28.1)));
    QVERIFY(near(lines.at(1).at, QPointF(92.5, 32.6)));
}

void TestPrintSheet::aTextOfFiveLinesStaysInItsRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("crosses");

    // Covers the top, a middle row and the next-to-last row.
    for (const int row : {1, 5, 9}) {
        QTest::addRow("row %d, five lines", row) << row << 5 << false;
        QTest::addRow("row %d, six lines", row) << row << 6 << true;
    }
}

void TestPrintSheet::aTextOfFiveLinesStaysInItsRow() {
    // With lines one em of the 10.5 pt face apart (3.704 mm), five lines end above the border
    // below their row; a sixth line runs over it.
    QFETCH(int, row);
    QFETCH(int, lineCount);
    QFETCH(bool, crosses);

    RecordingSurface surface(RecordingSurface::ipaMinchoPitch(), 3.704);
    SheetTexts texts;
    QStringList lines;
    for (int n = 1; n <= lineCount; ++n)
        lines << QStringLiteral("行%1").arg(n);
    // The lines are joined by CRLF, so each becomes its own Text call.
    texts.questions.at(row - 1) = lines.join(QStringLiteral("\r\n"));
    QVERIFY(printsheet(surface, texts, QStringLiteral("0"), QStringLiteral("0"), 1));
    const QList<RecordingSurface::Call> drawn = surface.callsOf(Kind::Text);
    QCOMPARE(drawn.size(), lineCount);
    const double border = 25.6 * row - 2.5; // device y of the border below the row
    // Row 1 worked: the first line is at 2.5, so five lines end at 2.5 + 5 × 3.704 = 21.02, above
    // border 23.1, while a sixth ends at 24.724, past it.
    const double lastBottom = drawn.last().at.y() + 3.704;
    QCOMPARE(lastBottom > border, crosses);
    for (int n = 1; n < lineCount; ++n)
        QVERIFY(qAbs(drawn.at(n).at.y() - drawn.at(n - 1).at.y() - 3.704) < Tolerance);
}

// With no texts at all the frame is still drawn and the job still ends.
void TestPrintSheet::emptyCardsPrintOnlyTheFrame() {
    RecordingSurface surface;
    QVERIFY(printsheet(surface, SheetTexts(), QStringLiteral("0"), QStringLiteral("0"), 1));
    QCOMPARE(surface.callsOf(Kind::Circle).size(), 20);
    QCOMPARE(surface.callsOf(Kind::Line).size(), 10);
    QCOMPARE(surface.callsOf(Kind::Text).size(), 0);
    QCOMPARE(surface.calls.last().kind, Kind::EndJob);
}

void TestPrintSheet::cardWithoutAnswerPrintsOnlyItsQuestion() {
    SheetTexts texts;
    // Only card 5's question is set, so its empty answer adds no Text call.
    texts.questions.at(4) = QStringLiteral("問題");
    const QList<RecordingSurface::Call> lines =
        printed(QStringLiteral("0"), QStringLiteral("0"), texts).callsOf(Kind::Text);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().text, QStringLiteral("問題"));
    QVERIFY(near(lines.first().at, QPointF(17.5, 104.9)));
}

// Every row is rejected: empty or blank text, trailing letters, a group separator, nan, inf and
// full-width digits.
void TestPrintSheet::adjustmentThatIsNoNumberPrintsNothing_data() {
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("v");

    const QString zero = QStringLiteral("0");
    QTest::newRow("letters across") << QStringLiteral("abc") << zero;
    QTest::newRow("letters down") << zero << QStringLiteral("abc");
    QTest::newRow("empty across") << QString() << zero;
    QTest::newRow("blank down") << zero << QStringLiteral("  ");
    QTest::newRow("number and letter") << QStringLiteral("1x") << zero;
    QTest::newRow("group separator") << QStringLiteral("1,0") << zero;
    QTest::newRow("not a number") << QStringLiteral("nan") << zero;
    QTest::newRow("infinite") << zero << QStringLiteral("inf");
    QTest::newRow("full-width digits") << QStringLiteral("５") << zero;
}

void TestPrintSheet::adjustmentThatIsNoNumberPrintsNothing() {
    QFETCH(QString, h);
    QFETCH(QString, v);

    // A rejected adjustment returns false before any drawing and without EndJob.
    RecordingSurface surface;
    QVERIFY(!printsheet(surface, namedTexts(), h, v, 1));
    QVERIFY(surface.drawings().isEmpty());
    QCOMPARE(surface.callsOf(Kind::EndJob).size(), 0);
}

void TestPrintSheet::readsAdjustmentTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    // Accepted forms include signs, surrounding blanks and fractions.
    QTest::newRow("zero") << QStringLiteral("0") << 0.0;
    QTest::newRow("left end") << QStringLiteral("-10") << -10.0;
    QTest::newRow("right end") << QStringLiteral("10") << 10.0;
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << 7.0;
    QTest::newRow("fraction") << QStringLiteral("2.5") << 2.5;
}

void TestPrintSheet::readsAdjustmentTexts() {
    QFETCH(QString, text);
    QFETCH(double, value);

    // readAdjustment gives an engaged optional holding the value, and the print below must agree
    // with it.
    QCOMPARE(zelk::readAdjustment(text), std::optional<double>(value));
    // The whole print moves by the value: the top-left circle's centre is at (12.5 - 2.5 + h, ...).
    const RecordingSurface surface = printed(text, QStringLiteral("0"));
    QVERIFY(near(surface.callsOf(Kind::Circle).first().at, QPointF(10.0 + value, 10.2)));
}

void TestPrintSheet::copies_data() {
    QTest::addColumn<bool>("deviceMakesCopies");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");

    // When the device makes copies, the sheet draws one page and leaves the count to setCopies.
    // Otherwise it draws each copy itself, with NewPage between them.
    QTest::newRow("one copy") << true << 1 << 1;
    QTest::newRow("device makes three") << true << 3 << 1;
    QTest::newRow("three drawn by the sheet") << false << 3 << 3;
    QTest::newRow("one drawn by the sheet") << false << 1 << 1;
}

void TestPrintSheet::copies() {
    QFETCH(bool, deviceMakesCopies);
    QFETCH(int, copies);
    QFETCH(int, pages);

    RecordingSurface surface;
    surface.deviceMakesCopies = deviceMakesCopies;
    QVERIFY(printsheet(surface, namedTexts(), QStringLiteral("0"), QStringLiteral("0"), copies));
    // setCopies always receives the requested count, whoever makes the copies.
    QCOMPARE(surface.callsOf(Kind::Copies).first().number, copies);
    QCOMPARE(surface.callsOf(Kind::NewPage).size(), pages - 1);
    QCOMPARE(surface.callsOf(Kind::EndJob).size(), 1);

    // Every page is the same sheet.
    const QList<RecordingSurface::Call> drawn = surface.drawings();
    QCOMPARE(drawn.size(), pages * 50);
    // Drawing i on a later page must match drawing i % 50 on the first, for example 73 against 23.
    for (int i = 50; i < drawn.size(); ++i) {
        QCOMPARE(drawn.at(i).kind, drawn.at(i % 50).kind);
        QCOMPARE(drawn.at(i).at, drawn.at(i % 50).at);
        QCOMPARE(drawn.at(i).text, drawn.at(i % 50).text);
    }
}

void TestPrintSheet::noCopiesPrintsNothing() {
    RecordingSurface surface;
    // Zero copies is refused: false is returned, nothing is drawn and no EndJob follows.
    QVERIFY(!printsheet(surface, namedTexts(), QStringLiteral("0"), QStringLiteral("0"), 0));
    QVERIFY(surface.drawings().isEmpty());
    QCOMPARE(surface.callsOf(Kind::EndJob).size(), 0);
}

void TestPrintSheet::deviceFailureEndsThePrint_data() {
    QTest::addColumn<int>("failingDrawing");
    QTest::addColumn<int>("drawn");

    // Drawings are counted from 0 over circles (0–19), lines (20–29) and texts (30–49), so 25 is
    // the sixth dotted line and 40 is the question of card 6. The failing call is not recorded, so
    // drawn equals the index.
    QTest::newRow("first drawing (no printer)") << 0 << 0;
    QTest::newRow("a dotted line") << 25 << 25;
    QTest::newRow("a card text") << 40 << 40;
}

void TestPrintSheet::deviceFailureEndsThePrint() {
    QFETCH(int, failingDrawing);
    QFETCH(int, drawn);

    RecordingSurface surface;
    surface.failingDrawing = failingDrawing;
    QVERIFY(!printsheet(surface, namedTexts(), QStringLiteral("0"), QStringLiteral("0"), 1));
    QCOMPARE(surface.drawings().size(), drawn);
    QCOMPARE(surface.callsOf(Kind::EndJob).size(), 0);
    // After a failure the job is aborted, not ended, and the abort is the last call.
    QCOMPARE(surface.calls.last().kind, Kind::Abort);
}

// QTEST_APPLESS_MAIN creates no application object; the recording surface does no real painting.
QTEST_APPLESS_MAIN(TestPrintSheet)
#include "tst_printsheet.moc"
