#pragma once

#include "core/FileWriting.h"
#include "core/TextFiles.h"

#include <QString>
#include <memory>

namespace zelk {

// Where the working files of one data folder, kpri.da1 and kpri.da0, are kept. The data folder
// holds them wherever it takes them. A folder that does not (a teacher's read-only share, a CD, a
// write-protected stick, a sticky class folder where a classmate's working file stands) is never
// written: its working files live in a private folder of the learner's own,
// $XDG_CACHE_HOME/zelkora/<one folder per data folder> (~/.cache by default). The loader, the
// shuffle and the editor's load all ask here, so they find the same files.
class WorkingPlace {
public:
    explicit WorkingPlace(const FileName& dataFolder);

    const OpenFolder& folder() const { return *m_folder; }
    bool inDataFolder() const { return m_inDataFolder; }
    // Who may read a working file copied from a file `source` may read: in the private folder,
    // the learner alone.
    FileAccess access(const FileAccess& source) const { return m_inDataFolder ? source : FileAccess{}; }

    // The private folder for a data folder, made when missing: $XDG_CACHE_HOME/zelkora/NAME, where
    // NAME stands for the data folder's path.
    static QString privateFolderPath(const FileName& dataFolder);
    // Whether the working files may be written in the open data folder: the learner may make files
    // there, and no working file of somebody else's stands where a sticky folder keeps it.
    static bool takesWorkingFiles(const OpenFolder& dataFolder);

private:
    std::unique_ptr<OpenFolder> m_folder;
    bool m_inDataFolder = true;
};

} // namespace zelk
