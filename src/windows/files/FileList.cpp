#include "windows/files/FileList.h"

#include <QDir>

namespace zelk {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // What is reported is always the selected name: a new selection, by mouse or keyboard, reports
    // it; a click on the name that is already selected reports it again.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QString name = selectedName();
        if (m_filling || name.isEmpty())
            return;
        m_reportedInPress = m_mouseDown;
        emit fileClicked(name);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!m_reportedInPress && item->isSelected())
            emit fileClicked(item->text());
    });
}

void FileList::setFolder(const QString& folder) {
    m_folder = folder;
    refresh();
}

bool FileList::isDataFileName(const QString& name) {
    return name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

void FileList::refresh() {
    m_filling = true;
    clear();
    // Matched here rather than by name filters: those compile a regular expression each, and
    // the expression library is otherwise never loaded.
    const QDir dir(m_folder);
    QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    names.removeIf([](const QString& name) { return !isDataFileName(name); });
    addItems(names);
    m_filling = false;
}

bool FileList::selectName(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return false;
    setCurrentItem(found.first());
    scrollToItem(found.first());
    return true;
}

QString FileList::selectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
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
