#pragma once

#include "core/FileName.h"

#include <QString>

namespace zelk {

// Names of the two working files that the program keeps in the data folder.
inline QString workingCopyName() {
    return QStringLiteral("kpri.da1");
}
inline QString scratchFileName() {
    return QStringLiteral("kpri.da0");
}

// True when a regular file of that path exists; folders do not count.
bool fileExists(const QString& path);

// The name in `folder` that a name the learner typed means: the typed name itself when an entry
// has it, else the one entry whose name is the same text after Unicode normalisation (NFC), such as
// a Mac's decomposed 「ガイド.dat」 for a typed 「ガイド.dat」, or a name in code page 932 bytes shown as
// the typed text, else the typed name.
FileName typedName(const FileName& folder, const QString& typed);

} // namespace zelk
