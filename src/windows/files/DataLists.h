#pragma once

#include "core/FileName.h"

class QWidget;

namespace zelk {

class DriveList;
class FolderList;
class FileList;

// A window's drive, folder and file lists, wired to one another: a chosen volume moves the
// folder list, a new folder refills the file list. They start at the program's start folder.
struct DataLists {
    DriveList* drive = nullptr;
    FolderList* folder = nullptr;
    FileList* files = nullptr;

    static DataLists create(QWidget* parent);
    // The folder every window's lists start at: the process's current folder unless the command
    // line named another one. Set once at start.
    static void setStartFolder(const FileName& folder);
    static FileName startFolder();
    // The folder the learner's data files are read from.
    FileName dataFolder() const;
};

} // namespace zelk
