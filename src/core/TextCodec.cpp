#include "core/TextCodec.h"

#include "core/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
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
    if (bytes.startsWith(QByteArrayView("\xFF\xFE", 2)))
        return TextCodec(TextEncoding::Utf16Le);
    if (bytes.startsWith(QByteArrayView("\xFE\xFF", 2)))
        return TextCodec(TextEncoding::Utf16Be);
    if (startsWithByteOrderMark(bytes))
        return TextCodec(TextEncoding::Utf8, true);
    bool multiByte = false;
    if (isValidUtf8(bytes, &multiByte) && multiByte)
        return TextCodec(TextEncoding::Utf8);
    return TextCodec(TextEncoding::Cp932);
}

QString TextCodec::name() const {
    switch (m_encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("utf-8");
    case TextEncoding::Utf16Le:
        return QStringLiteral("utf-16le");
    case TextEncoding::Utf16Be:
        return QStringLiteral("utf-16be");
    case TextEncoding::Cp932:
        break;
    }
    return QStringLiteral("cp932");
}

QByteArray TextCodec::readable(QByteArray fileBytes) const {
    if (!isUtf16())
        return fileBytes;
    // The mark is the file's, not text: Qt's decoder drops it. A lone surrogate or a byte left
    // over becomes U+FFFD.
    QStringDecoder decoder(m_encoding == TextEncoding::Utf16Le ? QStringDecoder::Utf16LE
                                                               : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(fileBytes);
    // Qt keeps a lone surrogate, which UTF-8 cannot hold: it becomes U+FFFD like any bad sequence.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text.toUtf8();
}

QByteArray TextCodec::fileBytes(QByteArray readable) const {
    if (!isUtf16())
        return readable;
    // A U+FEFF at the start of the text (a second mark in the file) stays text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QStringEncoder encoder(m_encoding == TextEncoding::Utf16Le ? QStringEncoder::Utf16LE
                                                               : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString(decoder.decode(readable)));
}

FileText FileText::of(QByteArray fileBytes) {
    FileText text;
    text.codec = TextCodec::forFile(fileBytes);
    text.bytes = text.codec.readable(std::move(fileBytes));
    return text;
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
