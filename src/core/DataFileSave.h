#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zelk {

// The editor's text and a data file's bytes, one for the other. In the edit box a line break is
// "\n"; in the file it is CR LF, and the file's text is followed by one more CR LF.

// The text the edit box shows for lines as the line reading gives them, each followed by CR LF:
// decoded from code page 932, every CR LF (and a lone CR) a line break. A LF without a CR before
// it is part of its line: the box shows it as the symbol ␊, which a save writes back as a LF, so
// an unchanged load and save keeps it where it was.
QString editTextFromLines(QByteArrayView lines);

// The symbol that stands for a lone LF in the edit box.
constexpr char16_t LoneLineFeedSymbol = u'\u240A';

struct SavedText {
    QByteArray bytes; // what the file is to hold; empty when `ok` is false
    bool ok = true;   // false: a character that code page 932 cannot hold
    QString badText;  // that character (one code point)
    char32_t badCharacter = 0;
    int badLine = 0; // its line in the edit text, from 1
};

// The bytes a save writes for the edit text: every line break (LF, CR LF, a lone CR, U+2028,
// U+2029) as CR LF, encoded in code page 932, then one CR LF. A character the code page cannot
// hold is never replaced by another: the first one is reported with its line and nothing is
// returned to write.
SavedText savedBytes(QStringView editText);

// Replaces the file at `path` with `bytes` as a whole: the bytes go to a temporary file beside it
// that then takes its name, so a failed or interrupted write leaves the old file as it was. In a
// folder where no new file can be made, a writable file is written in place.
Result saveDataFile(const QString& path, const QByteArray& bytes);

// Deletes the file at `path`; a folder or a missing file is a failure.
Result deleteDataFile(const QString& path);

} // namespace zelk
