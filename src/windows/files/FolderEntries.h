#pragma once

#include "core/FileName.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zelk {

enum class EntryKind { File, Folder };

// The names of the entries of one kind in `folder`, read from the folder as bytes: `wanted`, when
// given, judges each name's bytes before anything else, and only a link or an entry of unknown
// type is looked up (a link counts as what it points to, anything but a folder as a file; one that
// points nowhere is left out).
// So a folder of a whole course, 100,000 files, reads in tens of milliseconds where a look at
// every entry takes a second. Hidden names stay out, as in every file dialog. Each name keeps its
// bytes, which need not be UTF-8. Unsorted.
QList<FileName> folderEntryNames(const FileName& folder, EntryKind kind,
                                 bool (*wanted)(QByteArrayView) = nullptr);

// While one lives, `folder` is read from the system at most once: every folderEntryNames() of it
// is answered from that one read. The folder list and the file list read the same folder one
// after the other when it is chosen, and each read of 100,000 names takes tens of milliseconds.
// Every link in it is looked up then, whatever `wanted` says. Only for a short span of the GUI
// thread in which nothing writes to the folder.
class FolderReadOnce {
public:
    explicit FolderReadOnce(const FileName& folder);
    ~FolderReadOnce();
    FolderReadOnce(const FolderReadOnce&) = delete;
    FolderReadOnce& operator=(const FolderReadOnce&) = delete;

private:
    friend QList<FileName> folderEntryNames(const FileName&, EntryKind, bool (*)(QByteArrayView));
    struct Entries;
    static Entries* s_current;

    std::unique_ptr<Entries> m_entries;
    Entries* m_outer;
};

} // namespace zelk
