#include "windows/files/FolderList.h"

#include "windows/files/FolderEntries.h"
#include "windows/files/Volumes.h"

#include <QCollator>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <algorithm>

namespace zelk {

namespace {
constexpr int PathRole = Qt::UserRole;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::openItem);
}

void FolderList::setPath(const QString& folder) {
    m_path = QDir(folder).absolutePath();
    volumes::rememberFolder(m_path);
    // This list's subfolders and the file list's files, which follows the new path at once, come
    // from one read of the folder.
    const FolderReadOnce once(m_path);
    fill();
    emit pathChanged(m_path);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::openItem(QListWidgetItem* item) {
    const QString target = item->data(PathRole).toString();
    if (!target.isEmpty() && target != m_path)
        setPath(target);
}

void FolderList::fill() {
    clear();
    // The program's own folder picture: the desktop's icon theme costs memory and start-up time.
    const QIcon closed(QStringLiteral(":/icons/folder.svg"));
    const QString root = volumes::rootOf(m_path);

    // The chain from the volume's root down to the current folder.
    QStringList chain;
    for (QDir dir(m_path);;) {
        chain.prepend(dir.absolutePath());
        if (dir.absolutePath() == root || dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        const QString name = folder == root ? folder : QDir(folder).dirName();
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, folder);
        ++depth;
    }
    setCurrentRow(count() - 1);

    // Subfolders of the current folder; an unreadable folder simply has none.
    // Read without a look at every entry: the folder may hold a whole course's files.
    const QDir current(m_path);
    // Only folders whose names are UTF-8: the folder path is carried as text.
    QStringList subfolders;
    for (const FileName& name : folderEntryNames(m_path, EntryKind::Folder)) {
        if (name.bytes() == name.text().toUtf8())
            subfolders.append(name.text());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(subfolders.begin(), subfolders.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, current.absoluteFilePath(name));
    }
}

} // namespace zelk
