#include "support/FolderBytes.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>

namespace zelk::test {

QByteArrayList entryBytes(const QString& folder) {
    QByteArrayList names;
    if (DIR* const dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zelk::test
