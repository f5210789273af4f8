/*
 * Finds the volumes the lists offer and remembers the last folder shown on each one. roots()
 * builds its list afresh on every call. rootOf() picks the longest root that a path lies under.
 * rememberFolder() and lastFolderOn() both key one process-wide table by that root, so a folder is
 * always stored under the same root it is later asked for by.
 */
#include "windows/files/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

namespace zelk::volumes {

namespace {

// A function-local static: built on first use and shared by every window for the rest of the
// process.
QHash<QString, FileName>& lastFolders() {
    static QHash<QString, FileName> folders;
    return folders;
}

bool isSystemMount(const QStorageInfo& volume) {
    static const QList<QByteArray> pseudoTypes = {
        "tmpfs",  "overlay", "squashfs", "proc",        "sysfs",     "devtmpfs",   "devpts",
        "cgroup", "cgroup2", "mqueue",   "debugfs",     "tracefs",   "securityfs", "pstore",
        "autofs", "fusectl", "configfs", "binfmt_misc", "hugetlbfs", "bpf",        "nsfs"};
    if (pseudoTypes.contains(volume.fileSystemType()))
        return true;
    const QString root = volume.rootPath();
    // Removable media are mounted under /run/media/, so they are kept before the /run prefix below
    // would drop them.
    if (root.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"}) {
        const QString p = QString::fromLatin1(prefix);
        // A whole path part must match: /devices is not taken for /dev.
        if (root == p || root.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QStringList roots() {
    QStringList roots{QStringLiteral("/")};
    const QString home = QDir::homePath();
    if (home != QLatin1String("/") && QFileInfo(home).isDir())
        roots.append(home);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isSystemMount(volume))
            continue;
        if (!roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    return roots;
}

QString rootOf(const QString& folder) {
    QString best = QStringLiteral("/");
    const QString path = QDir::cleanPath(folder);
    for (const QString& root : roots()) {
        // The added slash stops /home/userdata from counting as under /home/user; "/" already ends
        // in one. For /home/u/data with roots "/" and /home/u, the longer /home/u wins.
        if ((path == root ||
             path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))) &&
            root.size() > best.size())
            best = root;
    }
    return best;
}

void rememberFolder(const FileName& folder) {
    lastFolders().insert(rootOf(folder.text()), folder);
}

FileName lastFolderOn(const QString& root) {
    // An unremembered root falls back to itself, and so does a remembered folder that no longer
    // exists.
    const FileName folder = lastFolders().value(root, root);
    return isFolder(folder) ? folder : root;
}

} // namespace zelk::volumes
