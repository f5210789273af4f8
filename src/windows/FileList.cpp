/*
 * Lists the files of a folder that match the pattern, sorted without regard to case, and reports
 * each file the learner picks, by click or by keyboard, through fileClicked.
 */
#include "windows/FileList.h"

#include <QDir>

namespace zelk {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit fileClicked(item->text()); });
    // A mouse press also moves the current item, so m_mouseDown and the focus test keep that move
    // from reporting a second time.
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current, QListWidgetItem*) {
        // Clicks report through itemClicked; this reports the keyboard's moves.
        if (current && !m_mouseDown && hasFocus())
            emit fileClicked(current->text());
    });
}

void FileList::setFolder(const QString& folder) {
    m_folder = folder;
    refresh();
}

void FileList::refresh() {
    clear();
    const QDir dir(m_folder);
    // Pattern parts are split at ';', so "*.a;*.b" lists both kinds of file; hidden files are
    // included.
    const QStringList names = dir.entryList(pattern().split(QLatin1Char(';')), QDir::Files | QDir::Hidden,
                                            QDir::Name | QDir::IgnoreCase);
    addItems(names);
}

QString FileList::selectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void FileList::mousePressEvent(QMouseEvent* event) {
    // Set before the base handler, whose press moves the current item, and cleared only after
    // release.
    m_mouseDown = true;
    QListWidget::mousePressEvent(event);
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    m_mouseDown = false;
}

} // namespace zelk
