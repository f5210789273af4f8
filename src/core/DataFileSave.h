#pragma once

#include "core/FileFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zelk {

// The editor's text and a data file's bytes, one for the other. In the edit box a line break is
// "\n"; in the file it is the file's own line end, and the file's last line ends with one.

// The text the edit box shows for lines as the line reading gives them, each followed by CR LF
// (a byte-order mark may lead): decoded with the file's codec, every CR LF a line break.
QString editTextFromLines(QByteArrayView lines, const TextCodec& codec);

struct SavedText {
    QByteArray bytes; // what the file is to hold; empty when `ok` is false
    bool ok = true;   // false: a character that the encoding cannot hold
    QString badText;  // that character (one code point)
    char32_t badCharacter = 0;
    int badLine = 0; // its line in the edit text, from 1
};

// The bytes a save writes for the edit text in `format`: the byte-order mark when the format has
// one, every line break (LF, CR LF, a lone CR, U+2028, U+2029) as the format's line end, the text
// in the format's encoding, and a line end after the last line unless the text ends with one, so
// that a file saved unchanged keeps its bytes. A character the encoding cannot hold is never
// replaced by another: the first one is reported with its line and nothing is returned to write.
SavedText savedBytes(QStringView editText, const FileFormat& format);

} // namespace zelk
