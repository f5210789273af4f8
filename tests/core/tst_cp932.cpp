// The code-page-932 codec: data-file bytes shown as text, typed text written as bytes.

#include "core/Cp932.h"
#include "support/CoreTestSupport.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace zelk;

class Cp932Test : public QObject {
    Q_OBJECT

private slots:
    void decodeValid_data();
    void decodeValid();
    void decodeInvalid_data();
    void decodeInvalid();
    void decodeFixture();
    void encodeValid_data();
    void encodeValid();
    void encodeWritesJisFormsAsTheCodePageLookAlike_data();
    void encodeWritesJisFormsAsTheCodePageLookAlike();
    void encodeReportsFirstBadCharacter_data();
    void encodeReportsFirstBadCharacter();
    void agreesWithQtConverterOnEveryCode();
};

void Cp932Test::decodeValid_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("apple, 1") << QStringLiteral("apple, 1");
    QTest::newRow("hiragana") << QByteArray("\x82\xa0\x82\xa2") << QStringLiteral("あい");
    QTest::newRow("kanji") << QByteArray("\x8a\x77\x8d\x5a") << QStringLiteral("学校");
    QTest::newRow("trail byte 0x5C") << QByteArray("\x95\x5c\x83\x5c") << QStringLiteral("表ソ");
    QTest::newRow("half-width katakana") << QByteArray("\xb1\xb2\xdd") << QStringLiteral("ｱｲﾝ");
    QTest::newRow("ideographic space") << QByteArray("\x81\x40") << QStringLiteral("　");
    // Where code page 932 differs from plain Shift_JIS.
    QTest::newRow("wave dash") << QByteArray("\x81\x60") << QStringLiteral("～");
    QTest::newRow("minus sign") << QByteArray("\x81\x7c") << QStringLiteral("－");
    QTest::newRow("circled one") << QByteArray("\x87\x40") << QStringLiteral("①");
    QTest::newRow("roman numeral") << QByteArray("\x87\x54") << QStringLiteral("Ⅰ");
    QTest::newRow("NEC-selected IBM kanji") << QByteArray("\xed\x40") << QStringLiteral("纊");
    QTest::newRow("backslash byte is a backslash") << QByteArray("\\") << QStringLiteral("\\");
}

void Cp932Test::decodeValid() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::decode(bytes), text);
    QVERIFY(Cp932::isValid(bytes));
}

void Cp932Test::decodeInvalid_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kept"); // the valid text around the bad bytes, in order

    QTest::newRow("lead byte at the end") << QByteArray("\x82\xa0\x82") << QStringLiteral("あ");
    QTest::newRow("lead byte alone") << QByteArray("\x82") << QString();
    QTest::newRow("lead byte before a space") << QByteArray("\x81\x20x") << QStringLiteral(" x");
    QTest::newRow("lead byte before CR LF") << QByteArray("a\x88\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("byte 0xFF") << QByteArray("a\xff") << QStringLiteral("a");
    QTest::newRow("byte 0x80") << QByteArray("\x80\x82\xa0") << QStringLiteral("あ");
    QTest::newRow("unassigned pair") << QByteArray("\x85\x40\x82\xa0") << QStringLiteral("あ");
}

void Cp932Test::decodeInvalid() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kept);
    const QString text = Cp932::decode(bytes);
    QVERIFY2(text.contains(QChar::ReplacementCharacter), qPrintable(text));
    QVERIFY(!text.contains(QChar(0x1a))); // no invisible substitute character
    QString rest = text;
    rest.remove(QChar::ReplacementCharacter);
    QCOMPARE(rest, kept);
    QVERIFY(!Cp932::isValid(bytes));
}

void Cp932Test::decodeFixture() {
    // A file with two bad sequences between good characters.
    const QByteArray bytes = test::readBytes(QStringLiteral(ZELK_FIXTURES "/invalid-bytes.dat"));
    const QString text = Cp932::decode(bytes);
    QVERIFY(text.startsWith(QStringLiteral("あ")));
    QVERIFY(text.contains(QStringLiteral("い")));
    QVERIFY(text.count(QChar::ReplacementCharacter) >= 2);
    QVERIFY(!Cp932::isValid(bytes));
}

void Cp932Test::encodeValid_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << QStringLiteral("a,\"b\"") << QByteArray("a,\"b\"");
    QTest::newRow("kanji") << QStringLiteral("学校") << QByteArray("\x8a\x77\x8d\x5a");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << QByteArray("\xb1");
    QTest::newRow("fullwidth tilde") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
}

void Cp932Test::encodeValid() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const Cp932::Encoded encoded = Cp932::encode(text);
    QVERIFY(encoded.ok);
    QCOMPARE(encoded.bytes, bytes);
    QCOMPARE(encoded.badIndex, qsizetype(-1));
    QCOMPARE(Cp932::decode(encoded.bytes), text);
}

void Cp932Test::encodeWritesJisFormsAsTheCodePageLookAlike_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("wave dash") << QStringLiteral("朝〜夜") << QByteArray("\x92\xa9\x81\x60\x96\xe9")
                               << QStringLiteral("朝～夜");
    QTest::newRow("minus sign") << QStringLiteral("\u2212") << QByteArray("\x81\x7c") << QStringLiteral("－");
    QTest::newRow("double vertical line")
        << QStringLiteral("\u2016") << QByteArray("\x81\x61") << QStringLiteral("∥");
    QTest::newRow("pound sign") << QStringLiteral("£5")
                                << QByteArray("\x81\x92"
                                              "5")
                                << QStringLiteral("￡5");
    // The Latin signs that the code page's own bytes stand for on a Japanese system.
    QTest::newRow("yen sign") << QStringLiteral("¥100") << QByteArray("\\100") << QStringLiteral("\\100");
    QTest::newRow("overline") << QStringLiteral("\u203E") << QByteArray("~") << QStringLiteral("~");
    QTest::newRow("no-break space") << QStringLiteral("A\u00A0B") << QByteArray("A B")
                                    << QStringLiteral("A B");
    QTest::newRow("middle dot") << QStringLiteral("\u00B7") << QByteArray("\x81\x45") << QStringLiteral("・");
}

void Cp932Test::encodeWritesJisFormsAsTheCodePageLookAlike() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    const Cp932::Encoded encoded = Cp932::encode(typed);
    QVERIFY(encoded.ok);
    QCOMPARE(encoded.bytes, bytes);
    QCOMPARE(Cp932::decode(encoded.bytes), readBack);
}

void Cp932Test::encodeReportsFirstBadCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<uint>("character");

    QTest::newRow("e acute alone") << QStringLiteral("é") << qsizetype(0) << 0xe9u;
    QTest::newRow("e acute after kanji") << QStringLiteral("学校café") << qsizetype(5) << 0xe9u;
    QTest::newRow("emoji") << QStringLiteral("あ😀") << qsizetype(1) << 0x1f600u;
    QTest::newRow("emoji before e acute") << QStringLiteral("😀é") << qsizetype(0) << 0x1f600u;
    QTest::newRow("e acute before emoji") << QStringLiteral("aé😀") << qsizetype(1) << 0xe9u;
    QTest::newRow("hangul") << QStringLiteral("漢字한") << qsizetype(2) << 0xd55cu;
}

void Cp932Test::encodeReportsFirstBadCharacter() {
    QFETCH(QString, text);
    const Cp932::Encoded encoded = Cp932::encode(text);
    QVERIFY(!encoded.ok);
    QTEST(encoded.badIndex, "index");
    QTEST(uint(encoded.badCharacter), "character");
}

// The codec's tables are written at build time from Qt's converter: every byte, every pair of
// bytes and every character of the first plane must come out as that converter has them.
void Cp932Test::agreesWithQtConverterOnEveryCode() {
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            const QByteArrayView bytes(pair, second < 0 ? 1 : 2);
            QStringDecoder reference("CP932", QStringDecoder::Flag::Stateless);
            const QString expected = reference.decode(bytes);
            const QByteArray shown = bytes.toByteArray().toHex(' ');
            QVERIFY2(Cp932::isValid(bytes) == !reference.hasError(), shown.constData());
            if (!reference.hasError())
                QVERIFY2(Cp932::decode(bytes) == expected, shown.constData());
        }
    }
    // Written as their code-page look-alikes, not as the converter has them.
    const QString jisForms =
        QStringLiteral("\u301C\u2016\u2212\u2014\u00A2\u00A3\u00AC\u00A5\u203E\u00A0\u00B7");
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c) || jisForms.contains(QChar(c)))
            continue;
        const QString text(QChar(static_cast<char16_t>(c)));
        QStringEncoder reference("CP932", QStringEncoder::Flag::Stateless);
        const QByteArray expected = reference.encode(text);
        const Cp932::Encoded encoded = Cp932::encode(text);
        const QByteArray shown = QByteArray::number(uint(c), 16);
        QVERIFY2(encoded.ok == !reference.hasError(), shown.constData());
        if (encoded.ok)
            QVERIFY2(encoded.bytes == expected, shown.constData());
    }
}

QTEST_GUILESS_MAIN(Cp932Test)
#include "tst_cp932.moc"
