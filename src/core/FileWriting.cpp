#include "core/FileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {

constexpr unsigned PermissionBits = 07777;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Result systemFailure(int error) {
    return Result::failure(systemReason(error));
}

Result folderFailure(const QString& path) {
    return Result::failure(QStringLiteral("「%1」はフォルダです").arg(path));
}

Result unusualFailure(const QString& path) {
    return Result::failure(QStringLiteral("「%1」は通常のファイルではありません").arg(path));
}

Result linkFailure(const QString& path) {
    return Result::failure(
        QStringLiteral("「%1」はシンボリックリンクです。リンクの先には書き込みません").arg(path));
}

Result malformedNameFailure(const QString& name) {
    return Result::failure(QStringLiteral("「%1」はファイル名として使えません").arg(name));
}

QByteArray encoded(const QString& name) {
    return QFile::encodeName(name);
}

QString pathIn(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

qsizetype totalSize(std::initializer_list<QByteArrayView> pieces) {
    qsizetype size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    return size;
}

// Writes `bytes` at `offset`; `written` tells how many reached the file. False with errno set
// when a write fails.
bool writeAt(int fd, QByteArrayView bytes, qint64 offset, qint64& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + written, size_t(bytes.size() - written), off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

bool writePiecesAt(int fd, std::initializer_list<QByteArrayView> pieces, qint64 offset) {
    for (QByteArrayView piece : pieces) {
        qint64 written = 0;
        if (!writeAt(fd, piece, offset, written))
            return false;
        offset += written;
    }
    return true;
}

bool readWhole(int fd, qint64 size, QByteArray& bytes) {
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    return true;
}

// What a file of the program's own may be: a regular file of the user's with no other name and
// no permission beyond `mostOpen`. Anything else may be somebody else's way into the user's files.
bool isSoundOwnFile(const struct stat& status, unsigned mostOpen) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1 &&
           (status.st_mode & PermissionBits & ~mostOpen) == 0;
}

// Opens the program's file `name` for writing: the sound file that is there, or a new one made in
// its place. -1 with `failure` set when the name cannot be cleared or no file can be made.
int openOwnFile(const OpenFolder& folder, const QString& name, unsigned mostOpen, Result& failure) {
    const QByteArray fileName = encoded(name);
    const int fd = ::openat(folder.fd(), fileName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && isSoundOwnFile(status, mostOpen)) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        ::close(fd);
    } else if (errno == EISDIR) {
        failure = folderFailure(pathIn(folder.path(), name));
        return -1;
    }
    // A link, another user's file, a second name of some file, a pipe: the name goes, and a file
    // of the program's own takes it. Removing a link never touches what it points to.
    if (::unlinkat(folder.fd(), fileName.constData(), 0) != 0 && errno != ENOENT) {
        failure = systemFailure(errno);
        return -1;
    }
    const int made = ::openat(folder.fd(), fileName.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mostOpen & 0666));
    if (made < 0)
        failure = systemFailure(errno);
    return made;
}

// The save for a folder that takes no temporary file: the file is overwritten where it is. The
// old bytes are kept in memory, the room for the new ones is taken before the first byte is
// written, and nothing is cut off before the new bytes are all in; when a step fails all the same
// (a size limit, an input/output error), the old bytes go back and the file gets its old length.
Result overwriteInPlace(const OpenFolder& folder, const QString& name, QByteArrayView bytes) {
    const int fd =
        ::openat(folder.fd(), encoded(name).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return systemFailure(errno);
    if (!S_ISREG(status.st_mode))
        return unusualFailure(pathIn(folder.path(), name));
    if (status.st_size > MaxTextFileBytes)
        return Result::failure(QStringLiteral("「%1」は大きすぎます（%2 MB まで）")
                                   .arg(pathIn(folder.path(), name))
                                   .arg(MaxTextFileBytes >> 20));
    QByteArray old;
    if (!readWhole(fd, status.st_size, old))
        return systemFailure(errno);
    const qint64 oldSize = old.size();

    if (bytes.size() > oldSize) {
        // A full disk or a size limit fails here, before a byte of the old text is gone. A file
        // system that cannot reserve room still gets the write, which the old bytes then back.
        const int error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)::ftruncate(fd, off_t(oldSize));
            return systemFailure(error);
        }
    }
    qint64 written = 0;
    const bool wrote = writeAt(fd, bytes, 0, written);
    if (wrote && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0)
        return Result::success();

    const int error = errno;
    // A failed write changed the head of the file only; after a cut, all of it is to go back.
    const QByteArrayView back =
        wrote ? QByteArrayView(old) : QByteArrayView(old).first(std::min(written, oldSize));
    qint64 restored = 0;
    (void)writeAt(fd, back, 0, restored);
    (void)::ftruncate(fd, off_t(oldSize));
    (void)::fsync(fd);
    return systemFailure(error);
}

// A new hidden file beside `name`, made under a name nobody had: -1 with errno set when the folder
// takes no new file.
int makeTemporaryFile(const OpenFolder& folder, const QString& name, mode_t mode, QByteArray& temporaryName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = '.' + encoded(name) + '.' +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 36).right(8);
        const int fd = ::openat(folder.fd(), temporaryName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the temporary file the name `name`. Without `replace`, the name must still be free at this
// very moment: a file that appeared there since the checks stays and the save fails.
int commitName(const OpenFolder& folder, const QByteArray& temporaryName, const QByteArray& name,
               bool replace) {
    if (replace)
        return ::renameat(folder.fd(), temporaryName.constData(), folder.fd(), name.constData());
    if (::renameat2(folder.fd(), temporaryName.constData(), folder.fd(), name.constData(),
                    RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a hard link is just as atomic about a name that is taken.
    if (::linkat(folder.fd(), temporaryName.constData(), folder.fd(), name.constData(), 0) != 0)
        return -1;
    (void)::unlinkat(folder.fd(), temporaryName.constData(), 0);
    return 0;
}

// A name that stands for a file in its folder: not empty, no path separator, not "." or "..".
bool isBareName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

// A name that stands for the folder itself or leads out of it.
Result bareNameRefusal(const QString& folder, const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return folderFailure(pathIn(folder, name));
    if (!isBareName(name))
        return malformedNameFailure(name);
    return Result::success();
}

Result saveAtName(const OpenFolder& folder, const QString& name, QByteArrayView bytes, SaveRules rules) {
    const QString path = pathIn(folder.path(), name);
    const QByteArray fileName = encoded(name);
    struct stat existing {};
    const bool exists = ::fstatat(folder.fd(), fileName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return systemFailure(errno);
    if (exists && S_ISLNK(existing.st_mode)) {
        if (!rules.writeThroughOwnLink)
            return linkFailure(path);
        const QString target = QFileInfo(path).canonicalFilePath();
        if (existing.st_uid == ::geteuid() && !target.isEmpty()) {
            // The resolved path holds no link; whatever is planted there later is refused.
            rules.writeThroughOwnLink = false;
            return saveFile(target, bytes, rules);
        }
        // Somebody else's link, or one that points nowhere: the file takes the link's place.
    } else if (exists && S_ISDIR(existing.st_mode)) {
        return folderFailure(path);
    } else if (exists && !S_ISREG(existing.st_mode)) {
        return unusualFailure(path);
    }
    if (exists && !rules.replaceExisting)
        return Result::failure(QStringLiteral("「%1」はすでにあります").arg(path));

    const bool keepsMode = exists && S_ISREG(existing.st_mode);
    // A file the user has made read-only is kept as it is, though its folder would let a new file
    // take its name.
    if (keepsMode && ::faccessat(folder.fd(), fileName.constData(), W_OK, AT_EACCESS) != 0)
        return Result::failure(QStringLiteral("「%1」は書き込みが禁止されています").arg(path));
    QByteArray temporaryName;
    const int fd = makeTemporaryFile(folder, name, 0666, temporaryName);
    if (fd < 0) {
        const int error = errno;
        if (keepsMode && rules.replaceExisting && (error == EACCES || error == EPERM))
            return overwriteInPlace(folder, name, bytes);
        return systemFailure(error);
    }
    auto discard = qScopeGuard([&] { (void)::unlinkat(folder.fd(), temporaryName.constData(), 0); });
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    // The file keeps the permissions it had; a new one gets the usual ones less the umask.
    if (keepsMode)
        (void)::fchmod(fd, existing.st_mode & PermissionBits);
    qint64 written = 0;
    if (!writeAt(fd, bytes, 0, written) || ::fsync(fd) != 0)
        return systemFailure(errno);
    if (commitName(folder, temporaryName, fileName, rules.replaceExisting) != 0) {
        if (errno == EEXIST)
            return Result::failure(QStringLiteral("「%1」は書き込みの間に作られました").arg(path));
        return systemFailure(errno);
    }
    discard.dismiss();
    return Result::success();
}

} // namespace

OpenFolder::OpenFolder(const QString& path) : m_path(path) {
    m_fd = ::open(encoded(path.isEmpty() ? QStringLiteral(".") : path).constData(),
                  O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        m_error = QStringLiteral("フォルダ「%1」を開けません（%2）").arg(path, systemReason(errno));
}

OpenFolder::~OpenFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Result writeOwnFile(const OpenFolder& folder, const QString& name,
                    std::initializer_list<QByteArrayView> pieces, unsigned mostOpen) {
    if (!folder.ok())
        return Result::failure(folder.error());
    Result failure = Result::success();
    const int fd = openOwnFile(folder, name, mostOpen, failure);
    if (fd < 0)
        return failure;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    // Overwrite in place and then cut the file to the new length. Truncating to zero first would
    // make ext4 start writing the old blocks to disk at close (its auto_da_alloc rule), and the
    // next rewrite or deletion of the same working file would wait for that disk write: loads and
    // shuffles that follow each other would take milliseconds instead of microseconds.
    const qsizetype size = totalSize(pieces);
    if (!writePiecesAt(fd, pieces, 0))
        return systemFailure(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_size != size && ::ftruncate(fd, off_t(size)) != 0))
        return systemFailure(errno);
    return Result::success();
}

Result writeOwnFile(const QString& folder, const QString& name, std::initializer_list<QByteArrayView> pieces,
                    unsigned mostOpen) {
    return writeOwnFile(OpenFolder(folder), name, pieces, mostOpen);
}

Result removeOwnFile(const OpenFolder& folder, const QString& name) {
    if (!folder.ok())
        return Result::failure(folder.error());
    if (::unlinkat(folder.fd(), encoded(name).constData(), 0) != 0)
        return systemFailure(errno);
    return Result::success();
}

Result clearOwnName(const OpenFolder& folder, const QString& name) {
    if (!folder.ok())
        return Result::failure(folder.error());
    if (::unlinkat(folder.fd(), encoded(name).constData(), 0) != 0 && errno != ENOENT && errno != EISDIR)
        return systemFailure(errno);
    return Result::success();
}

ScratchFile::~ScratchFile() {
    close();
}

void ScratchFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Result ScratchFile::create(const OpenFolder& folder, const QString& name, unsigned mostOpen) {
    close();
    if (!folder.ok())
        return Result::failure(folder.error());
    m_folder = &folder;
    m_name = name;
    m_size = 0;
    m_fd = ::openat(folder.fd(), encoded(name).constData(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mostOpen & 0666));
    if (m_fd < 0)
        return systemFailure(errno);
    return Result::success();
}

Result ScratchFile::append(QByteArrayView bytes) {
    qint64 written = 0;
    const bool ok = writeAt(m_fd, bytes, m_size, written);
    m_size += written;
    return ok ? Result::success() : systemFailure(errno);
}

Result ScratchFile::replace(std::initializer_list<QByteArrayView> pieces) {
    if (!writePiecesAt(m_fd, pieces, 0))
        return systemFailure(errno);
    const qsizetype size = totalSize(pieces);
    if (size != m_size && ::ftruncate(m_fd, off_t(size)) != 0)
        return systemFailure(errno);
    m_size = size;
    return Result::success();
}

FileBytes ScratchFile::readAll() const {
    FileBytes result;
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 ||
        !readWhole(m_fd, std::min<qint64>(status.st_size, MaxTextFileBytes), result.bytes))
        result.error = systemReason(errno);
    return result;
}

Result ScratchFile::renameTo(const QString& newName) {
    const QByteArray to = encoded(newName);
    if (::renameat(m_folder->fd(), encoded(m_name).constData(), m_folder->fd(), to.constData()) != 0)
        return systemFailure(errno);
    // Whatever held the scratch name has the new one now: it must be this very file.
    struct stat mine {};
    struct stat named {};
    if (::fstat(m_fd, &mine) != 0 ||
        ::fstatat(m_folder->fd(), to.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return systemFailure(errno);
    if (mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
        // Somebody else's entry took the scratch name meanwhile: it does not stay as the program's file.
        (void)::unlinkat(m_folder->fd(), to.constData(), 0);
        return Result::failure(QStringLiteral("「%1」は別のファイルに置き換えられていました").arg(m_name));
    }
    m_name = newName;
    return Result::success();
}

Result saveFileIn(const QString& folder, const QString& name, QByteArrayView bytes, SaveRules rules) {
    if (Result named = bareNameRefusal(folder, name); !named)
        return named;
    const OpenFolder opened(folder);
    if (!opened.ok())
        return Result::failure(opened.error());
    return saveAtName(opened, name, bytes, rules);
}

Result saveFile(const QString& path, QByteArrayView bytes, SaveRules rules) {
    if (path.endsWith(QLatin1Char('/')))
        return folderFailure(path);
    const QFileInfo info(path);
    return saveFileIn(info.path(), info.fileName(), bytes, rules);
}

Result deleteFileIn(const QString& folder, const QString& name) {
    if (Result named = bareNameRefusal(folder, name); !named)
        return named;
    const OpenFolder opened(folder);
    if (!opened.ok())
        return Result::failure(opened.error());
    if (::unlinkat(opened.fd(), encoded(name).constData(), 0) != 0) {
        if (errno == EISDIR)
            return folderFailure(pathIn(folder, name));
        return systemFailure(errno);
    }
    return Result::success();
}

Result deleteFile(const QString& path) {
    if (path.endsWith(QLatin1Char('/')))
        return folderFailure(path);
    const QFileInfo info(path);
    return deleteFileIn(info.path(), info.fileName());
}

Result outputTargetRefusal(const QString& path) {
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0)
        return Result::success();
    if (S_ISLNK(status.st_mode))
        return linkFailure(path);
    if (S_ISDIR(status.st_mode))
        return folderFailure(path);
    if (!S_ISREG(status.st_mode))
        return unusualFailure(path);
    return Result::success();
}

} // namespace zelk
