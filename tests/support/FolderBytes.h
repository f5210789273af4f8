#pragma once

#include <QByteArrayList>
#include <QString>

namespace zelk::test {

// The names of a folder's entries as the bytes it holds, sorted bytewise: names that are not
// UTF-8 stay as they are.
QByteArrayList entryBytes(const QString& folder);
QByteArrayList entryBytes(const QByteArray& folder);

// Removes the folder `path` and everything in it by their bytes, where a temporary folder's own
// clean-up, which reads names as text, would leave names that are not UTF-8 behind.
void removeTree(const QByteArray& path);

} // namespace zelk::test
