#include "windows/files/FileList.h"

#include "windows/files/FolderEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <utility>
#include <vector>

namespace zelk {

namespace {

bool hasDataFileExtension(QByteArrayView name) {
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return false;
    const QByteArrayView extension = name.last(3);
    return extension.compare("dat", Qt::CaseInsensitive) == 0 ||
           extension.compare("txt", Qt::CaseInsensitive) == 0;
}

// The data files of `folder`, sorted by name, case ignored; names that differ only in case keep a
// fixed order among themselves.
QList<FileName> dataFileNames(const FileName& folder) {
    QList<FileName> names = folderEntryNames(folder, EntryKind::File, hasDataFileExtension);
    // Each name is folded once rather than in every comparison, into bytes that compare as fast as
    // memory does (UTF-8 keeps the order of the characters).
    std::vector<std::pair<QByteArray, FileName>> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (FileName& name : names) {
        QByteArray key = name.text().toCaseFolded().toUtf8();
        keyed.emplace_back(std::move(key), std::move(name));
    }
    // Names shown alike keep the order of their bytes.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order < 0 || (order == 0 && a.second.bytes() < b.second.bytes());
    });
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
            emit fileClicked(m_names.value(row(item)));
    });
}

void FileList::setFolder(const FileName& folder) {
    m_folder = folder;
    refresh();
}

bool FileList::isDataFileName(const QString& name) {
    return hasDataFileExtension(name.toUtf8());
}

void FileList::refresh() {
    m_filling = true;
    clear();
    m_names = dataFileNames(m_folder);
    // All rows at once: one by one, 100,000 of them take seconds.
    QStringList texts;
    texts.reserve(m_names.size());
    for (const FileName& name : std::as_const(m_names))
        texts.append(name.text());
    addItems(texts);
    m_filling = false;
}

bool FileList::selectName(const FileName& name) {
    const qsizetype found = m_names.indexOf(name);
    if (found < 0)
        return false;
    // Scrolled to first: the selection reports the name, and a load that fails refills the list,
    // which takes this row away.
    QListWidgetItem* const item = this->item(int(found));
    scrollToItem(item);
    setCurrentItem(item);
    return true;
}

FileName FileList::selectedFile() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? FileName() : m_names.value(row(selected.first()));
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
