#include "windows/files/FolderList.h"

#include "windows/files/FolderEntries.h"
#include "windows/files/Volumes.h"

#include <QCollator>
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

void FolderList::setPath(const FileName& folder) {
    m_path = folder.absolutePath();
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
    const FileName target = FileName::fromBytes(item->data(PathRole).toByteArray());
    if (!target.isEmpty() && !(target == m_path))
        setPath(target);
}

void FolderList::fill() {
    clear();
    // The program's own folder picture: the desktop's icon theme costs memory and start-up time.
    const QIcon closed(QStringLiteral(":/icons/folder.svg"));
    const QString root = volumes::rootOf(m_path.text());

    // The chain from the volume's root down to the current folder.
    QList<FileName> chain{m_path};
    while (chain.first().text() != root && chain.first().bytes() != "/")
        chain.prepend(chain.first().folderPart());
    int depth = 0;
    for (const FileName& folder : chain) {
        const QString name = folder.text() == root ? folder.text() : folder.lastPart().text();
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, folder.bytes());
        ++depth;
    }
    setCurrentRow(count() - 1);

    // Subfolders of the current folder; an unreadable folder simply has none.
    // Read without a look at every entry: the folder may hold a whole course's files.
    QList<FileName> subfolders = folderEntryNames(m_path, EntryKind::Folder);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(subfolders.begin(), subfolders.end(), [&collator](const FileName& a, const FileName& b) {
        return collator.compare(a.text(), b.text()) < 0;
    });
    for (const FileName& name : std::as_const(subfolders)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + name.text(), this);
        item->setData(PathRole, FileName::inFolder(m_path, name).bytes());
    }
}

} // namespace zelk
