#include "core/DataFolder.h"

#include <QDir>
#include <QFileInfo>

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

QString typedName(const QString& folder, const QString& typed) {
    const QString wanted = typed.normalized(QString::NormalizationForm_C);
    if (typed.isEmpty() || typed.contains(QLatin1Char('/')) || QFileInfo::exists(dataPath(folder, typed)))
        return typed;
    // A link that points nowhere is an entry too: it is what the name means.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString found;
    for (const QString& name : names) {
        if (name.normalized(QString::NormalizationForm_C) != wanted)
            continue;
        if (!found.isEmpty())
            return typed; // two spellings of the same text: neither is meant more than the other
        found = name;
    }
    return found.isEmpty() ? typed : found;
}

} // namespace zelk
