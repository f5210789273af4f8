#include "core/Cp932.h"

#include <algorithm>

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

constexpr int LeadCount = 60;
constexpr int TrailCount = 188;

struct Cp932Code {
    char16_t character;
    unsigned short code;
};

// The tables are written at build time (tables/MakeCp932Tables.cpp) from Qt's converter's
// reading of the code page, less its swap of three control bytes; opening that converter at run
// time would map its library's conversion data and code, about a megabyte, for the first file
// loaded.
#include "Cp932Tables.inc"

int leadIndex(unsigned char b) {
    return b <= 0x9f ? b - 0x81 : b - 0xe0 + 0x1f;
}
int trailIndex(unsigned char b) {
    return b < 0x7f ? b - 0x40 : b - 0x41;
}

// The character of the pair, or 0 when the code page leaves it unassigned.
char16_t pairCharacter(unsigned char lead, unsigned char trail) {
    return DoubleByteChars[leadIndex(lead) * TrailCount + trailIndex(trail)];
}

// Decodes the bytes; a byte that begins no character, and a pair the code page leaves
// unassigned, show as U+FFFD. Returns false when there was one.
bool decodeInto(QByteArrayView bytes, QString* text) {
    bool valid = true;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = 0;
        if (isLeadByte(b) && i + 1 < size && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            c = pairCharacter(b, static_cast<unsigned char>(bytes[i + 1]));
            ++i;
        } else if (isSingleByte(b)) {
            if (text)
                text->append(QChar(SingleByteChars[b]));
            continue;
        }
        if (c == 0) {
            valid = false;
            c = QChar::ReplacementCharacter;
        }
        if (text)
            text->append(QChar(c));
    }
    return valid;
}

// The code of a character, or -1 when the code page does not hold it.
int codeOf(char16_t c) {
    const auto* end = std::end(Cp932Codes);
    const auto* found =
        std::lower_bound(std::begin(Cp932Codes), end, c,
                         [](const Cp932Code& entry, char16_t key) { return entry.character < key; });
    return found != end && found->character == c ? found->code : -1;
}

} // namespace

QString Cp932::decode(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    decodeInto(bytes, &text);
    return text;
}

bool Cp932::isValid(QByteArrayView bytes) {
    return decodeInto(bytes, nullptr);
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

char16_t Cp932::lookAlike(char16_t c) {
    return codePageForm(c);
}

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
    result.bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The code page holds no character beyond the first plane, and no lone surrogate.
        const int code = text.at(i).isSurrogate() ? -1 : codeOf(text.at(i).unicode());
        if (code < 0) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
            result.ok = false;
            result.bytes.clear();
            result.badIndex = i;
            result.badCharacter =
                pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : char32_t(text.at(i).unicode());
            return result;
        }
        if (code > 0xff)
            result.bytes.append(static_cast<char>(code >> 8));
        result.bytes.append(static_cast<char>(code & 0xff));
    }
    return result;
}

} // namespace zelk
