#pragma once

#include <QByteArrayList>
#include <QString>

namespace zelk::test {

// The names of a folder's entries as the bytes it holds, sorted bytewise: names that are not
// UTF-8 stay as they are.
QByteArrayList entryBytes(const QString& folder);

} // namespace zelk::test
