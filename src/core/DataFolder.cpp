#include "core/DataFolder.h"

#include <QFileInfo>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace zelk {

bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

FileName typedName(const FileName& folder, const QString& typed) {
    const QString wanted = typed.normalized(QString::NormalizationForm_C);
    struct stat status {};
    if (typed.isEmpty() || typed.contains(QLatin1Char('/')) ||
        ::lstat(FileName::inFolder(folder, typed).bytes().constData(), &status) == 0)
        return typed;
    // The entries by their bytes, as the lists show them. A link that points nowhere is an entry
    // too: it is what the name means.
    DIR* const dir = ::opendir(folder.bytes().isEmpty() ? "." : folder.bytes().constData());
    if (!dir)
        return typed;
    std::optional<FileName> found;
    bool twice = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        FileName name = FileName::fromBytes(bytes);
        if (name.text().normalized(QString::NormalizationForm_C) != wanted)
            continue;
        twice = found.has_value();
        if (twice)
            break; // two spellings of the same text: neither is meant more than the other
        found = std::move(name);
    }
    ::closedir(dir);
    return found && !twice ? *found : FileName(typed);
}

} // namespace zelk
