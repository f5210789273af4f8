#pragma once

#include "core/FileName.h"

#include <QList>

namespace zelk {

// Where the program starts, from its command line: `zelkora FILE` starts in the file's folder
// with that file loaded, as if the learner had clicked it there; `zelkora FOLDER` starts in the
// folder; a bare `zelkora` in the current folder. A file whose folder does not exist starts in
// the current folder and still names the file, so that its load reports it. Names keep the bytes
// the shell gave: a file unpacked from a Japanese Windows archive opens as it is named.
struct StartRequest {
    FileName folder; // where the lists of every window start
    FileName file;   // the absolute path of the file to open, or empty

    // `arguments` are the program's arguments after its name, Qt's own options already taken
    // out. The first one that is not an option counts (everything after "--" is a name).
    static StartRequest fromArguments(const QList<FileName>& arguments, const FileName& currentFolder);
    // The arguments after the program's name, as the shell gave them.
    static QList<FileName> givenArguments(int argc, const char* const* argv);
};

} // namespace zelk
