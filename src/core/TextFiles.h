#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelk {

// Whole-file reads and writes of the working files, with the reason when they fail.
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
// window's buffer box on its way to the working copy.
QByteArray linesWithCrLf(const QByteArray& data);

inline QByteArray crLf() {
    return QByteArrayLiteral("\r\n");
}

} // namespace zelk
