// Which encoding a file's bytes are read in, and the text each encoding gives and takes.

#include "core/PageReading.h"
#include "core/TextCodec.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

using namespace zelk;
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
};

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
    QTEST(codec.decode(bytes), "text");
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

QTEST_GUILESS_MAIN(TextCodecTest)
#include "tst_textcodec.moc"
