#include "windows/files/FileList.h"

#include "windows/files/FolderEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <utility>
#include <vector>

namespace zelk {

namespace {

constexpr int BytesRole = Qt::UserRole;

bool hasDataFileExtension(QByteArrayView name) {
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return false;
    const QByteArrayView extension = name.last(3);
    return extension.compare("dat", Qt::CaseInsensitive) == 0 ||
           extension.compare("txt", Qt::CaseInsensitive) == 0;
}

// The data files of `folder`, sorted by name, case ignored; names that differ only in case keep a
// fixed order among themselves.
QList<FileName> dataFileNames(const QString& folder) {
    QList<FileName> names = folderEntryNames(folder, EntryKind::File, hasDataFileExtension);
    // Each name is folded once rather than in every comparison, into bytes that compare as fast as
    // memory does (UTF-8 keeps the order of the characters).
    std::vector<std::pair<QByteArray, FileName>> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (FileName& name : names) {
        // The shown text, then the bytes: two names shown alike still keep a fixed order.
        QByteArray key = name.text().toCaseFolded().toUtf8() + '\0' + name.bytes();
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& [key, name] : keyed)
        names.append(std::move(name));
    return names;
}

} // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font: the view need not measure 100,000 of them.
    setUniformItemSizes(true);
    // What is reported is always the selected name: a new selection, by mouse or keyboard, reports
    // it; a click on the name that is already selected reports it again.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const FileName name = selectedFile();
        if (m_filling || name.isEmpty())
            return;
        m_reportedInPress = m_mouseDown;
        emit fileClicked(name);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!m_reportedInPress && item->isSelected())
            emit fileClicked(FileName::fromBytes(item->data(BytesRole).toByteArray()));
    });
}

void FileList::setFolder(const QString& folder) {
    m_folder = folder;
    refresh();
}

bool FileList::isDataFileName(const QString& name) {
    return hasDataFileExtension(name.toUtf8());
}

void FileList::refresh() {
    m_filling = true;
    clear();
    for (const FileName& name : dataFileNames(m_folder)) {
        auto* item = new QListWidgetItem(name.text(), this);
        item->setData(BytesRole, name.bytes());
    }
    m_filling = false;
}

bool FileList::selectName(const FileName& name) {
    const QModelIndexList found = model()->match(model()->index(0, 0), BytesRole, name.bytes(), 1,
                                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return false;
    QListWidgetItem* const item = this->item(found.first().row());
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

FileName FileList::selectedFile() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? FileName()
                              : FileName::fromBytes(selected.first()->data(BytesRole).toByteArray());
}

void FileList::mousePressEvent(QMouseEvent* event) {
    m_mouseDown = true;
    m_reportedInPress = false;
    QListWidget::mousePressEvent(event);
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    m_mouseDown = false;
    m_reportedInPress = false;
}

} // namespace zelk
