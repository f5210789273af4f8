#include "windows/files/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zelk {

namespace {

// An open folder, closed with the object.
class FolderStream {
public:
    explicit FolderStream(const FileName& folder) {
        const int fd =
            ::open(folder.isEmpty() ? "." : folder.bytes().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && !(m_dir = ::fdopendir(fd)))
            ::close(fd);
    }
    ~FolderStream() {
        if (m_dir)
            ::closedir(m_dir);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;

    // The next entry that is not hidden, or null at the end.
    const dirent* next() {
        while (const dirent* entry = m_dir ? ::readdir(m_dir) : nullptr) {
            if (entry->d_name[0] != '.')
                return entry;
        }
        return nullptr;
    }

    // What `entry` counts as: a link as what it points to, anything but a folder as a file; none
    // for a link that points nowhere and for a pipe, a socket or a device.
    std::optional<EntryKind> kindOf(const dirent* entry) const {
        unsigned char type = entry->d_type;
        struct stat status {};
        if (type == DT_UNKNOWN) {
            if (::fstatat(::dirfd(m_dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return std::nullopt;
            type = S_ISLNK(status.st_mode)   ? DT_LNK
                   : S_ISDIR(status.st_mode) ? DT_DIR
                   : S_ISREG(status.st_mode) ? DT_REG
                                             : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            // So that a load can refuse a link to a device with its message.
            if (::fstatat(::dirfd(m_dir), entry->d_name, &status, 0) != 0)
                return std::nullopt;
            return S_ISDIR(status.st_mode) ? EntryKind::Folder : EntryKind::File;
        }
        if (type == DT_REG)
            return EntryKind::File;
        if (type == DT_DIR)
            return EntryKind::Folder;
        return std::nullopt;
    }

private:
    DIR* m_dir = nullptr;
};

} // namespace

// Every entry of one folder with its kind, the names' bytes side by side in one buffer.
struct FolderReadOnce::Entries {
    struct Entry {
        std::size_t start;
        std::size_t size;
        EntryKind kind;
    };
    FileName folder;
    bool read = false;
    std::string names;
    std::vector<Entry> entries;

    void readAll() {
        FolderStream stream(folder);
        while (const dirent* entry = stream.next()) {
            if (const std::optional<EntryKind> kind = stream.kindOf(entry)) {
                const std::size_t start = names.size();
                names += entry->d_name;
                entries.push_back({start, names.size() - start, *kind});
            }
        }
        read = true;
    }
};

FolderReadOnce::Entries* FolderReadOnce::s_current = nullptr;

FolderReadOnce::FolderReadOnce(const FileName& folder)
    : m_entries(std::make_unique<Entries>()), m_outer(s_current) {
    m_entries->folder = folder;
    s_current = m_entries.get();
}

FolderReadOnce::~FolderReadOnce() {
    s_current = m_outer;
}

QList<FileName> folderEntryNames(const FileName& folder, EntryKind kind, bool (*wanted)(QByteArrayView)) {
    QList<FileName> names;
    if (FolderReadOnce::Entries* const shared = FolderReadOnce::s_current;
        shared && shared->folder == folder) {
        if (!shared->read)
            shared->readAll();
        for (const FolderReadOnce::Entries::Entry& entry : shared->entries) {
            const QByteArrayView name(shared->names.data() + entry.start, qsizetype(entry.size));
            if (entry.kind == kind && (!wanted || wanted(name)))
                names.append(FileName::fromBytes(name.toByteArray()));
        }
        return names;
    }
    FolderStream stream(folder);
    while (const dirent* entry = stream.next()) {
        const QByteArrayView name(entry->d_name);
        // The name first: a look at the entry is what costs.
        if ((!wanted || wanted(name)) && stream.kindOf(entry) == kind)
            names.append(FileName::fromBytes(name.toByteArray()));
    }
    return names;
}

} // namespace zelk
