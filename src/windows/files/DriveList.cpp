#include "windows/files/DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

namespace zelk {

namespace {

QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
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
    if (root.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"}) {
        const QString p = QString::fromLatin1(prefix);
        if (root == p || root.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    fill();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        const QString root = itemData(index).toString();
        QString folder = lastFolders().value(root, root);
        if (!QFileInfo(folder).isDir())
            folder = root;
        emit folderChosen(folder);
    });
}

QStringList DriveList::volumeRoots() {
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

QString DriveList::volumeOf(const QString& folder) {
    QString best = QStringLiteral("/");
    const QString path = QDir::cleanPath(folder);
    for (const QString& root : volumeRoots()) {
        if ((path == root ||
             path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))) &&
            root.size() > best.size())
            best = root;
    }
    return best;
}

void DriveList::rememberFolder(const QString& folder) {
    lastFolders().insert(volumeOf(folder), folder);
}

void DriveList::fill() {
    m_filling = true;
    clear();
    for (const QString& root : volumeRoots()) {
        QString caption = root;
        if (root == QDir::homePath())
            caption = QStringLiteral("ホーム (%1)").arg(root);
        addItem(caption, root);
    }
    m_filling = false;
}

void DriveList::showVolumeOf(const QString& folder) {
    const int index = findData(volumeOf(folder));
    m_filling = true;
    setCurrentIndex(index);
    m_filling = false;
}

} // namespace zelk
