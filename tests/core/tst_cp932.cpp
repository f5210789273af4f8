// The code-page-932 codec: data-file bytes shown as text, typed text written as bytes.

#include "core/Cp932.h"
#include "support/CoreTestSupport.h"

#include <QHash>
#include <QProcess>
#include <QTest>
#include <algorithm>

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
    void agreesWithPythonCodecOnEveryCode();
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
    QTest::newRow("control bytes are themselves") << QByteArray("A\x1a"
                                                                "B\x1c"
                                                                "C\x7f"
                                                                "D")
                                                  << QStringLiteral("A\u001AB\u001CC\u007FD");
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
    QTest::newRow("control characters") << QStringLiteral("\u001A\u001C\u007F") << QByteArray("\x1a\x1c\x7f");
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

namespace {

// Python's cp932 codec, an account of the code page made apart from the converter our tables
// come from. It prints what it decodes from every single byte and from every lead byte followed
// by any byte ("D bytes chars", "-" for an error), and how it encodes every character of the first
// plane ("E char bytes").
const char* const ReferenceScript = R"(
import sys
out = []
def hexes(values):
    return ''.join('%04x' % v for v in values)
leads = [b for b in range(256) if 0x81 <= b <= 0x9f or 0xe0 <= b <= 0xfc]
for seq in [bytes([b]) for b in range(256)] + [bytes([l, t]) for l in leads for t in range(256)]:
    try:
        out.append('D %s %s' % (seq.hex(), hexes(map(ord, seq.decode('cp932')))))
    except UnicodeDecodeError:
        out.append('D %s -' % seq.hex())
for c in range(0x10000):
    if 0xd800 <= c < 0xe000:
        continue
    try:
        out.append('E %04x %s' % (c, chr(c).encode('cp932').hex()))
    except UnicodeEncodeError:
        out.append('E %04x -' % c)
sys.stdout.write('\n'.join(out) + '\n')
)";

struct Reference {
    QHash<QByteArray, QString> decoded;         // absent: the reference refuses the bytes
    QHash<char16_t, QByteArray> encoded;        // absent: the reference cannot write the character
    QHash<char16_t, QList<QByteArray>> codesOf; // every code that reads as the character
};

QString fromHexes(QByteArrayView hexes) {
    QString text;
    for (qsizetype i = 0; i + 4 <= hexes.size(); i += 4)
        text.append(QChar(hexes.sliced(i, 4).toUShort(nullptr, 16)));
    return text;
}

QString shown(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex(' '));
}

QString shown(char16_t c) {
    return QString::asprintf("U+%04X", uint(c));
}

} // namespace

// The tables are written at build time from Qt's converter; Python's cp932 codec, run here, is
// the independent account they must agree with: every single byte and every lead byte with any
// byte after it, read; every character of the first plane, written. Where the program differs
// on purpose it says so in Cp932.h: 0x80, 0xA0 and 0xFD-0xFF begin no character; typed JIS and
// Latin forms are written as look-alikes; a character with two codes gets the one Windows writes.
void Cp932Test::agreesWithPythonCodecOnEveryCode() {
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(ReferenceScript)});
    QVERIFY2(python.waitForFinished(120000),
             "python3 is needed for this test (scripts/setup.sh installs it)");
    QCOMPARE(python.exitCode(), 0);
    Reference reference;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3)
            continue;
        if (parts[0] == "D" && parts[2] != "-") {
            const QByteArray bytes = QByteArray::fromHex(parts[1]);
            const QString text = fromHexes(parts[2]);
            reference.decoded.insert(bytes, text);
            if (text.size() == 1)
                reference.codesOf[text.at(0).unicode()].append(bytes);
        } else if (parts[0] == "E" && parts[2] != "-") {
            reference.encoded.insert(char16_t(parts[1].toUShort(nullptr, 16)), QByteArray::fromHex(parts[2]));
        }
    }
    QVERIFY(reference.decoded.size() > 9000 && reference.encoded.size() > 9000);

    // The bytes 0x80, 0xA0 and 0xFD-0xFF are ours to refuse, though Python reads them as these.
    const auto refused = [](char16_t c) { return c == 0x80 || (c >= 0xf8f0 && c <= 0xf8f3); };
    QStringList wrongReadings;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            const bool isLead = (first >= 0x81 && first <= 0x9f) || (first >= 0xe0 && first <= 0xfc);
            if (second >= 0 && !isLead)
                continue;
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            const QByteArrayView bytes(pair, second < 0 ? 1 : 2);
            auto expected = reference.decoded.constFind(bytes.toByteArray());
            bool valid = expected != reference.decoded.constEnd();
            QString text = valid ? *expected : QString();
            if (valid &&
                std::any_of(text.begin(), text.end(), [&](QChar c) { return refused(c.unicode()); })) {
                valid = false;
                text.clear();
            }
            const QString ours = Cp932::decode(bytes);
            if (Cp932::isValid(bytes) != valid || (valid && ours != text)) {
                QString ourChars;
                for (QChar c : ours)
                    ourChars += shown(c.unicode()) + u' ';
                wrongReadings << QStringLiteral("%1 reads as %2").arg(shown(bytes), ourChars.trimmed());
            }
        }
    }

    // Our look-alikes for characters the code page does not hold (see Cp932::encode).
    const QString lookAlikes =
        QStringLiteral("\u301C\u2016\u2212\u2014\u00A2\u00A3\u00AC\u00A5\u203E\u00A0\u00B7");
    QStringList wrongCodes;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const auto character = static_cast<char16_t>(c);
        const Cp932::Encoded ours = Cp932::encode(QStringView(&character, 1));
        const QList<QByteArray> codes = reference.codesOf.value(character);
        QString fault;
        if (lookAlikes.contains(QChar(character))) {
            // Written as a character that the code page reads back, and as Python writes it where
            // Python has a look-alike of its own.
            if (!ours.ok || Cp932::decode(ours.bytes).contains(QChar::ReplacementCharacter))
                fault = QStringLiteral("has no look-alike");
            else if (reference.encoded.contains(character) &&
                     reference.encoded.value(character) != ours.bytes)
                fault = QStringLiteral("is written as %1").arg(shown(ours.bytes));
        } else if (codes.isEmpty() || refused(character)) {
            if (ours.ok)
                fault =
                    QStringLiteral("is written as %1, which reads as something else").arg(shown(ours.bytes));
        } else if (!ours.ok) {
            fault = QStringLiteral("is refused");
        } else if (!codes.contains(ours.bytes)) {
            fault = QStringLiteral("is written as %1").arg(shown(ours.bytes));
        } else {
            // Of two codes, Windows writes the lower one, except that the NEC-selected IBM
            // kanji (rows 0xED and 0xEE) give way to the IBM extension (0xFA–0xFC).
            QByteArray preferred;
            for (const QByteArray& code : codes) {
                const bool necSelected = code.size() == 2 && (code.at(0) == '\xed' || code.at(0) == '\xee');
                if (!necSelected && (preferred.isEmpty() || code < preferred))
                    preferred = code;
            }
            if (preferred.isEmpty())
                preferred = *std::min_element(codes.begin(), codes.end());
            if (ours.bytes != preferred)
                fault = QStringLiteral("is written as %1, not %2").arg(shown(ours.bytes), shown(preferred));
        }
        if (!fault.isEmpty())
            wrongCodes << shown(character) + u' ' + fault;
    }
    const QStringList faults = wrongReadings + wrongCodes;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(Cp932Test)
#include "tst_cp932.moc"
