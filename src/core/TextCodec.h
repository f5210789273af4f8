#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zelk {

enum class TextEncoding : unsigned char { Cp932, Utf8 };

// Text in one encoding and what it is made of, from the encoding's side.
struct EncodedText {
    QByteArray bytes;
    bool ok = true;
    qsizetype badIndex = -1; // index in the source text of the first character that cannot be held
    char32_t badCharacter = 0;
};

// The encoding of one file's text. Data files are code page 932, as they always were, or UTF-8,
// as Linux editors write them. The choice is made once per file, from all of its bytes, by
// `forFile`; whatever decodes the file's text later encodes it back with the same codec.
//
// A UTF-8 byte-order mark at the start of a file is not text: the readings step over it, and
// `decode` drops it where a decoded piece starts with it.
class TextCodec {
public:
    TextCodec() = default; // code page 932
    explicit TextCodec(TextEncoding encoding, bool byteOrderMark = false)
        : m_encoding(encoding), m_byteOrderMark(byteOrderMark && encoding == TextEncoding::Utf8) {}

    // UTF-8 when the bytes start with a byte-order mark, or when they are valid UTF-8 and hold at
    // least one multi-byte character; code page 932 otherwise. Plain ASCII reads the same in both.
    static TextCodec forFile(QByteArrayView bytes);

    TextEncoding encoding() const { return m_encoding; }
    bool isUtf8() const { return m_encoding == TextEncoding::Utf8; }
    // The file began with a byte-order mark, and a file written whole in this codec gets one.
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // "cp932" or "utf-8", as the companion names them.
    QString name() const;

    // Bytes that the encoding does not allow show as U+FFFD.
    QString decode(QByteArrayView bytes) const;
    // Code page 932 writes characters typed in their JIS form (〜, −, …) as its own look-alikes and
    // refuses what it cannot hold; UTF-8 holds every character.
    EncodedText encode(QStringView text) const;

    bool operator==(const TextCodec&) const = default;

private:
    TextEncoding m_encoding = TextEncoding::Cp932;
    bool m_byteOrderMark = false;
};

QByteArrayView utf8ByteOrderMark();
bool startsWithByteOrderMark(QByteArrayView bytes);
// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). `multiByte` tells
// whether any character took more than one byte.
bool isValidUtf8(QByteArrayView bytes, bool* multiByte = nullptr);

} // namespace zelk
