/*
 * Keeps the folder that was current at start in a function-local static that rememberStartFolder
 * sets.
 */
#include "windows/HelpLauncher.h"

#include <QDir>

namespace zelk {

namespace {
QString& startFolder() {
    static QString folder;
    return folder;
}
} // namespace

void HelpLauncher::rememberStartFolder() {
    startFolder() = QDir::currentPath();
}

void HelpLauncher::open(QWidget* owner, const QString& helpFileName) {
    Q_UNUSED(owner);
    Q_UNUSED(helpFileName);
}

} // namespace zelk
