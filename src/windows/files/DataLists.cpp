/*
 * Builds a window's drive, folder and file lists and chains them, so a chosen volume sets the
 * folder list's path and a path change sets the file list's folder. The start folder is kept in
 * one static shared by every window, and create shows its volume and path once the lists are
 * connected.
 */
#include "windows/files/DataLists.h"

#include "windows/files/DriveList.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"

#include <QAbstractItemView>

namespace zelk {

namespace {

// A function-local static, built on first use and empty until setStartFolder is called.
FileName& chosenStartFolder() {
    static FileName folder;
    return folder;
}

} // namespace

void DataLists::setStartFolder(const FileName& folder) {
    chosenStartFolder() = folder;
}

FileName DataLists::startFolder() {
    // An empty choice falls back to "." made absolute, read at each call.
    return chosenStartFolder().isEmpty() ? FileName(QStringLiteral(".")).absolutePath() : chosenStartFolder();
}

DataLists DataLists::create(QWidget* parent) {
    DataLists lists;
    lists.drive = new DriveList(parent);
    lists.folder = new FolderList(parent);
    lists.files = new FileList(parent);
    lists.drive->setObjectName(QStringLiteral("Drive1"));
    lists.folder->setObjectName(QStringLiteral("Dir1"));
    lists.files->setObjectName(QStringLiteral("File1"));
    lists.drive->setAccessibleName(QStringLiteral("ドライブ"));
    lists.drive->view()->setAccessibleName(QStringLiteral("ドライブ一覧"));
    lists.folder->setAccessibleName(QStringLiteral("フォルダ"));
    lists.files->setAccessibleName(QStringLiteral("データファイル"));

    FolderList* folder = lists.folder;
    FileList* files = lists.files;
    // Connected before the start folder is set, so that a pathChanged emitted by setPath reaches
    // the file list.
    QObject::connect(lists.drive, &DriveList::folderChosen, folder, &FolderList::setPath);
    QObject::connect(folder, &FolderList::pathChanged, files, &FileList::setFolder);

    const FileName start = startFolder();
    // showVolumeOf selects the volume with m_filling set, so no folderChosen fires and only
    // setPath below moves the folder list.
    lists.drive->showVolumeOf(start.text());
    folder->setPath(start);
    return lists;
}

FileName DataLists::dataFolder() const {
    return folder->path();
}

} // namespace zelk
