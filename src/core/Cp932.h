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

    // Bytes that are not code page 932 show as U+FFFD.
    static QString decode(QByteArrayView bytes);
    // True when the bytes decode without a single invalid sequence.
    static bool isValid(QByteArrayView bytes);
    // Characters typed in their JIS form (the wave dash 〜, the minus sign −, …) and the Latin
    // signs that the code page's single bytes stand for on a Japanese system (¥, ‾, the no-break
    // space, the middle dot ·) are written as the code page's look-alike (～, －, 0x5C, 0x7E, a
    // space, ・, …) rather than refused.
    static Encoded encode(QStringView text);
};

} // namespace zelk
