#include "windows/help/HelpLauncher.h"

#include "windows/help/HelpWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <algorithm>

namespace zelk {

namespace {

QString& chosenHelpFolder() {
    static QString folder;
    return folder;
}

HelpLauncher::Opener& currentOpener() {
    static HelpLauncher::Opener opener;
    return opener;
}

QPointer<HelpWindow>& openWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// Beside the owner: to its right, or to its left, or, when the screen has room on neither side,
// against the screen's right edge, covering as little of the owner as it can.
void placeBeside(QWidget* window, QWidget* owner) {
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    const QRect ownerFrame = owner->window()->frameGeometry();
    const QRect room = owner->screen()->availableGeometry();
    const QSize size = window->size();
    int x = room.right() + 1 - size.width();
    if (ownerFrame.right() + 1 + size.width() <= room.right() + 1)
        x = ownerFrame.right() + 1;
    else if (ownerFrame.left() - size.width() >= room.left())
        x = ownerFrame.left() - size.width();
    const int y =
        std::clamp(ownerFrame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    window->move(std::max(room.left(), x), y);
}

} // namespace

QString HelpLauncher::helpFolder() {
    if (!chosenHelpFolder().isEmpty())
        return chosenHelpFolder();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" ZELK_DATA_DIR_FROM_BIN));
}

void HelpLauncher::setHelpFolder(const QString& folder) {
    chosenHelpFolder() = folder;
}

HelpWindow* HelpLauncher::window() {
    return openWindow();
}

void HelpLauncher::setOpener(Opener opener) {
    currentOpener() = std::move(opener);
}

void HelpLauncher::open(QWidget* owner, const QString& helpFileName) {
    const QString folder = helpFolder();
    // A bare name only: the name cannot lead out of the help folder.
    if (QDir::isAbsolutePath(folder) && !helpFileName.isEmpty() && !helpFileName.contains(QLatin1Char('/'))) {
        const QFileInfo file(QDir(folder), helpFileName);
        if (file.isFile()) {
            const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
            const Opener& opener = currentOpener();
            if (opener ? opener(url) : QDesktopServices::openUrl(url))
                return;
            // No viewer for the file on this desktop: the program's own pages instead.
        }
    }
    showOwnPages(owner);
}

void HelpLauncher::showOwnPages(QWidget* owner) {
    QPointer<HelpWindow>& window = openWindow();
    if (!window) {
        // A window of its own, not the owner's child: the main window comes and goes while the
        // learner switches views, and help stays. It goes when the program ends.
        window = new HelpWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QWidget::close);
        placeBeside(window, owner);
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace zelk
