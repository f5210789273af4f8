#include "core/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace zelk {

namespace {

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}
bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xfc && b != 0x7f;
}
bool isSingleByte(unsigned char b) {
    return b <= 0x7f || (b >= 0xa1 && b <= 0xdf);
}

// Opening the code page's converter costs more than decoding a card's text, so each thread keeps
// one of each. A converter's error flag stays set once raised, so one that met an error is
// replaced by a fresh one before the next use.
QStringDecoder& decoder() {
    thread_local std::optional<QStringDecoder> converter;
    if (!converter || converter->hasError())
        converter.emplace("CP932", QStringDecoder::Flag::Stateless);
    return *converter;
}

QStringEncoder& encoder() {
    thread_local std::optional<QStringEncoder> converter;
    if (!converter || converter->hasError())
        converter.emplace("CP932", QStringEncoder::Flag::Stateless);
    return *converter;
}

QString decodeRun(QByteArrayView bytes) {
    return decoder().decode(bytes);
}

} // namespace

QString Cp932::decode(QByteArrayView bytes) {
    {
        QStringDecoder& whole = decoder();
        QString text = whole.decode(bytes);
        if (!whole.hasError())
            return text;
    }
    // The codec marks a bad byte with U+001A, which shows as nothing, and drops a lead byte at
    // the very end. Cut the bytes into characters ourselves and put U+FFFD where a byte begins
    // no character; the runs between go through the codec as they are.
    QString text;
    text.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(b) && i + 1 < size && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            i += 2;
            continue;
        }
        if (isSingleByte(b)) {
            ++i;
            continue;
        }
        text += decodeRun(bytes.sliced(runStart, i - runStart));
        text += QChar::ReplacementCharacter;
        ++i;
        runStart = i;
    }
    text += decodeRun(bytes.sliced(runStart, size - runStart));
    return text;
}

bool Cp932::isValid(QByteArrayView bytes) {
    QStringDecoder& whole = decoder();
    const QString text = whole.decode(bytes);
    Q_UNUSED(text);
    return !whole.hasError();
}

namespace {

// Input methods and other Japanese encodings give some characters their JIS form, which code
// page 932 holds under another code point with the same look: the wave dash 〜 is ～ there.
char16_t codePageForm(char16_t c) {
    switch (c) {
    case u'\u301C':
        return u'\uFF5E'; // WAVE DASH → FULLWIDTH TILDE
    case u'\u2016':
        return u'\u2225'; // DOUBLE VERTICAL LINE → PARALLEL TO
    case u'\u2212':
        return u'\uFF0D'; // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    case u'\u2014':
        return u'\u2015'; // EM DASH → HORIZONTAL BAR
    case u'\u00A2':
        return u'\uFFE0'; // CENT SIGN → FULLWIDTH CENT SIGN
    case u'\u00A3':
        return u'\uFFE1'; // POUND SIGN → FULLWIDTH POUND SIGN
    case u'\u00AC':
        return u'\uFFE2'; // NOT SIGN → FULLWIDTH NOT SIGN
    // What Japanese keyboards type for the bytes 0x5C and 0x7E, and what a Windows system writes
    // for the no-break space and the Latin middle dot.
    case u'\u00A5':
        return u'\\'; // YEN SIGN → 0x5C, which a Japanese system shows as ¥
    case u'\u203E':
        return u'~'; // OVERLINE → 0x7E
    case u'\u00A0':
        return u' '; // NO-BREAK SPACE → space
    case u'\u00B7':
        return u'\u30FB'; // MIDDLE DOT → KATAKANA MIDDLE DOT
    default:
        return c;
    }
}

} // namespace

Cp932::Encoded Cp932::encode(QStringView original) {
    QString mapped;
    for (qsizetype i = 0; i < original.size(); ++i) {
        const char16_t c = original.at(i).unicode();
        if (codePageForm(c) != c) {
            if (mapped.isNull())
                mapped = original.toString();
            mapped[i] = QChar(codePageForm(c));
        }
    }
    const QStringView text = mapped.isNull() ? original : QStringView(mapped);

    Encoded result;
    {
        QStringEncoder& whole = encoder();
        result.bytes = whole.encode(text);
        if (!whole.hasError())
            return result;
    }
    // Find the first character that the code page cannot hold, one code point at a time.
    result.ok = false;
    result.bytes.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder& single = encoder();
        const QByteArray piece = single.encode(text.mid(i, width));
        if (single.hasError()) {
            result.badIndex = i;
            result.badCharacter = width == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                             : char32_t(text.at(i).unicode());
            return result;
        }
        i += width;
    }
    return result;
}

} // namespace zelk
