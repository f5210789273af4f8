#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zelk {

// A text made fit to stand as one field of a data file, and what had to change.
struct SafeText {
    QString text;
    bool quoteReplaced = false; // a double quote became 「”」
    bool breakReplaced = false; // a line break, a tab or another control character became a space
};

// The rules that let the field reading give back exactly the text that was written:
//  - a double quote cannot stand inside a quoted field (and opens one at the start of a field),
//    so it becomes the full-width 「”」;
//  - a field ends at a line end, so line breaks, tabs and other control characters inside the
//    text become one space each (a CR LF pair one space);
//  - half-width spaces at the ends are dropped by the reading, so they are trimmed here, with
//    line breaks and tabs at the ends and the no-break space (code page 932 writes it as a
//    half-width space);
//  - a comma would split the field, so a text with one is written in double quotes (`line`).
// A zero-width no-break space (U+FEFF) is dropped: at the start of a file it reads as a byte-order mark.
class SafeField {
public:
    static SafeText make(QStringView text);
    // The bytes of one line holding the encoded text as a single field, without the line end.
    static QByteArray line(QByteArrayView encoded);
    // The most characters a card's text box takes, in the smaller of the two study windows:
    // 72, and 144 on card 10.
    static int inputLimit(int card);
};

} // namespace zelk
