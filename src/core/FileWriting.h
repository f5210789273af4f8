#pragma once

#include "core/Result.h"
#include "core/TextFiles.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>

namespace zelk {

// The program's one way of writing files. Card files arrive through class folders that others can
// write, unpacked archives and USB sticks, where any name may be a link that somebody planted. So
// every file is opened by name relative to its folder, never through a link, and is judged on the
// open descriptor rather than by a look at its name beforehand.

// A folder held open for the length of one operation: every name is looked up in this folder,
// whatever happens to its path meanwhile. The path may pass through links that the user or the
// system made, never through one that somebody else owns.
class OpenFolder {
public:
    explicit OpenFolder(const FileName& path);
    // A folder given relative to `base` (or as an absolute path).
    OpenFolder(const OpenFolder& base, const FileName& relativePath);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool ok() const { return m_fd >= 0; }
    const QString& error() const { return m_error; }
    // Why the folder could not be opened, with its error number and cause.
    Result failure() const;
    const FileName& path() const { return m_path; }
    int fd() const { return m_fd; }

private:
    void open(int base, const FileName& path);

    FileName m_path;
    QString m_error;
    int m_errno = 0;
    QString m_cause;
    int m_fd = -1;
};

// ---- The program's own files in a data folder (the working copy and the shuffle's scratch file)

// Replaces the content of the program's file `name` with the pieces, one after the other. A sound
// file (a regular file of the user's, with no other name, no more open than the file `source` it
// copies) is overwritten in place, which keeps loads that follow each other fast. Anything else at
// that name (a link, a hard link, another user's file, a pipe) is removed and the file made afresh:
// the user may read and write it, others no more than `source` lets them and the umask allows,
// and nobody else when `source` lay behind a link or belongs to another group; a name that cannot
// be cleared is a failure.
Result writeOwnFile(const OpenFolder& folder, const FileName& name,
                    std::initializer_list<QByteArrayView> pieces, const FileAccess& source);
Result writeOwnFile(const FileName& folder, const FileName& name,
                    std::initializer_list<QByteArrayView> pieces, const FileAccess& source);

// Reads the program's own file `name` whole, never through a link.
FileBytes readOwnFile(const OpenFolder& folder, const FileName& name);

// Removes whatever has that name in the folder (a link, not what it points to); a folder there
// stays. Fails when nothing has that name or it cannot be removed.
Result removeOwnFile(const OpenFolder& folder, const FileName& name);
// The same where the name may be free: success when nothing but a folder has it afterwards.
Result clearOwnName(const OpenFolder& folder, const FileName& name);

// The shuffle's scratch file: made afresh under a name that must be free, then written, read back
// and renamed only through a descriptor of that very file, so nobody can swap the name for a link
// meanwhile.
class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    Result create(const OpenFolder& folder, const FileName& name, const FileAccess& source);
    bool isOpen() const { return m_fd >= 0; }
    Result append(QByteArrayView bytes);
    Result replace(std::initializer_list<QByteArrayView> pieces);
    FileBytes readAll();
    // Gives the file the name `newName` in the same folder, replacing what had it. Fails when the
    // name the file was made under no longer holds this file.
    Result renameTo(const FileName& newName);
    void close();

private:
    // Goes on through a descriptor opened now, when the name still holds this very file: FAT32's
    // FUSE driver reads and writes through one made while the file was empty as if it still were
    // (zeros read, the result written in the wrong place). Otherwise the old one stays.
    void refreshDescriptor();

    const OpenFolder* m_folder = nullptr;
    FileName m_name;
    int m_fd = -1;
    qint64 m_size = 0;
};

// ---- Files the user names (the editor's save and delete, the companion's outputs)

struct SaveRules {
    // False: the name must be free, checked at the moment the file takes it, so a file that
    // appears there meanwhile is never replaced.
    bool replaceExisting = true;
    // True: a link of the user's own to an existing file is written through to that file, as
    // desktop editors do. A link owned by someone else, or one that points nowhere, is replaced by
    // the file itself. False: a link at the name is refused.
    bool writeThroughOwnLink = false;
    // The file the text came from, when it came from one: a new file (a new name, or one that
    // takes the place of a link) is no more open than that file was. Without it a new file gets
    // the usual permissions less the umask. No saved file is ever writable by others.
    std::optional<FileAccess> source = std::nullopt;
};

// Writes `bytes` as the whole file `name` in `folder`. The bytes go to a temporary file beside it,
// which then takes the name, so a failed or interrupted write leaves the old file as it was. Where
// the name must be free and the file system can neither rename without replacing nor give a file a
// second name (FAT, exFAT), the name is made afresh and exclusively and the bytes written to it: a
// taken name still fails, and a failed write removes only the file this made. In a
// folder where no new file can be made, an existing file is overwritten in place: the room for the
// new bytes is taken first, and a write that fails all the same puts the old bytes back. A name
// that holds a path separator, a folder, a device or a pipe is refused.
Result saveFileIn(const FileName& folder, const FileName& name, QByteArrayView bytes, SaveRules rules);
// The same for a path, split into its folder and its name.
Result saveFile(const FileName& path, QByteArrayView bytes, SaveRules rules);

// Deletes the file `name` in `folder` (a link itself, not what it points to); a folder, a missing
// file or a name that holds a path separator is a failure.
Result deleteFileIn(const FileName& folder, const FileName& name);
Result deleteFile(const FileName& path);

// The owner's name of the file `name` in `folder` when it is a regular file that the user may not
// write (a deletion then asks as `rm` does); nothing for a writable file, a link or no file.
std::optional<QString> writeProtectedOwner(const FileName& folder, const FileName& name);

// Why no output may be written at `path`, checked before a command starts writing: a link (never
// written through), a folder, a device or a pipe. Success when the name is free or a regular file.
Result outputTargetRefusal(const FileName& path);

} // namespace zelk
