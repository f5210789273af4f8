#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zelk {

// Code page 932, the encoding of data files. Fields and lines are kept as bytes; text is
// decoded only to be shown and encoded only where the user typed it.
class Cp932 {
public:
    struct Encoded {
        QByteArray bytes;
        bool ok = true;
        qsizetype badIndex = -1; // index in the source text of the first character that cannot be held
        char32_t badCharacter = 0;
    };

    // Bytes that are not code page 932 show as U+FFFD.
    static QString decode(QByteArrayView bytes);
    // True when the bytes decode without a single invalid sequence.
    static bool isValid(QByteArrayView bytes);
    // Characters typed in their JIS form (the wave dash 〜, the minus sign −, …) are written as
    // the code page's look-alike (～, －, …) rather than refused.
    static Encoded encode(QStringView text);
};

} // namespace zelk
