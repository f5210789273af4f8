/*
 * Lists a folder's entry names as raw bytes, sorted bytewise, and removes a tree by its path bytes
 * with nftw, so names that are not UTF-8 are neither changed nor left behind.
 */
#include "support/FolderBytes.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <ftw.h>

namespace zelk::test {

QByteArrayList entryBytes(const QString& folder) {
    return entryBytes(QFile::encodeName(folder));
}

QByteArrayList entryBytes(const QByteArray& folder) {
    QByteArrayList names;
    if (DIR* const dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    // A folder that cannot be opened gives an empty list rather than an error.
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            (void)::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace zelk::test
