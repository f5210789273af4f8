#pragma once

#include "core/FileName.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace zelk
