// Fields of an HTML export as the plain text a card shows.

#include "tools/HtmlText.h"

#include <QTest>

using namespace zelk;
using namespace Qt::StringLiterals;

class HtmlTextTest : public QObject {
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
};

void HtmlTextTest::plainText_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << u"apple"_s << u"apple"_s;
    QTest::newRow("inline tags go") << u"<b>big</b> <i>cat</i>"_s << u"big cat"_s;
    // br is matched in any case and with or without a closing slash.
    QTest::newRow("br is a space") << u"one<br>two<br />three<BR/>four"_s << u"one two three four"_s;
    // Two blocks give one space between them and one after, and the trailing space is not trimmed.
    QTest::newRow("blocks are one space") << u"<div>one</div><div>two</div>"_s << u"one two "_s;
    // CR LF and tabs in the source each become a single space.
    QTest::newRow("source line breaks are white space") << u"one\r\ntwo\tthree"_s << u"one two three"_s;
    QTest::newRow("named entities") << u"&lt;b&gt; &amp; &quot;x&quot; &apos;y&apos;"_s
                                    << u"<b> & \"x\" 'y'"_s;
    QTest::newRow("no-break space is a plain space") << u"a&nbsp;b"_s << u"a b"_s;
    QTest::newRow("numeric entities") << u"&#12354;&#x3044;&#X3046;"_s << u"あいう"_s;
    QTest::newRow("entity beyond the BMP") << u"&#x1F431;"_s << u"🐱"_s;
    // An unknown name, a bare ampersand and a numeric entity without hex digits are all left as
    // written.
    QTest::newRow("unknown entity stays") << u"&bogus; AT&T &#xZZ;"_s << u"&bogus; AT&T &#xZZ;"_s;
    QTest::newRow("a lone < is text") << u"1 < 2 and 3 <4"_s << u"1 < 2 and 3 <4"_s;
    QTest::newRow("unclosed tag is text") << u"a <b"_s << u"a <b"_s;
    QTest::newRow("image and comment vanish") << u"<img src=\"cat.jpg\">猫<!-- note -->"_s << u"猫"_s;
    // Without its semicolon &amp stays, and a name as long as abcdefghijk is not read as an
    // entity.
    QTest::newRow("semicolon too far for an entity")
        << u"&amp &abcdefghijk; x&lt"_s << u"&amp &abcdefghijk; x&lt"_s;
    // Everything from the first < up to the first > is one tag, so only c remains.
    QTest::newRow("a tag runs to the next >") << u"<a <b <i>c</i>"_s << u"c"_s;
    // Long runs that once made every '&' or '<' search the rest of the text (minutes for a few MB).
    QTest::newRow("many ampersands") << QString(200000, u'&') << QString(200000, u'&');
    // 100000 unclosed tags must come back unchanged and quickly.
    QTest::newRow("many unclosed tags") << u"<a"_s.repeated(100000) << u"<a"_s.repeated(100000);
    // The quoted attribute contains no >, so the tag ends at its own closing bracket.
    QTest::newRow("tag with > in no attribute") << u"<span style=\"color:red\">赤</span>"_s << u"赤"_s;
}

void HtmlTextTest::plainText() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(HtmlText::toPlainText(html), text);
}

QTEST_GUILESS_MAIN(HtmlTextTest)
#include "tst_htmltext.moc"
