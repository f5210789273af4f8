#pragma once

#include "core/FileName.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

// What tests put on the disk and read back, by bytes: lessons as a Windows PC writes them, whole
// files and folders by the bytes of their paths, which need not be UTF-8.
namespace zelk::test {

// Code-page-932 bytes of a text written in the test; the text must be representable.
QByteArray sjis(const QString& text);
// Each line encoded and followed by CR LF.
QByteArray crlfLines(const QStringList& lines);

// Whole-file reads and writes by the path's own bytes; a test that cannot do them stops.
QByteArray readBytes(const FileName& path);
void writeBytes(const FileName& path, const QByteArray& bytes);
// Names of the entries of a folder, sorted, hidden ones included.
QStringList entries(const QString& folder);

// The names of a folder's entries as the bytes it holds, sorted bytewise: names that are not
// UTF-8 stay as they are.
QByteArrayList entryBytes(const QString& folder);
QByteArrayList entryBytes(const QByteArray& folder);

// Removes the folder `path` and everything in it by their bytes, where a temporary folder's own
// clean-up, which reads names as text, would leave names that are not UTF-8 behind.
void removeTree(const QByteArray& path);

} // namespace zelk::test
