#include "windows/files/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

QList<FileName> folderEntryNames(const FileName& folder, EntryKind kind, bool (*wanted)(QByteArrayView)) {
    QList<FileName> names;
    const int fd =
        ::open(folder.isEmpty() ? "." : folder.bytes().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* const dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.startsWith('.') || (wanted && !wanted(name)))
            continue;
        unsigned char type = entry->d_type;
        struct stat status {};
        if (type == DT_UNKNOWN) {
            if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISLNK(status.st_mode)   ? DT_LNK
                   : S_ISDIR(status.st_mode) ? DT_DIR
                   : S_ISREG(status.st_mode) ? DT_REG
                                             : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            // A link counts as what it points to; anything but a folder is a file here, so that a
            // load can refuse a link to a device with its message.
            if (::fstatat(::dirfd(dir), entry->d_name, &status, 0) != 0 ||
                S_ISDIR(status.st_mode) != (kind == EntryKind::Folder))
                continue;
        } else if (type != (kind == EntryKind::File ? DT_REG : DT_DIR)) {
            continue;
        }
        names.append(FileName::fromBytes(name.toByteArray()));
    }
    ::closedir(dir);
    return names;
}

} // namespace zelk
