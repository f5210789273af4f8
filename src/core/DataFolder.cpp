#include "core/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <optional>

namespace zelk {

QString dataPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

FileName dataPath(const QString& folder, const FileName& name) {
    return FileName::joined(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'), name);
}

bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

FileName typedName(const QString& folder, const QString& typed) {
    const QString wanted = typed.normalized(QString::NormalizationForm_C);
    if (typed.isEmpty() || typed.contains(QLatin1Char('/')) || QFileInfo::exists(dataPath(folder, typed)))
        return typed;
    // The entries by their bytes, as the lists show them. A link that points nowhere is an entry
    // too: it is what the name means.
    DIR* const dir = ::opendir(QFile::encodeName(folder).constData());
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
