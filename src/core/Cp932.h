#pragma once

#include "core/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zelk {

// Code page 932, the encoding of data files. Fields and lines are kept as bytes; text is
// decoded only to be shown and encoded only where the user typed it.
class Cp932 {
public:
    using Encoded = EncodedText;

    // Bytes that are not code page 932 show as U+FFFD: a byte that begins no character (0x80,
    // 0xA0, 0xFD-0xFF, a lead byte without its trail byte) and an unassigned pair, one each.
    static QString decode(QByteArrayView bytes);
    // True when the bytes decode without a single invalid sequence.
    static bool isValid(QByteArrayView bytes);
    // Characters typed in their JIS form (the wave dash 〜, the minus sign −, …) and the Latin
    // signs that the code page's single bytes stand for on a Japanese system (¥, ‾, the no-break
    // space, the middle dot ·) are written as the code page's look-alike (～, －, 0x5C, 0x7E, a
    // space, ・, …) rather than refused; `lookAlike` names them. A character with two codes (a
    // kanji both in rows 0xED-0xEE and in 0xFA-0xFC, say) is written as Windows writes it.
    static Encoded encode(QStringView text);
    // The character `encode` writes in place of `c`, or `c` itself.
    static char16_t lookAlike(char16_t c);
};

} // namespace zelk
