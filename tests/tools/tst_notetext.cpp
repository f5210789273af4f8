// A package's fields as the plain text of a card: cloze gaps, reading marks, sounds and pictures.

#include "tools/NoteText.h"

#include <QTest>

using namespace zelk;
using namespace Qt::StringLiterals;

class NoteTextTest : public QObject {
    Q_OBJECT

private slots:
    void cloze_data();
    void cloze();
    void readings_data();
    void readings();
    void plain_data();
    void plain();
};

void NoteTextTest::cloze_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");

    // The question replaces the gap with the full-width marker ［…］; the answer shows the gap's
    // text.
    QTest::newRow("one gap") << u"{{c1::東京}}は首都"_s << u"［…］は首都"_s << u"東京は首都"_s;
    // Gaps of every number are hidden in the same question.
    QTest::newRow("two numbers, one card's text")
        << u"{{c1::a}} and {{c2::b}}"_s << u"［…］ and ［…］"_s << u"a and b"_s;
    // The hint after the second :: shows in neither the question nor the answer.
    QTest::newRow("hint goes from the answer")
        << u"{{c1::日本::country}}の首都"_s << u"［…］の首都"_s << u"日本の首都"_s;
    QTest::newRow("many-digit number") << u"x{{c12::y}}"_s << u"x［…］"_s << u"xy"_s;
    // The outer gap hides all of its text, inner gap included, and its hint is dropped from the
    // answer.
    QTest::newRow("nested: outer gap, whole answer")
        << u"{{c1::big {{c2::red}} dog::animal}}!"_s << u"［…］!"_s << u"big red dog!"_s;
    // The inner gap's hint is dropped, while its text stays in the answer.
    QTest::newRow("hint of the nested one only")
        << u"{{c1::a {{c2::b::hint}} c}}"_s << u"［…］"_s << u"a b c"_s;
    // An opener with no closer is left as text in both the question and the answer.
    QTest::newRow("unclosed opener is text") << u"{{c1::open"_s << u"{{c1::open"_s << u"{{c1::open"_s;
    // A stray closer stays as text, and the gap after it is still found.
    QTest::newRow("closer without opener is text") << u"a}} {{c1::b}}"_s << u"a}} ［…］"_s << u"a}} b"_s;
    // c with no number, cx and a field name like Front are not gaps.
    QTest::newRow("not a cloze") << u"{{c::x}} {{cx::y}} {{Front}}"_s << u"{{c::x}} {{cx::y}} {{Front}}"_s
                                 << u"{{c::x}} {{cx::y}} {{Front}}"_s;
    // Tags are kept in both forms; removing them is left to the plain-text step.
    QTest::newRow("HTML inside stays for the plain-text step")
        << u"<b>{{c1::<i>x</i>}}</b>"_s << u"<b>［…］</b>"_s << u"<b><i>x</i></b>"_s;
    // Texts that once cost a pass over the rest of the text for every marker.
    QTest::newRow("many unclosed openers")
        << u"{{c1::"_s.repeated(50000) << u"{{c1::"_s.repeated(50000) << u"{{c1::"_s.repeated(50000);
    // 20000 nested gaps collapse into the single outermost gap.
    QTest::newRow("deep nesting") << u"{{c1::"_s.repeated(20000) + u"x"_s + u"}}"_s.repeated(20000)
                                  << u"［…］"_s << u"x"_s;
}

void NoteTextTest::cloze() {
    QFETCH(QString, text);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QCOMPARE(NoteText::clozeQuestion(text), question);
    QCOMPARE(NoteText::clozeAnswer(text), answer);
}

void NoteTextTest::readings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // A reading in brackets after a word is shown in full-width parentheses.
    QTest::newRow("word with reading") << u"漢字[かんじ]"_s << u"漢字（かんじ）"_s;
    // The space before 勉強 marks where the word starts and is dropped from the shown text.
    QTest::newRow("space before a word marks it")
        << u"日本語[にほんご]を 勉強[べんきょう]する"_s << u"日本語（にほんご）を勉強（べんきょう）する"_s;
    // The space after the half-width word like stays.
    QTest::newRow("space between half-width words stays") << u"I like 猫[ねこ]"_s << u"I like 猫（ねこ）"_s;
    // A bracket right after a space has no word before it, so it is left as written.
    QTest::newRow("bracket after a space is no reading") << u"to eat [たべる]"_s << u"to eat [たべる]"_s;
    QTest::newRow("bracket at the start") << u"[note] x"_s << u"[note] x"_s;
    // A bracket right after a tag is not read as a reading.
    QTest::newRow("bracket after a tag") << u"<b>漢字</b>[かんじ]"_s << u"<b>漢字</b>[かんじ]"_s;
    QTest::newRow("empty brackets") << u"a[]"_s << u"a[]"_s;
    QTest::newRow("unclosed") << u"漢字[かんじ"_s << u"漢字[かんじ"_s;
    // The bracket nearest the closing one opens the reading; the earlier bracket stays as text.
    QTest::newRow("bracket inside brackets") << u"a[b[c]"_s << u"a[b（c）"_s;
    // Each word takes its own reading, even with no space between them.
    QTest::newRow("two readings in a row") << u"日[に]本[ほん]"_s << u"日（に）本（ほん）"_s;
    // 50000 unclosed brackets come back unchanged, in time.
    QTest::newRow("many open brackets") << u"a["_s.repeated(50000) << u"a["_s.repeated(50000);
}

void NoteTextTest::readings() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(NoteText::readings(text), shown);
}

void NoteTextTest::plain_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sounds");
    QTest::addColumn<int>("pictures");

    // The sound tag is removed from the text and counted.
    QTest::newRow("sound goes") << u"study[sound:a.mp3]"_s << u"study"_s << 1 << 0;
    // Sounds and pictures are removed wherever they stand and counted separately.
    QTest::newRow("two sounds, a picture")
        << u"[sound:a.mp3]猫<img src=\"cat.jpg\"/>[sound:b.ogg]"_s << u"猫"_s << 2 << 1;
    // The picture tag is matched in any case.
    QTest::newRow("picture tag in capitals") << u"<IMG SRC=x.png>x"_s << u"x"_s << 0 << 1;
    // imgs is dropped like any tag but is not counted as a picture.
    QTest::newRow("imgs is no picture") << u"<imgs>x"_s << u"x"_s << 0 << 0;
    // An unclosed sound tag is neither removed nor counted.
    QTest::newRow("unclosed sound stays") << u"[sound:a.mp3"_s << u"[sound:a.mp3"_s << 0 << 0;
    // Tags are removed, and the reading inside them is still shown in parentheses.
    QTest::newRow("reading in HTML") << u"<b>漢字[かんじ]</b>"_s << u"漢字（かんじ）"_s << 0 << 0;
    // A bracket written as an entity comes out as a bracket but does not start a reading.
    QTest::newRow("escaped bracket stays a bracket") << u"漢字&#91;かんじ]"_s << u"漢字[かんじ]"_s << 0 << 0;
    QTest::newRow("entities") << u"&lt;b&gt; &amp; x"_s << u"<b> & x"_s << 0 << 0;
    QTest::newRow("many unclosed sounds")
        << u"[sound:"_s.repeated(50000) << u"[sound:"_s.repeated(50000) << 0 << 0;
}

void NoteTextTest::plain() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(int, sounds);
    QFETCH(int, pictures);
    NoteText::Media media;
    // plain fills the counts through the pointer while returning the text.
    QCOMPARE(NoteText::plain(html, &media), text);
    QCOMPARE(media.sounds, sounds);
    QCOMPARE(media.pictures, pictures);
}

QTEST_GUILESS_MAIN(NoteTextTest)
#include "tst_notetext.moc"
