#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace zelk {

// The largest text file the program reads. Real data files are a few kilobytes; anything near this
// size is not a card file, and reading it whole would only eat the memory.
constexpr qint64 MaxTextFileBytes = 64 * 1024 * 1024;

// Opens a text file for reading: only a regular file (a link to one counts) of at most
// MaxTextFileBytes. A device, a named pipe or a folder is refused at once, and the open never waits
// for a pipe's writer. Every reader of data and working files opens them here.
Result openTextFile(QFile& file, const QString& path);

// Success when `path` is free or a regular file; a folder, a device or a pipe there is refused,
// since writing into it would block or go nowhere. Every writer of files checks its target here.
Result refuseUnusualTarget(const QString& path);

// Whole-file reads and writes of data and working files, with the reason when they fail.
struct FileBytes {
    QByteArray bytes;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

FileBytes readFileBytes(const QString& path);
// Creates or truncates the file and writes the bytes.
Result writeFileBytes(const QString& path, const QByteArray& bytes);
// Creates or overwrites the file with the text and one CR LF after it: how the program writes a
// buffer box's text (the working copy, the shuffle's result).
Result writeTextAndCrLf(const QString& path, const QByteArray& text);
Result appendFileBytes(const QString& path, const QByteArray& bytes);

// Lines as the line reading gives them, each followed by CR LF: the text that passes through a
// window's buffer box on its way to the working copy. A byte-order mark at the start stays, so
// the working copy keeps the data file's encoding.
QByteArray linesWithCrLf(const QByteArray& data);

inline QByteArray crLf() {
    return QByteArrayLiteral("\r\n");
}

} // namespace zelk
