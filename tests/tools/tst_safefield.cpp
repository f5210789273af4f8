// Texts made safe for a data file, and the pages written from them: the page reading must give
// back exactly the texts that were written, in the encoding chosen for the page.

#include "core/Cp932.h"
#include "core/PageReading.h"
#include "core/PageTable.h"
#include "core/TextCursor.h"
#include "tools/PageFile.h"
#include "tools/SafeField.h"

#include <QTest>
#include <memory>

using namespace zelk;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(zelk::TextEncoding)

namespace {

// Twenty-three texts: the given ones first, then "f<n>" for the rest.
PageTexts pageOf(const QStringList& first) {
    PageTexts texts;
    for (int i = 0; i < CardPage::FieldCount; ++i)
        texts.at(i) = i < first.size() ? first.at(i) : u"f%1"_s.arg(i + 1);
    return texts;
}

std::unique_ptr<PageTable> readBack(const QByteArray& bytes) {
    auto table = std::make_unique<PageTable>();
    TextCursor cursor(bytes);
    readPages(cursor, *table);
    return table;
}

} // namespace

class SafeFieldTest : public QObject {
    Q_OBJECT

private slots:
    void safeText_data();
    void safeText();
    void pagesReadBackAsWritten_data();
    void pagesReadBackAsWritten();
    void codePageBytesNeverMakeDelimiters();
    void forcedCodePageRefusesWhatItCannotHold();
};

void SafeFieldTest::safeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::addColumn<bool>("quoteReplaced");
    QTest::addColumn<bool>("breakReplaced");

    QTest::newRow("plain") << u"apple"_s << u"apple"_s << false << false;
    QTest::newRow("half-width spaces at the ends") << u"  ice cream  "_s << u"ice cream"_s << false << false;
    QTest::newRow("no-break spaces at the ends") << u"\u00A0x\u00A0"_s << u"x"_s << false << false;
    QTest::newRow("full-width spaces stay") << u"　字下げ　"_s << u"　字下げ　"_s << false << false;
    QTest::newRow("line break at the end, as cells have") << u"apple\r\n"_s << u"apple"_s << false << false;
    QTest::newRow("double quotes") << u"say \"hi\""_s << u"say ”hi”"_s << true << false;
    QTest::newRow("leading double quote") << u"\"quoted, text\""_s << u"”quoted, text”"_s << true << false;
    QTest::newRow("CR LF inside") << u"one\r\ntwo"_s << u"one two"_s << false << true;
    QTest::newRow("LF CR inside") << u"one\n\rtwo"_s << u"one two"_s << false << true;
    QTest::newRow("two lone CRs") << u"one\r\rtwo"_s << u"one  two"_s << false << true;
    QTest::newRow("tab inside") << u"a\tb"_s << u"a b"_s << false << true;
    QTest::newRow("line separator inside") << u"a\u2028b"_s << u"a b"_s << false << true;
    QTest::newRow("comma stays") << u"a, b"_s << u"a, b"_s << false << false;
    QTest::newRow("zero-width no-break space dropped") << u"\uFEFFtitle"_s << u"title"_s << false << false;
    QTest::newRow("only spaces") << u"   "_s << QString() << false << false;
}

void SafeFieldTest::safeText() {
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QFETCH(bool, quoteReplaced);
    QFETCH(bool, breakReplaced);

    const SafeText made = SafeField::make(text);
    QCOMPARE(made.text, safe);
    QCOMPARE(made.quoteReplaced, quoteReplaced);
    QCOMPARE(made.breakReplaced, breakReplaced);
}

void SafeFieldTest::pagesReadBackAsWritten_data() {
    QTest::addColumn<QStringList>("texts"); // the first fields of the page, before SafeField
    QTest::addColumn<TextEncoding>("encoding");

    const auto cp932 = TextEncoding::Cp932;
    const auto utf8 = TextEncoding::Utf8;
    QTest::newRow("Japanese") << QStringList{u"単語"_s, u"その1"_s, u"次の語の意味を答えましょう。"_s,
                                             u"猫"_s}
                              << cp932;
    QTest::newRow("commas") << QStringList{u"a, b"_s, u",lead"_s, u"trail,"_s, u","_s, u"1,000円"_s} << cp932;
    QTest::newRow("quotes and breaks")
        << QStringList{u"\"quoted\""_s, u"x\r\ny"_s, u"a\"b,c\"d"_s, u"\t#tab"_s} << cp932;
    QTest::newRow("spaces") << QStringList{u"  x  "_s, u" , "_s, u"　全角　"_s, u"\u00A0nb\u00A0sp\u00A0"_s}
                            << cp932;
    QTest::newRow("empty texts") << QStringList{QString(), QString(), QString()} << cp932;
    QTest::newRow("é forces UTF-8") << QStringList{u"café"_s, u"カフェ"_s} << utf8;
    QTest::newRow("emoji forces UTF-8") << QStringList{u"猫 🐱"_s} << utf8;
    QTest::newRow("byte-order mark at the start of the title") << QStringList{u"\uFEFFcafé"_s} << utf8;
    // ﾃｱ in code page 932 is also the UTF-8 of ñ: written so, it would read as UTF-8.
    QTest::newRow("katakana pair that spells UTF-8") << QStringList{u"ﾃｱ"_s} << utf8;
    QTest::newRow("katakana that does not") << QStringList{u"ｱｲｳｴｵ"_s} << cp932;
}

void SafeFieldTest::pagesReadBackAsWritten() {
    QFETCH(QStringList, texts);
    QFETCH(TextEncoding, encoding);

    PageTexts safe = pageOf(texts);
    for (QString& text : safe)
        text = SafeField::make(text).text;
    const PageBytes page = PageFile::encode(safe);
    QVERIFY(page.ok());
    QCOMPARE(page.codec.encoding(), encoding);
    QVERIFY(page.bytes.endsWith("\r\n"));
    QCOMPARE(page.bytes.count("\r\n"), CardPage::FieldCount);

    const auto table = readBack(page.bytes);
    QCOMPARE(table->pageCount(), 1);
    // Each text as its encoding holds it: code page 932 writes a few characters as look-alikes.
    for (int number = 1; number <= CardPage::FieldCount; ++number)
        QCOMPARE(table->page(1).text(number),
                 page.codec.decode(page.codec.encode(safe.at(number - 1)).bytes));
    if (encoding == TextEncoding::Utf8)
        for (int number = 1; number <= CardPage::FieldCount; ++number)
            QCOMPARE(table->page(1).text(number), safe.at(number - 1));
}

// The safety rules look at characters; the page reading looks at bytes. They agree only if no
// character other than the comma, the double quote, the space and the line ends is written with
// one of those bytes.
void SafeFieldTest::codePageBytesNeverMakeDelimiters() {
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&c, 1);
        const EncodedText encoded = Cp932::encode(text);
        if (!encoded.ok)
            continue;
        for (const char delimiter : {',', '"', '\r', '\n'})
            QVERIFY2(!encoded.bytes.contains(delimiter), qPrintable(u"U+%1"_s.arg(uint(c), 4, 16)));
        if (c != 0xA0) // the no-break space, which SafeField trims at the ends
            QVERIFY2(!encoded.bytes.contains(' '), qPrintable(u"U+%1"_s.arg(uint(c), 4, 16)));
    }
}

void SafeFieldTest::forcedCodePageRefusesWhatItCannotHold() {
    const PageBytes refused = PageFile::encode(
        pageOf({u"title"_s, u"sub"_s, u"prompt"_s, u"q1"_s, u"naïve"_s}), TextCodec(TextEncoding::Cp932));
    QCOMPARE(refused.fault, PageBytes::Fault::Unencodable);
    QCOMPARE(refused.badField, 5);
    QCOMPARE(refused.badCharacter, U'ï');
    QVERIFY(refused.bytes.isEmpty());

    const PageBytes misread = PageFile::encode(pageOf({u"ﾃｱ"_s}), TextCodec(TextEncoding::Cp932));
    QCOMPARE(misread.fault, PageBytes::Fault::Misread);
    QVERIFY(misread.bytes.isEmpty());

    // A wave dash is written as the code page's look-alike and reads back as that.
    const PageBytes lookAlike = PageFile::encode(pageOf({u"〜について"_s}));
    QVERIFY(lookAlike.ok());
    QCOMPARE(lookAlike.codec.encoding(), TextEncoding::Cp932);
    QCOMPARE(readBack(lookAlike.bytes)->page(1).text(1), u"～について"_s);
}

QTEST_GUILESS_MAIN(SafeFieldTest)
#include "tst_safefield.moc"
