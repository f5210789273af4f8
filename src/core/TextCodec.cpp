#include "core/TextCodec.h"

#include "core/Cp932.h"

#include <QStringDecoder>
#include <cstring>

namespace zelk {

QByteArrayView utf8ByteOrderMark() {
    return QByteArrayView("\xEF\xBB\xBF", 3);
}

bool startsWithByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith(utf8ByteOrderMark());
}

bool isValidUtf8(QByteArrayView bytes, bool* multiByte) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    bool sawMultiByte = false;
    while (p < end) {
        // ASCII runs are the common case: skip them eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0; // no overlong forms
            else if (b == 0xED)
                high = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += length;
        sawMultiByte = true;
    }
    if (multiByte)
        *multiByte = sawMultiByte;
    return true;
}

TextCodec TextCodec::forFile(QByteArrayView bytes) {
    if (startsWithByteOrderMark(bytes))
        return TextCodec(TextEncoding::Utf8, true);
    bool multiByte = false;
    if (isValidUtf8(bytes, &multiByte) && multiByte)
        return TextCodec(TextEncoding::Utf8);
    return TextCodec(TextEncoding::Cp932);
}

QString TextCodec::name() const {
    return isUtf8() ? QStringLiteral("utf-8") : QStringLiteral("cp932");
}

QString TextCodec::decode(QByteArrayView bytes) const {
    if (!isUtf8())
        return Cp932::decode(bytes);
    if (startsWithByteOrderMark(bytes))
        bytes = bytes.sliced(utf8ByteOrderMark().size());
    // Qt's decoder puts U+FFFD where a sequence is not UTF-8. A second mark after the file's own
    // is text (a zero-width no-break space) and is kept, so the text encodes back to its bytes.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

EncodedText TextCodec::encode(QStringView text) const {
    if (!isUtf8())
        return Cp932::encode(text);
    // UTF-8 holds every character; a lone surrogate, which no keyboard types, becomes U+FFFD.
    EncodedText result;
    result.bytes = text.toUtf8();
    return result;
}

} // namespace zelk
