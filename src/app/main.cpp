#include "core/ProcessGuards.h"
#include "windows/Fonts.h"
#include "windows/HelpLauncher.h"
#include "windows/JapaneseTranslation.h"
#include "windows/StudyTables.h"
#include "windows/WindowSwitcher.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    zelk::guardFileWrites();
    // The page tables outlive every window, the application included.
    zelk::StudyTables tables;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelkora"));
    QApplication::setApplicationVersion(QStringLiteral(ZELK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zelkora"));
    // Windows close and open one another; the program ends by its own rule, not Qt's.
    QApplication::setQuitOnLastWindowClosed(false);
    zelk::installFontSubstitutions();
    zelk::installJapaneseTranslation();
    zelk::HelpLauncher::rememberStartFolder();

    zelk::WindowSwitcher switcher(tables);
    QObject::connect(&switcher, &zelk::WindowSwitcher::programEnded, &app, &QCoreApplication::exit);
    switcher.start();
    return app.exec();
}
