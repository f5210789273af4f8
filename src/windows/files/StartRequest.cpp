#include "windows/files/StartRequest.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

StartRequest StartRequest::fromArguments(const QStringList& arguments, const QString& currentFolder) {
    QString name;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(QLatin1Char('-'))))
            continue;
        name = argument;
        break;
    }
    const QString current = QDir(currentFolder).absolutePath();
    if (name.isEmpty())
        return {current, {}};

    const QFileInfo target(QDir(current), name);
    const QString path = QDir::cleanPath(target.absoluteFilePath());
    if (target.isDir())
        return {path, {}};
    const QString folder = QDir::cleanPath(target.absolutePath());
    return {QFileInfo(folder).isDir() ? folder : current, path};
}

} // namespace zelk
