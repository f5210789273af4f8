#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zelk {

// Utf16Le and Utf16Be are files that start with a UTF-16 byte-order mark (Windows Notepad's
// "Unicode"). Such a file is read as UTF-8 and written back as UTF-16: see TextCodec.
enum class TextEncoding : unsigned char { Cp932, Utf8, Utf16Le, Utf16Be };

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
//
// The readings work on bytes in which no byte of a multi-byte character is a comma, a quote, CR or
// LF. UTF-16 is not such an encoding, so a UTF-16 file is turned into UTF-8 as it is read
// (`readable`), everything in memory holds that UTF-8 text, and a file written whole goes back to
// UTF-16 with its byte-order mark (`fileBytes`). For the 8-bit encodings both are the bytes as
// they are.
class TextCodec {
public:
    TextCodec() = default; // code page 932
    explicit TextCodec(TextEncoding encoding, bool byteOrderMark = false)
        : m_encoding(encoding), m_byteOrderMark(byteOrderMark && encoding == TextEncoding::Utf8) {}

    // UTF-16 when the bytes start with FF FE (little-endian) or FE FF (big-endian). UTF-8 when they
    // start with its byte-order mark, or when they are valid UTF-8 and hold at least one multi-byte
    // character; code page 932 otherwise. Plain ASCII reads the same in both.
    static TextCodec forFile(QByteArrayView bytes);

    TextEncoding encoding() const { return m_encoding; }
    // The text in memory is UTF-8: a UTF-8 file, or a UTF-16 one read as UTF-8.
    bool isUtf8() const { return m_encoding != TextEncoding::Cp932; }
    bool isUtf16() const { return isUtf16(m_encoding); }
    // The file began with a UTF-8 byte-order mark, and a file written whole in this codec gets one.
    // (A UTF-16 file always has its own mark, which `fileBytes` writes.)
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // "cp932", "utf-8", "utf-16le" or "utf-16be", as the companion names them.
    QString name() const;

    // A file's bytes as the readings take them: UTF-16 as UTF-8 without its byte-order mark
    // (a sequence that is not UTF-16 as U+FFFD, an odd last byte dropped), other files unchanged.
    QByteArray readable(QByteArray fileBytes) const;
    // Text as the readings hold it, back in the file's encoding as a whole file: UTF-16 with its
    // byte-order mark; other encodings unchanged.
    QByteArray fileBytes(QByteArray readable) const;

    // Bytes that the encoding does not allow show as U+FFFD.
    QString decode(QByteArrayView bytes) const;
    // Code page 932 writes characters typed in their JIS form (〜, −, …) as its own look-alikes and
    // refuses what it cannot hold; UTF-8 holds every character.
    EncodedText encode(QStringView text) const;

    bool operator==(const TextCodec&) const = default;

private:
    static constexpr bool isUtf16(TextEncoding encoding) {
        return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    }

    TextEncoding m_encoding = TextEncoding::Cp932;
    bool m_byteOrderMark = false;
};

// A file's text as the program reads it: the readable bytes and the codec of the file they came
// from, decided once from the file's own bytes.
struct FileText {
    QByteArray bytes;
    TextCodec codec;
    static FileText of(QByteArray fileBytes);
};

QByteArrayView utf8ByteOrderMark();
bool startsWithByteOrderMark(QByteArrayView bytes);
// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). `multiByte` tells
// whether any character took more than one byte.
bool isValidUtf8(QByteArrayView bytes, bool* multiByte = nullptr);

} // namespace zelk
