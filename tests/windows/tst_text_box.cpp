/*
 * Checks that a read-only TextBox keeps its whole text in text() while toPlainText() holds at most
 * TextBox::ShownLength characters, and that an editable box shows everything. The cut never splits
 * a surrogate pair. The shortened text must wrap into the same first lines as the whole text, and
 * clear() and setPlainText() must replace the kept text.
 */
#include "support/TestSupport.h"
#include "windows/common/Fonts.h"
#include "windows/widgets/TextBox.h"

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace zelk;
using namespace zelk::test;

class TextBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void givesBackTheWholeText_data();
    void givesBackTheWholeText();
    void showsTheLinesOfTheWholeText_data();
    void showsTheLinesOfTheWholeText();
    void otherChangesReplaceTheWholeText();
};

namespace {

// The first lines of the box's first paragraph as it wraps them.
QStringList wrappedLines(TextBox& box, int count) {
    (void)box.document()->size();
    // Asking for the document's size lays the document out first, so the block's layout has lines
    // to read.
    const QTextBlock block = box.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    QStringList lines;
    // The loop stops at count or at the layout's last line, so a shorter list means the paragraph
    // wrapped into fewer lines.
    for (int i = 0; i < count && i < layout->lineCount(); ++i)
        lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    return lines;
}

} // namespace

void TextBoxTest::initTestCase() {
    installFontSubstitutions();
}

void TextBoxTest::givesBackTheWholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("shown");
    // n is the longest text a read-only box shows, so the rows below sit just below, at and just
    // above that limit.
    const qsizetype n = TextBox::ShownLength;
    const QString full = unbrokenWord(n);
    QTest::newRow("card text") << QStringLiteral("問題１") << true << QStringLiteral("問題１");
    QTest::newRow("exactly the shown length") << full << true << full;
    QTest::newRow("one character more") << full + QStringLiteral("!") << true << full;
    // A character outside the basic plane is not cut in two.
    const QString astral = QString::fromUtf16(u"𠮷");
    // Here the pair takes positions n-1 and n, so cutting at n would split it; the whole pair is
    // dropped and n-1 characters remain.
    QTest::newRow("pair across the end")
        << unbrokenWord(n - 1) + astral + QStringLiteral("x") << true << unbrokenWord(n - 1);
    // With n-2 characters before it, the pair ends exactly at n and is kept.
    QTest::newRow("pair just inside")
        << unbrokenWord(n - 2) + astral + QStringLiteral("x") << true << unbrokenWord(n - 2) + astral;
    QTest::newRow("many short lines") << QStringLiteral("ab\n").repeated(100000) << true
                                      << QStringLiteral("ab\n").repeated(n / 3) + QStringLiteral("a");
    // A box the user types into holds what it shows.
    QTest::newRow("editable") << full + full << false << full + full;
}

void TextBoxTest::givesBackTheWholeText() {
    QFETCH(QString, text);
    QFETCH(bool, readOnly);
    QFETCH(QString, shown);
    TextBox box;
    box.setReadOnly(readOnly);
    box.resize(241, 48);
    box.show();
    box.setText(text);
    // text() returns what was set, whatever the box shows.
    QVERIFY(box.text() == text);
    QVERIFY(box.toPlainText() == shown);
    QVERIFY(text.startsWith(topLine(&box).text));
}

void TextBoxTest::showsTheLinesOfTheWholeText_data() {
    QTest::addColumn<QString>("text");
    // Four times the shown length makes sure the read-only box really cuts the text, as checked
    // below.
    const qsizetype n = TextBox::ShownLength * 4;
    QTest::newRow("one word") << unbrokenWord(n);
    QTest::newRow("spaced words") << QStringLiteral("word, and more ").repeated(n / 15);
    QTest::newRow("Japanese") << QStringLiteral("駅前の旅館に泊まる。").repeated(n / 10);
    QTest::newRow("words and one long word")
        << QStringLiteral("see ") + unbrokenWord(300) + QStringLiteral(" and ").repeated(n / 5);
}

// A long text wraps in the card's box exactly as it would whole: the lines a learner can see, and
// many more, are the same.
void TextBoxTest::showsTheLinesOfTheWholeText() {
    QFETCH(QString, text);
    TextBox shortened;
    TextBox whole; // a box the user types into lays out all its text
    for (TextBox* box : {&shortened, &whole}) {
        box->setFont(gothicFont(11.25));
        box->resize(241, 48);
        box->hideScrollBars();
        box->show();
    }
    // Only this box is read-only, so only it shortens its text; whole keeps everything for
    // comparison.
    shortened.setReadOnly(true);
    shortened.setText(text);
    whole.setText(text);
    QVERIFY(shortened.toPlainText().size() < whole.toPlainText().size());
    const QStringList lines = wrappedLines(whole, 8);
    // Eight lines must exist, or the comparison below would prove little.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(wrappedLines(shortened, 8), lines);
}

void TextBoxTest::otherChangesReplaceTheWholeText() {
    TextBox box;
    box.setReadOnly(true);
    box.setText(unbrokenWord(TextBox::ShownLength * 4));
    // Each change after setText must drop the kept long text, not just the shown part.
    box.clear();
    QCOMPARE(box.text(), QString());
    box.setText(unbrokenWord(TextBox::ShownLength * 4));
    box.setPlainText(QStringLiteral("解答１"));
    QCOMPARE(box.text(), QStringLiteral("解答１"));
}

QTEST_MAIN(TextBoxTest)
#include "tst_text_box.moc"
