/*
 * Turns the command line into a start folder and an optional file. The first argument that is not
 * an option names the target. A folder is started in directly. Anything else counts as a file, and
 * its own folder is the start folder when that folder exists.
 */
#include "windows/files/StartRequest.h"

namespace zelk {

StartRequest StartRequest::fromArguments(const QList<FileName>& arguments, const FileName& currentFolder) {
    FileName name;
    bool optionsEnded = false;
    for (const FileName& argument : arguments) {
        if (!optionsEnded && argument.bytes() == "--") {
            optionsEnded = true;
            continue;
        }
        // Empty arguments are skipped even after "--". Before "--", every name starting with '-'
        // is an option, so ["-v", "--", "-x.dat"] names "-x.dat".
        if (argument.isEmpty() || (!optionsEnded && argument.bytes().startsWith('-')))
            continue;
        name = argument;
        break;
    }
    const FileName current = currentFolder.absolutePath();
    if (name.isEmpty())
        return {current, {}};

    const FileName path =
        (name.bytes().startsWith('/') ? name : FileName::inFolder(current, name)).absolutePath();
    if (isFolder(path))
        return {path, {}};
    const FileName folder = path.folderPart();
    // For "data/a.csv" run in /home/u, the file is /home/u/data/a.csv; if /home/u/data is no
    // folder, the lists start in /home/u.
    return {isFolder(folder) ? folder : current, path};
}

QList<FileName> StartRequest::givenArguments(int argc, const char* const* argv) {
    QList<FileName> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(FileName::fromBytes(QByteArray(argv[i])));
    return arguments;
}

} // namespace zelk
