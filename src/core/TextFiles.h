#pragma once

#include "core/FileName.h"
#include "core/Result.h"
#include "core/TextCodec.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace zelk {

// The largest text file the program reads. Real data files are a few kilobytes; anything near this
// size is not a card file, and reading it whole would only eat the memory.
constexpr qint64 MaxTextFileBytes = 64 * 1024 * 1024;

// Who may read a file, as far as a copy of it must respect: its permission bits and group, and
// whether its name is the file itself rather than a link (behind a link it may lie in a folder
// that nobody else can enter). Read from the open file.
struct FileAccess {
    unsigned permissions = 0600;
    unsigned group = 0;
    bool known = false;  // false: nothing is known, and a copy is the user's alone
    bool direct = false; // the name is the file itself, not a link to it
};

// Opens a text file for reading: only a regular file (a link to one counts) of at most
// MaxTextFileBytes. A device, a named pipe or a folder is refused at once, and the open never waits
// for a pipe's writer. Every reader of data and working files opens them here. `access`, when
// given, receives who may read the file.
Result openTextFile(QFile& file, const FileName& path, FileAccess* access = nullptr);

// A whole-file read of a data or working file, with the reason when it fails. Files are written
// through core/FileWriting.h.
struct FileBytes {
    QByteArray bytes;
    QString error;     // empty on success
    FileAccess access; // a copy of the file is never more open than the file
    TextCodec codec;   // readFileBytes: the file's encoding, which writes it back (TextCodec::fileBytes)
    bool ok() const { return error.isEmpty(); }
};

// A data file's text, read whole: `bytes` as the readings take them (a UTF-16 file as UTF-8, see
// TextCodec) and `codec` decided from the file's own bytes. Every reader of data files reads here.
FileBytes readFileBytes(const FileName& path);

// Lines as the line reading gives them, each followed by CR LF: the text that passes through a
// window's buffer box on its way to the working copy. A byte-order mark at the start stays, so
// the working copy keeps the data file's encoding.
QByteArray linesWithCrLf(const QByteArray& data);

inline QByteArray crLf() {
    return QByteArrayLiteral("\r\n");
}

} // namespace zelk
