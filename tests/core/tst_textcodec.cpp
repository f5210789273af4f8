// Which encoding a file's bytes are read in, and the text each encoding gives and takes.

#include "core/DataFileSave.h"
#include "core/FileFormat.h"
#include "core/PageReading.h"
#include "core/TextCodec.h"
#include "core/TextFiles.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using namespace zelk;
using zelk::test::pageTexts;
using zelk::test::readBytes;
using zelk::test::sjis;

Q_DECLARE_METATYPE(zelk::TextEncoding)

class TextCodecTest : public QObject {
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void japaneseCodePageTextIsNeverUtf8();
    void roundTrip_data();
    void roundTrip();
    void fieldsKeepTheirFilesEncoding();
    void fileRoundTrip_data();
    void fileRoundTrip();
};

namespace {

// A text written as a file in one of the encodings the program reads.
enum class Written { Cp932, Utf8, Utf8Mark, Utf16Le, Utf16Be };

QByteArray writtenAs(Written form, const QString& text) {
    switch (form) {
    case Written::Cp932:
        return sjis(text);
    case Written::Utf8:
        return text.toUtf8();
    case Written::Utf8Mark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Written::Utf16Le:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text);
    case Written::Utf16Be:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Written)

void TextCodecTest::detection_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<QString>("text"); // what the bytes read as

    const auto utf8 = TextEncoding::Utf8;
    const auto cp932 = TextEncoding::Cp932;
    QTest::newRow("zero bytes") << QByteArray() << cp932 << false << QString();
    QTest::newRow("plain ASCII") << QByteArray("cat,neko\r\n") << cp932 << false
                                 << QStringLiteral("cat,neko\r\n");
    QTest::newRow("UTF-8 Japanese") << QStringLiteral("猫\nねこ").toUtf8() << utf8 << false
                                    << QStringLiteral("猫\nねこ");
    QTest::newRow("UTF-8 Latin") << QStringLiteral("café").toUtf8() << utf8 << false
                                 << QStringLiteral("café");
    QTest::newRow("UTF-8 emoji") << QStringLiteral("🐱").toUtf8() << utf8 << false << QStringLiteral("🐱");
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << utf8 << true << QString();
    QTest::newRow("byte-order mark and ASCII") << QByteArray("\xEF\xBB\xBF"
                                                             "cat")
                                               << utf8 << true << QStringLiteral("cat");
    QTest::newRow("two byte-order marks: the second is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                            "a")
                                                              << utf8 << true
                                                              << QStringLiteral("\uFEFF"
                                                                                "a");
    QTest::newRow("code page 932 Japanese")
        << sjis(QStringLiteral("猫\r\nねこ")) << cp932 << false << QStringLiteral("猫\r\nねこ");
    QTest::newRow("half-width katakana word")
        << sjis(QStringLiteral("ｱｲｳｴｵ")) << cp932 << false << QStringLiteral("ｱｲｳｴｵ");
    // Two half-width katakana can spell a valid UTF-8 character: such a file reads as UTF-8.
    QTest::newRow("half-width katakana pair that is UTF-8")
        << sjis(QStringLiteral("ﾃｱ")) << utf8 << false << QStringLiteral("ñ");
    QTest::newRow("half-width katakana word that is UTF-8")
        << sjis(QStringLiteral("ﾈｺ")) << utf8 << false << QStringLiteral("Ⱥ");
    QTest::newRow("overlong form is not UTF-8")
        << QByteArray("\xC0\x80") << cp932 << false << Cp932::decode("\xC0\x80");
    QTest::newRow("surrogate is not UTF-8") << QByteArray("\xED\xA0\x80"
                                                          "a")
                                            << cp932 << false
                                            << Cp932::decode("\xED\xA0\x80"
                                                             "a");
    QTest::newRow("cut short at the end")
        << QByteArray("\xE7\x8C") << cp932 << false << Cp932::decode("\xE7\x8C");
    // Notepad's "Unicode" and a spreadsheet's "Unicode text": UTF-16 with its mark. Its text is
    // read as UTF-8, so the mark is gone and what decodes it is the UTF-8 decoder.
    QTest::newRow("UTF-16 LE mark alone")
        << QByteArray("\xFF\xFE") << TextEncoding::Utf16Le << false << QString();
    QTest::newRow("UTF-16 BE mark alone")
        << QByteArray("\xFE\xFF") << TextEncoding::Utf16Be << false << QString();
    QTest::newRow("UTF-16 LE with a comma in a character")
        << writtenAs(Written::Utf16Le, QStringLiteral("猫,\u2C00")) << TextEncoding::Utf16Le << false
        << QStringLiteral("猫,\u2C00");
    QTest::newRow("UTF-16 BE with a line end in a character")
        << writtenAs(Written::Utf16Be, QStringLiteral("\u0D0A\r\n")) << TextEncoding::Utf16Be << false
        << QStringLiteral("\u0D0A\r\n");
    // A second mark is not shown, as a UTF-8 file's own is not, but a save keeps it.
    QTest::newRow("UTF-16 LE with a second mark") << QByteArray("\xFF\xFE\xFF\xFE"
                                                                "a\0",
                                                                6)
                                                  << TextEncoding::Utf16Le << false << QStringLiteral("a");
    QTest::newRow("UTF-16 LE with an odd last byte")
        << QByteArray("\xFF\xFE"
                      "a\0b",
                      5)
        << TextEncoding::Utf16Le << false << QStringLiteral("a\uFFFD");
    QTest::newRow("UTF-16 LE with a lone surrogate")
        << QByteArray("\xFF\xFE"
                      "a\0\x00\xD8"
                      "b\0",
                      8)
        << TextEncoding::Utf16Le << false << QStringLiteral("a\uFFFDb");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << cp932 << false
                                    << Cp932::decode("\xF4\x90\x80\x80");
}

void TextCodecTest::detection() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, byteOrderMark);
    const TextCodec codec = TextCodec::forFile(bytes);
    QCOMPARE(codec.encoding(), encoding);
    QCOMPARE(codec.hasByteOrderMark(), byteOrderMark);
    QTEST(codec.decode(codec.readable(bytes)), "text");
    const FileText text = FileText::of(bytes);
    QCOMPARE(text.codec, codec);
    QTEST(codec.decode(text.bytes), "text");
    // Written back whole, text that the encoding could hold gives the same bytes.
    if (!codec.decode(text.bytes).contains(QChar::ReplacementCharacter))
        QCOMPARE(codec.fileBytes(text.bytes), bytes);
}

void TextCodecTest::japaneseCodePageTextIsNeverUtf8() {
    // The samples, and pages of generated text as learners write it: kana, kanji, punctuation,
    // full-width and half-width forms. None may be taken for UTF-8.
    const QDir samples(QStringLiteral(ZELK_SAMPLES));
    const QStringList names =
        samples.entryList({QStringLiteral("*.dat"), QStringLiteral("*.txt")}, QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names) {
        const QByteArray bytes = readBytes(samples.filePath(name));
        QVERIFY2(TextCodec::forFile(bytes).encoding() == TextEncoding::Cp932, qPrintable(name));
    }

    // Characters from the samples' own text give kanji as they are used, not only rare ones.
    QString pool;
    for (char16_t c = u'ぁ'; c <= u'ん'; ++c)
        pool += QChar(c);
    for (char16_t c = u'ァ'; c <= u'ヶ'; ++c)
        pool += QChar(c);
    pool += QStringLiteral("。、・ー「」（）？！　～ＡＢＣ１２３ｱｲｳｴｵﾞﾟ");
    for (const QString& name : names)
        for (QChar c : Cp932::decode(readBytes(samples.filePath(name))))
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
                pool += c;
    // And every kanji of the code page's first level, the common ones.
    for (int lead = 0x88; lead <= 0x98; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            if (Cp932::isValid(QByteArrayView(pair, 2)))
                pool += Cp932::decode(QByteArrayView(pair, 2));
        }

    QRandomGenerator random(932);
    int utf8Lines = 0;
    for (int page = 0; page < 200; ++page) {
        QByteArray file;
        for (int line = 0; line < 23; ++line) {
            QString text;
            const int length = 6 + int(random.bounded(20));
            for (int i = 0; i < length; ++i)
                text += pool.at(random.bounded(int(pool.size())));
            const QByteArray bytes = sjis(text);
            if (TextCodec::forFile(bytes).isUtf8())
                ++utf8Lines;
            file += bytes + "\r\n";
        }
        QVERIFY2(!TextCodec::forFile(file).isUtf8(), file.constData());
    }
    QCOMPARE(utf8Lines, 0); // 4600 lines of six characters or more, each alone
}

void TextCodecTest::roundTrip_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("code page 932, Japanese") << TextEncoding::Cp932 << QStringLiteral("猫ﾈｺ、ねこ") << true;
    QTest::newRow("code page 932, é") << TextEncoding::Cp932 << QStringLiteral("café") << false;
    QTest::newRow("UTF-8, Japanese") << TextEncoding::Utf8 << QStringLiteral("猫ﾈｺ、ねこ") << true;
    QTest::newRow("UTF-8, é and emoji") << TextEncoding::Utf8 << QStringLiteral("café 🐱") << true;
    QTest::newRow("UTF-8, wave dash kept") << TextEncoding::Utf8 << QStringLiteral("〜") << true;
}

void TextCodecTest::roundTrip() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(bool, holds);
    const TextCodec codec(encoding);
    const EncodedText encoded = codec.encode(text);
    QCOMPARE(encoded.ok, holds);
    if (holds)
        QCOMPARE(codec.decode(encoded.bytes), text);
    else
        QVERIFY(encoded.badIndex >= 0);
}

void TextCodecTest::fieldsKeepTheirFilesEncoding() {
    // A short UTF-8 file loaded after a code-page-932 file: the fields it does not reach still
    // read in the first file's encoding.
    auto table = std::make_unique<PageTable>();
    {
        TextCursor cursor(sjis(QStringLiteral("題名\r\n副題\r\n設問\r\n問一\r\n")));
        readPages(cursor, *table);
    }
    {
        TextCursor cursor(QStringLiteral("タイトル\nサブ\n").toUtf8());
        readPages(cursor, *table);
    }
    QCOMPARE(table->page(1).text(1), QStringLiteral("タイトル"));
    QCOMPARE(table->page(1).text(2), QStringLiteral("サブ"));
    QCOMPARE(table->page(1).text(3), QStringLiteral("設問"));
    QCOMPARE(table->page(1).text(4), QStringLiteral("問一"));
}

void TextCodecTest::fileRoundTrip_data() {
    QTest::addColumn<Written>("form");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QString>("name"); // as the companion names the encoding

    const struct {
        Written form;
        const char* label;
        const char* name;
    } forms[] = {{Written::Cp932, "code page 932", "cp932"},
                 {Written::Utf8, "UTF-8", "utf-8"},
                 {Written::Utf8Mark, "UTF-8 with mark", "utf-8"},
                 {Written::Utf16Le, "UTF-16 LE", "utf-16le"},
                 {Written::Utf16Be, "UTF-16 BE", "utf-16be"}};
    const struct {
        const char* bytes;
        const char* label;
    } ends[] = {{"\r\n", "CR LF"}, {"\n", "LF"}, {"\r", "CR"}};
    for (const auto& form : forms)
        for (const auto& end : ends)
            QTest::addRow("%s, %s", form.label, end.label)
                << form.form << QByteArray(end.bytes) << QString::fromLatin1(form.name);
}

void TextCodecTest::fileRoundTrip() {
    // A page with what the readings split on: a quoted comma, full-width spaces, half-width kana.
    QFETCH(Written, form);
    QFETCH(QByteArray, lineEnd);
    QStringList lines = pageTexts(QStringLiteral("ﾈｺ　猫"));
    lines[15] = QStringLiteral("\"答3, ねこ\"");
    const QString text = lines.join(QString::fromLatin1(lineEnd)) + QString::fromLatin1(lineEnd);
    const QByteArray file = writtenAs(form, text);

    // Read: the file's encoding, its text as the readings take it, its page.
    const FileText read = FileText::of(file);
    QTEST(read.codec.name(), "name");
    QCOMPARE(read.codec.decode(read.bytes), text);
    auto table = std::make_unique<PageTable>();
    TextCursor cursor(read.bytes);
    readPages(cursor, *table);
    QCOMPARE(table->page(1).text(3), QStringLiteral("ﾈｺ　猫設問"));
    QCOMPARE(table->page(1).text(16), QStringLiteral("答3, ねこ"));
    QCOMPARE(table->page(1).text(23), QStringLiteral("ﾈｺ　猫答10"));

    // Written back whole: the same bytes.
    QCOMPARE(read.codec.fileBytes(read.bytes), file);

    // The editor's save of the text as loaded (its last line break is the one the save adds) in
    // the file's own form gives the file's bytes back.
    const FileFormat format = FileFormat::of(read.bytes, read.codec);
    QCOMPARE(format, FileFormat::of(file));
    QCOMPARE(format.lineEndBytes(), lineEnd);
    QString edited = editTextFromLines(linesWithCrLf(read.bytes), format.codec());
    QVERIFY(edited.endsWith(QLatin1Char('\n')));
    edited.chop(1);
    const SavedText saved = savedBytes(edited, format);
    QVERIFY(saved.ok);
    QCOMPARE(saved.bytes, file);
}

QTEST_GUILESS_MAIN(TextCodecTest)
#include "tst_textcodec.moc"
