#include "windows/files/FileList.h"

#include "windows/files/FolderEntries.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QItemSelectionModel>
#include <QStringEncoder>
#include <algorithm>
#include <string>
#include <string_view>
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
    // memory does (UTF-8 keeps the order of the characters). The keys lie together in one buffer:
    // the sort reads memory that is close, and 100,000 names need no allocation each.
    struct Key {
        std::size_t start; // of the folded name in `folded`
        std::size_t size;
        FileName name;
    };
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    std::string folded;
    std::vector<Key> keys;
    keys.reserve(std::size_t(names.size()));
    for (FileName& name : names) {
        const QString text = name.text().toCaseFolded();
        const std::size_t start = folded.size();
        folded.resize(start + std::size_t(toUtf8.requiredSpace(text.size())));
        const char* const end = toUtf8.appendToBuffer(folded.data() + start, text);
        folded.resize(std::size_t(end - folded.data()));
        keys.push_back({start, folded.size() - start, std::move(name)});
    }
    const auto foldedOf = [&folded](const Key& key) {
        return std::string_view(folded).substr(key.start, key.size);
    };
    // Names shown alike keep the order of their bytes.
    std::sort(keys.begin(), keys.end(), [&foldedOf](const Key& a, const Key& b) {
        const int order = foldedOf(a).compare(foldedOf(b));
        return order < 0 || (order == 0 && a.name.bytes() < b.name.bytes());
    });
    names.clear();
    for (Key& key : keys)
        names.append(std::move(key.name));
    return names;
}

} // namespace

// The listed names, one row each; the view only reads them.
class FileList::Names : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(QList<FileName> names) {
        beginResetModel();
        m_names = std::move(names);
        endResetModel();
    }
    const QList<FileName>& all() const { return m_names; }
    FileName at(int row) const { return m_names.value(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_names.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_names.size())
            return {};
        return m_names.at(index.row()).text();
    }

private:
    QList<FileName> m_names;
};

FileList::FileList(QWidget* parent) : QListView(parent), m_names(new Names(this)) {
    setModel(m_names);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font: the view need not measure 100,000 of them.
    setUniformItemSizes(true);
    // What is reported is always the selected name: a new selection, by mouse or keyboard, reports
    // it; a click on the name that is already selected reports it again.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const FileName name = selectedFile();
        if (name.isEmpty())
            return;
        m_reportedInPress = m_mouseDown;
        emit fileClicked(name);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!m_reportedInPress && selectionModel()->isSelected(index))
            emit fileClicked(m_names->at(index.row()));
    });
}

void FileList::setFolder(const FileName& folder) {
    m_folder = folder;
    refresh();
}

bool FileList::isDataFileName(const QString& name) {
    return hasDataFileExtension(name.toUtf8());
}

// A new model state drops the selection without a signal: a refresh reports nothing.
void FileList::refresh() {
    m_names->reset(dataFileNames(m_folder));
}

bool FileList::selectName(const FileName& name) {
    const qsizetype found = m_names->all().indexOf(name);
    if (found < 0)
        return false;
    // Scrolled to first: the selection reports the name, and a load that fails refills the list,
    // which takes this row away.
    scrollToRow(int(found));
    setCurrentRow(int(found));
    return true;
}

FileName FileList::selectedFile() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? FileName() : m_names->at(selected.first().row());
}

int FileList::count() const {
    return m_names->rowCount();
}

FileName FileList::nameAt(int row) const {
    return m_names->at(row);
}

int FileList::rowOf(const QString& shownName) const {
    const QList<FileName>& names = m_names->all();
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&shownName](const FileName& name) { return name.text() == shownName; });
    return found == names.end() ? -1 : int(found - names.begin());
}

void FileList::setCurrentRow(int row) {
    selectionModel()->setCurrentIndex(m_names->index(row), QItemSelectionModel::ClearAndSelect);
}

void FileList::scrollToRow(int row) {
    scrollTo(m_names->index(row));
}

QRect FileList::rowRect(int row) const {
    return visualRect(m_names->index(row));
}

void FileList::mousePressEvent(QMouseEvent* event) {
    m_mouseDown = true;
    m_reportedInPress = false;
    QListView::mousePressEvent(event);
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    m_mouseDown = false;
    m_reportedInPress = false;
}

} // namespace zelk
