#include "core/FileWriting.h"

#include "core/SystemText.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {

constexpr unsigned PermissionBits = 07777;

QString systemReason(int error) {
    return systemErrorText(error);
}

// Where a step failed, which decides what its error means to the user: a new file refused by its
// folder means a read-only folder, the file itself refused means a write-protected file, and a
// deletion refused although the folder is writable means somebody else's file in a sticky folder.
enum class Place { File, Folder, Deletion };

// The cause of a failed file step in a few words, in the program's own language whatever the
// locale: the editor shows it under its message.
QString causeOf(int error, Place place) {
    switch (error) {
    case EACCES:
    case EPERM:
        if (place == Place::Folder || (place == Place::Deletion && error == EACCES))
            return QStringLiteral("フォルダが読み取り専用です（書き込みが許可されていません）。");
        if (place == Place::Deletion)
            return QStringLiteral("ほかのユーザーのファイルのため、このフォルダでは削除できません。");
        return QStringLiteral("ファイルの書き込みが禁止されています。");
    case EROFS:
        return QStringLiteral("読み取り専用のメディアです。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます（%1 バイトまで）。").arg(NAME_MAX);
    case ENOENT:
    case ENOTDIR:
        return place == Place::Folder ? QStringLiteral("フォルダが見つかりません。")
                                      : QStringLiteral("ファイルが見つかりません。");
    case ENOSPC:
        return QStringLiteral("ディスクに空きがありません。");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限に達しています。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    case EISDIR:
        return QStringLiteral("その名前はフォルダです。");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルがすでにあります。");
    case ELOOP:
        return QStringLiteral("シンボリックリンクです。リンクの先には書き込みません。");
    case EIO:
        return QStringLiteral("メディアの読み書きでエラーが起きました。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ファイルが使用中です。");
    default:
        return QStringLiteral("ファイルを扱えませんでした（エラー番号 %1）。").arg(error);
    }
}

Result systemFailure(int error, Place place = Place::File) {
    return Result::failure(systemReason(error), error, causeOf(error, place));
}

Result folderFailure(const QString& path) {
    return Result::failure(QStringLiteral("「%1」はフォルダです").arg(path), EISDIR,
                           causeOf(EISDIR, Place::File));
}

Result unusualFailure(const QString& path) {
    return Result::failure(QStringLiteral("「%1」は通常のファイルではありません").arg(path), EINVAL,
                           QStringLiteral("通常のファイルではありません（デバイスやパイプなど）。"));
}

Result linkFailure(const QString& path) {
    return Result::failure(
        QStringLiteral("「%1」はシンボリックリンクです。リンクの先には書き込みません").arg(path), ELOOP,
        causeOf(ELOOP, Place::File));
}

Result malformedNameFailure(const FileName& name) {
    return Result::failure(QStringLiteral("「%1」はファイル名として使えません").arg(name.text()), EINVAL,
                           QStringLiteral("ファイル名に「/」は使えません。"));
}

Result takenFailure(const QString& message) {
    return Result::failure(message, EEXIST, causeOf(EEXIST, Place::File));
}

// The one place where a name becomes the bytes given to the system: a typed name as UTF-8, a
// listed one as the bytes it was read as.
QByteArray encoded(const FileName& name) {
    return name.bytes();
}

QString pathIn(const FileName& folder, const FileName& name) {
    return FileName::inFolder(folder, name).text();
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

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The permission bits a copy of `source` may have in a file of group `copyGroup`: the user may
// always read and write it; others no more than the source lets them. Behind a link the source may
// lie in a folder nobody else can enter, and a copy whose group is not the source's (a shared
// folder hands its own group to new files) lets that group read nothing.
unsigned copyPermissions(const FileAccess& source, unsigned copyGroup) {
    if (!source.known || !source.direct)
        return 0600;
    unsigned bits = 0600 | (source.permissions & 0066);
    if (copyGroup != source.group)
        bits &= ~0070u;
    return bits;
}

// What a file of the program's own may be: a regular file of the user's with no other name and
// no permission beyond what its source allows. Anything else may be somebody else's way into the
// user's files.
bool isSoundOwnFile(const struct stat& status, const FileAccess& source) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1 &&
           (status.st_mode & PermissionBits & ~copyPermissions(source, status.st_gid)) == 0;
}

// A new file of the program's own: made for the user alone, then opened up as far as its source
// allows, before a byte is written. -1 with errno set when the name is taken or nothing can be made.
int makeOwnFile(int folder, const QByteArray& name, int flags, const FileAccess& source) {
    const int fd =
        ::openat(folder, name.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return fd;
    const mode_t wanted = mode_t(copyPermissions(source, status.st_gid)) & ~currentUmask();
    if ((status.st_mode & PermissionBits) != wanted)
        (void)::fchmod(fd, wanted);
    return fd;
}

// Opens the program's file `name` for writing: the sound file that is there, or a new one made in
// its place. -1 with `failure` set when the name cannot be cleared or no file can be made.
int openOwnFile(const OpenFolder& folder, const FileName& name, const FileAccess& source, Result& failure) {
    const QByteArray fileName = encoded(name);
    const int fd = ::openat(folder.fd(), fileName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && isSoundOwnFile(status, source)) {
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
    const int made = makeOwnFile(folder.fd(), fileName, O_RDWR, source);
    if (made < 0)
        failure = systemFailure(errno);
    return made;
}

// The save for a folder that takes no temporary file: the file is overwritten where it is. The
// old bytes are kept in memory, the room for the new ones is taken before the first byte is
// written, and nothing is cut off before the new bytes are all in; when a step fails all the same
// (a size limit, an input/output error), the old bytes go back and the file gets its old length.
Result overwriteInPlace(const OpenFolder& folder, const FileName& name, QByteArrayView bytes) {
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

// A new hidden file in the folder, made under a name nobody had: -1 with errno set when the folder
// takes no new file. The name is short and of its own, so it fits beside a name of any length the
// file system allows.
int makeTemporaryFile(const OpenFolder& folder, mode_t mode, QByteArray& temporaryName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName =
            ".zelk-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36).right(8) + ".tmp";
        const int fd = ::openat(folder.fd(), temporaryName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the temporary file the name `name`. Without `replace`, the name must still be free at this
// very moment: a file that appeared there since the checks stays and the save fails. -1 with errno
// EPERM when the file system offers no way to take a name only while it is free.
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
bool isBareName(const FileName& name) {
    const QByteArray& bytes = name.bytes();
    return !bytes.isEmpty() && !bytes.contains('/') && bytes != "." && bytes != ".." && !bytes.contains('\0');
}

// A name that stands for the folder itself or leads out of it.
Result bareNameRefusal(const FileName& folder, const FileName& name) {
    if (name.isEmpty())
        return Result::failure(QStringLiteral("「%1」はフォルダです").arg(pathIn(folder, name)), EISDIR,
                               QStringLiteral("ファイル名が入力されていません。"));
    if (name.bytes() == "." || name.bytes() == "..")
        return folderFailure(pathIn(folder, name));
    if (!isBareName(name))
        return malformedNameFailure(name);
    return Result::success();
}

// Where a save of `name` goes: the name itself, or, along the user's own links, the file they
// lead to. Each link is opened as itself, so its owner and its target are read from the one link
// that is there. Somebody else's link, or one that leads nowhere, is where the chain stops: the
// file then takes that link's place.
struct SaveTarget {
    std::unique_ptr<OpenFolder> folder;
    FileName name;
    Result failure = Result::success();
};

SaveTarget followOwnLinks(std::unique_ptr<OpenFolder> folder, FileName name, bool follow) {
    for (int links = 0;; ++links) {
        const QByteArray fileName = encoded(name);
        const int link = ::openat(folder->fd(), fileName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        const bool isLink = link >= 0 && ::fstat(link, &status) == 0 && S_ISLNK(status.st_mode);
        QByteArray target(4096, '\0');
        const ssize_t size = isLink && follow && status.st_uid == ::geteuid() && links < 40
                                 ? ::readlinkat(link, "", target.data(), size_t(target.size()))
                                 : -1;
        if (link >= 0)
            ::close(link);
        if (isLink && !follow) {
            Result refused = linkFailure(pathIn(folder->path(), name));
            return {std::move(folder), name, std::move(refused)};
        }
        if (size <= 0 || size >= target.size())
            return {std::move(folder), name};
        target.truncate(size);
        // The target's own name keeps its bytes; its folder is reached as a path.
        const qsizetype slash = target.lastIndexOf('/');
        const FileName targetName = FileName::fromBytes(target.mid(slash + 1));
        const FileName targetFolder = FileName::fromBytes(target).folderPart();
        auto next = std::make_unique<OpenFolder>(*folder, targetFolder);
        struct stat targetStatus {};
        if (!next->ok() || targetName.isEmpty() ||
            ::fstatat(next->fd(), encoded(targetName).constData(), &targetStatus, AT_SYMLINK_NOFOLLOW) != 0)
            return {std::move(folder), name};
        folder = std::move(next);
        name = targetName;
    }
}

// Gives the saved file the group and permissions of the file it replaces, or for a new file the
// usual ones less the umask, no more open than the file its text came from. Where a shared folder
// handed the new file its own group and the old one cannot be had, the group may read and write
// nothing. Others never may write it, and no special bit of somebody else's file is copied: the
// saved file is the user's own. A file system without permissions (FAT) keeps its own.
void setSavedMode(int fd, const struct stat* replaced, const std::optional<FileAccess>& source) {
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return;
    mode_t mode = replaced ? replaced->st_mode & 0777 : 0666 & ~currentUmask();
    if (!replaced && source)
        mode &= mode_t(copyPermissions(*source, made.st_gid));
    if (replaced && made.st_gid != replaced->st_gid && ::fchown(fd, uid_t(-1), replaced->st_gid) != 0)
        mode &= ~mode_t(0070);
    (void)::fchmod(fd, mode & ~mode_t(S_IWOTH));
}

// The save of a new name where the file system can neither rename without replacing nor give a
// file a second name: the name is made with O_EXCL, so a file that took it meanwhile stays, and
// the bytes are written there. When the write fails, the file this made goes again, and only that
// one.
Result writeUnderFreeName(const OpenFolder& folder, const QByteArray& fileName, const QString& path,
                          QByteArrayView bytes, const std::optional<FileAccess>& source) {
    const int fd = ::openat(folder.fd(), fileName.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return takenFailure(QStringLiteral("「%1」は書き込みの間に作られました").arg(path));
        return systemFailure(errno, Place::Folder);
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    setSavedMode(fd, nullptr, source);
    qint64 written = 0;
    if (writeAt(fd, bytes, 0, written) && ::fsync(fd) == 0)
        return Result::success();
    const int error = errno;
    struct stat mine {};
    struct stat named {};
    if (::fstat(fd, &mine) == 0 &&
        ::fstatat(folder.fd(), fileName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(mine, named))
        (void)::unlinkat(folder.fd(), fileName.constData(), 0);
    return systemFailure(error);
}

Result saveAtName(std::unique_ptr<OpenFolder> opened, const FileName& givenName, QByteArrayView bytes,
                  SaveRules rules) {
    SaveTarget target = followOwnLinks(std::move(opened), givenName, rules.writeThroughOwnLink);
    if (!target.failure)
        return target.failure;
    const OpenFolder& folder = *target.folder;
    const FileName& name = target.name;
    const QString path = pathIn(folder.path(), name);
    const QByteArray fileName = encoded(name);
    struct stat existing {};
    const bool exists = ::fstatat(folder.fd(), fileName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return systemFailure(errno);
    if (exists && S_ISDIR(existing.st_mode))
        return folderFailure(path);
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return unusualFailure(path);
    if (exists && !rules.replaceExisting)
        return takenFailure(QStringLiteral("「%1」はすでにあります").arg(path));

    const bool keepsMode = exists && S_ISREG(existing.st_mode);
    // A file the user has made read-only is kept as it is, though its folder would let a new file
    // take its name.
    if (keepsMode && ::faccessat(folder.fd(), fileName.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return Result::failure(QStringLiteral("「%1」は書き込みが禁止されています").arg(path), EACCES,
                               causeOf(EACCES, Place::File));
    QByteArray temporaryName;
    // Made for the user alone: nobody opens it before it has the old file's group and permissions.
    const int fd = makeTemporaryFile(folder, 0600, temporaryName);
    if (fd < 0) {
        const int error = errno;
        if (keepsMode && rules.replaceExisting && (error == EACCES || error == EPERM))
            return overwriteInPlace(folder, name, bytes);
        return systemFailure(error, Place::Folder);
    }
    auto discard = qScopeGuard([&] { (void)::unlinkat(folder.fd(), temporaryName.constData(), 0); });
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    setSavedMode(fd, keepsMode ? &existing : nullptr, rules.source);
    qint64 written = 0;
    if (!writeAt(fd, bytes, 0, written) || ::fsync(fd) != 0)
        return systemFailure(errno);
    if (commitName(folder, temporaryName, fileName, rules.replaceExisting) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return takenFailure(QStringLiteral("「%1」は書き込みの間に作られました").arg(path));
        if (!rules.replaceExisting && (error == EPERM || error == ENOSYS || error == EOPNOTSUPP))
            return writeUnderFreeName(folder, fileName, path, bytes, rules.source);
        return systemFailure(error);
    }
    discard.dismiss();
    // The name went by the temporary file's name: it must now hold this very file, not something
    // that took the temporary name meanwhile.
    struct stat mine {};
    struct stat named {};
    if (::fstat(fd, &mine) != 0 ||
        ::fstatat(folder.fd(), fileName.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(mine, named)) {
        (void)::unlinkat(folder.fd(), fileName.constData(), 0);
        return Result::failure(
            QStringLiteral("「%1」は書き込みの間に別のファイルに置き換えられました").arg(path), 0,
            QStringLiteral("書き込みの間にファイルが別のものに置き換えられました。"));
    }
    return Result::success();
}

} // namespace

OpenFolder::OpenFolder(const FileName& path) : m_path(path) {
    open(AT_FDCWD, path.isEmpty() ? FileName(QStringLiteral(".")) : path);
}

OpenFolder::OpenFolder(const OpenFolder& base, const FileName& relativePath)
    : m_path(relativePath.bytes().startsWith('/') ? relativePath
                                                  : FileName::inFolder(base.path(), relativePath)) {
    if (!base.ok()) {
        m_error = base.error();
        m_errno = base.m_errno;
        m_cause = base.m_cause;
        return;
    }
    open(base.fd(), relativePath.isEmpty() ? FileName(QStringLiteral(".")) : relativePath);
}

void OpenFolder::open(int base, const FileName& path) {
    // One part of the path at a time, so that every link on the way is seen: one the user or the
    // system made is followed, one that somebody else planted in a shared folder is not.
    QByteArrayList parts = encoded(path).split('/');
    int at = ::openat(base, path.bytes().startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    int links = 0;
    QString refusal;
    while (at >= 0 && !parts.isEmpty()) {
        const QByteArray part = parts.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        const int next = ::openat(at, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            ::close(at);
            at = next;
            continue;
        }
        const int error = errno;
        const int link = ::openat(at, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        const bool isLink = link >= 0 && ::fstat(link, &status) == 0 && S_ISLNK(status.st_mode);
        QByteArray target(4096, '\0');
        const ssize_t size = isLink ? ::readlinkat(link, "", target.data(), size_t(target.size())) : -1;
        if (link >= 0)
            ::close(link);
        if (!isLink) {
            refusal = systemReason(error);
            m_errno = error;
        } else if (status.st_uid != ::geteuid() && status.st_uid != 0) {
            refusal =
                QStringLiteral("別のユーザーのリンク「%1」を通ります").arg(FileName::fromBytes(part).text());
            m_errno = ELOOP;
            m_cause = QStringLiteral("フォルダへの道に、ほかのユーザーが作ったリンクがあります。");
        } else if (size <= 0 || size >= target.size() || ++links > 40) {
            refusal = systemReason(ELOOP);
            m_errno = ELOOP;
        }
        if (!refusal.isEmpty()) {
            ::close(at);
            at = -1;
            break;
        }
        target.truncate(size);
        parts = target.split('/') + parts;
        if (target.startsWith('/')) {
            // An absolute link starts again at the root; a relative one goes on from its folder.
            ::close(at);
            at = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
    }
    if (at < 0 && refusal.isEmpty()) {
        m_errno = errno;
        refusal = systemReason(m_errno);
    }
    m_fd = at;
    if (m_fd < 0) {
        m_error = QStringLiteral("フォルダ「%1」を開けません（%2）").arg(m_path.text(), refusal);
        if (m_cause.isEmpty())
            m_cause = causeOf(m_errno, Place::Folder);
    }
}

Result OpenFolder::failure() const {
    return Result::failure(m_error, m_errno, m_cause);
}

OpenFolder::~OpenFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Result writeOwnFile(const OpenFolder& folder, const FileName& name,
                    std::initializer_list<QByteArrayView> pieces, const FileAccess& source) {
    if (!folder.ok())
        return folder.failure();
    Result failure = Result::success();
    const int fd = openOwnFile(folder, name, source, failure);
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

Result writeOwnFile(const FileName& folder, const FileName& name,
                    std::initializer_list<QByteArrayView> pieces, const FileAccess& source) {
    return writeOwnFile(OpenFolder(folder), name, pieces, source);
}

FileBytes readOwnFile(const OpenFolder& folder, const FileName& name) {
    FileBytes result;
    const int fd = folder.ok() ? ::openat(folder.fd(), encoded(name).constData(),
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                               : -1;
    if (fd < 0) {
        result.error = folder.ok() ? QStringLiteral("「%1」を開けません（%2）")
                                         .arg(pathIn(folder.path(), name), systemReason(errno))
                                   : folder.error();
        return result;
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxTextFileBytes)
        result.error = unusualFailure(pathIn(folder.path(), name)).message();
    else if (!readWhole(fd, status.st_size, result.bytes))
        result.error = systemReason(errno);
    return result;
}

Result removeOwnFile(const OpenFolder& folder, const FileName& name) {
    if (!folder.ok())
        return folder.failure();
    if (::unlinkat(folder.fd(), encoded(name).constData(), 0) != 0)
        return systemFailure(errno);
    return Result::success();
}

Result clearOwnName(const OpenFolder& folder, const FileName& name) {
    if (!folder.ok())
        return folder.failure();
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

Result ScratchFile::create(const OpenFolder& folder, const FileName& name, const FileAccess& source) {
    close();
    if (!folder.ok())
        return folder.failure();
    m_folder = &folder;
    m_name = name;
    m_size = 0;
    m_fd = makeOwnFile(folder.fd(), encoded(name), O_RDWR, source);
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

void ScratchFile::refreshDescriptor() {
    const int fd =
        ::openat(m_folder->fd(), encoded(m_name).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat mine {};
    struct stat named {};
    if (::fstat(m_fd, &mine) == 0 && ::fstat(fd, &named) == 0 && mine.st_dev == named.st_dev &&
        mine.st_ino == named.st_ino) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        ::close(m_fd);
        m_fd = fd;
        return;
    }
    ::close(fd);
}

Result ScratchFile::replace(std::initializer_list<QByteArrayView> pieces) {
    refreshDescriptor();
    if (!writePiecesAt(m_fd, pieces, 0))
        return systemFailure(errno);
    // Cut only a file left longer: FAT32's FUSE driver refuses a cut to the length it has.
    const qsizetype size = totalSize(pieces);
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || (status.st_size != size && ::ftruncate(m_fd, off_t(size)) != 0))
        return systemFailure(errno);
    m_size = size;
    return Result::success();
}

FileBytes ScratchFile::readAll() {
    refreshDescriptor();
    FileBytes result;
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 ||
        !readWhole(m_fd, std::min<qint64>(status.st_size, MaxTextFileBytes), result.bytes))
        result.error = systemReason(errno);
    return result;
}

Result ScratchFile::renameTo(const FileName& newName) {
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
        return Result::failure(
            QStringLiteral("「%1」は別のファイルに置き換えられていました").arg(m_name.text()));
    }
    m_name = newName;
    return Result::success();
}

Result saveFileIn(const FileName& folder, const FileName& name, QByteArrayView bytes, SaveRules rules) {
    if (Result named = bareNameRefusal(folder, name); !named)
        return named;
    auto opened = std::make_unique<OpenFolder>(folder);
    if (!opened->ok())
        return opened->failure();
    return saveAtName(std::move(opened), name, bytes, rules);
}

Result saveFile(const FileName& path, QByteArrayView bytes, SaveRules rules) {
    if (path.bytes().endsWith('/'))
        return folderFailure(path.text());
    return saveFileIn(path.folderPart(), path.lastPart(), bytes, rules);
}

Result deleteFileIn(const FileName& folder, const FileName& name) {
    if (Result named = bareNameRefusal(folder, name); !named)
        return named;
    const OpenFolder opened(folder);
    if (!opened.ok())
        return opened.failure();
    if (::unlinkat(opened.fd(), encoded(name).constData(), 0) != 0) {
        if (errno == EISDIR)
            return folderFailure(pathIn(folder, name));
        return systemFailure(errno, Place::Deletion);
    }
    return Result::success();
}

std::optional<QString> writeProtectedOwner(const FileName& folder, const FileName& name) {
    if (!isBareName(name))
        return std::nullopt;
    const OpenFolder opened(folder);
    const QByteArray fileName = encoded(name);
    struct stat status {};
    if (!opened.ok() || ::fstatat(opened.fd(), fileName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return std::nullopt;
    if (::faccessat(opened.fd(), fileName.constData(), W_OK, AT_EACCESS) == 0 || errno != EACCES)
        return std::nullopt;
    struct passwd entry {};
    struct passwd* found = nullptr;
    QByteArray buffer(16384, '\0');
    if (::getpwuid_r(status.st_uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(status.st_uid);
}

Result deleteFile(const FileName& path) {
    if (path.bytes().endsWith('/'))
        return folderFailure(path.text());
    return deleteFileIn(path.folderPart(), path.lastPart());
}

Result outputTargetRefusal(const FileName& path) {
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0)
        return Result::success();
    if (S_ISLNK(status.st_mode))
        return linkFailure(path.text());
    if (S_ISDIR(status.st_mode))
        return folderFailure(path.text());
    if (!S_ISREG(status.st_mode))
        return unusualFailure(path.text());
    return Result::success();
}

} // namespace zelk
