#pragma once

#include <QString>

namespace zelk {

// Names of the two working files that the program keeps in the data folder.
inline QString workingCopyName() {
    return QStringLiteral("kpri.da1");
}
inline QString scratchFileName() {
    return QStringLiteral("kpri.da0");
}

// The path of a name in a folder: one separator between them, none added when the folder
// path already ends with one (the root "/").
QString dataPath(const QString& folder, const QString& name);

// True when a regular file of that path exists; folders do not count.
bool fileExists(const QString& path);

} // namespace zelk
