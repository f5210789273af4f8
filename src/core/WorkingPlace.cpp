#include "core/WorkingPlace.h"

#include "core/DataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {

QString cacheHome() {
    const QString configured = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.cache");
}

// Makes the folder `name` in `parent` when it is missing and keeps it the learner's alone: a
// folder of somebody else's, or a link, is refused.
bool makePrivateFolder(const OpenFolder& parent, const QString& name) {
    if (!parent.ok())
        return false;
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent.fd(), encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::fstatat(parent.fd(), encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return (status.st_mode & 07777) == 0700 || ::fchmodat(parent.fd(), encoded.constData(), 0700, 0) == 0;
}

} // namespace

QString WorkingPlace::privateFolderPath(const FileName& dataFolder) {
    // The path's bytes, whatever they are, give one short name; the same folder always the same.
    const QByteArray path = dataFolder.absolutePath().bytes();
    const QByteArray name = QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32);
    return cacheHome() + QStringLiteral("/zelkora/") + QString::fromLatin1(name);
}

bool WorkingPlace::takesWorkingFiles(const OpenFolder& dataFolder) {
    if (!dataFolder.ok())
        return true; // nothing is read from it either; the steps report the folder themselves
    // A read-only medium answers EROFS here, a folder without write permission EACCES.
    if (::faccessat(dataFolder.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    struct stat folder {};
    if (::fstat(dataFolder.fd(), &folder) != 0)
        return false;
    const uid_t self = ::geteuid();
    if (!(folder.st_mode & S_ISVTX) || folder.st_uid == self || self == 0)
        return true;
    // In a sticky folder only the owner can remove a file: somebody else's working file stays.
    for (const QString& name : {workingCopyName(), scratchFileName()}) {
        struct stat file {};
        if (::fstatat(dataFolder.fd(), QFile::encodeName(name).constData(), &file, AT_SYMLINK_NOFOLLOW) ==
                0 &&
            file.st_uid != self)
            return false;
    }
    return true;
}

WorkingPlace::WorkingPlace(const FileName& dataFolder) : m_folder(std::make_unique<OpenFolder>(dataFolder)) {
    if (takesWorkingFiles(*m_folder))
        return;
    const QString place = privateFolderPath(dataFolder);
    const QString root = QFileInfo(place).path();
    // The cache folder itself may be missing on a fresh account; the two below are the program's.
    if (!QDir().mkpath(QFileInfo(root).path()))
        return;
    const OpenFolder cache(QFileInfo(root).path());
    if (!makePrivateFolder(cache, QStringLiteral("zelkora")))
        return;
    const OpenFolder zelkora(cache, QStringLiteral("zelkora"));
    if (!makePrivateFolder(zelkora, QFileInfo(place).fileName()))
        return;
    // Where no private folder can be had, the data folder stays the place, and its steps fail
    // there as they would have.
    m_folder = std::make_unique<OpenFolder>(zelkora, QFileInfo(place).fileName());
    m_inDataFolder = false;
}

} // namespace zelk
