#include "core/ProcessGuards.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/DisplayPlatform.h"
#include "windows/common/Fonts.h"
#include "windows/common/JapaneseTranslation.h"
#include "windows/common/ProgramLook.h"
#include "windows/files/StartRequest.h"
#include "windows/study/StudyTables.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    zelk::guardFileWrites();
    // The page tables outlive every window, the application included.
    zelk::StudyTables tables;
    const QByteArray platform = zelk::chooseDisplayPlatform(zelk::DisplayEnvironment::current(), argc, argv);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    zelk::useUtf8Text();
    // The choice is this program's own: what it starts (the help viewer) makes its own.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("Zelkora"));
    QApplication::setApplicationVersion(QStringLiteral(ZELK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zelkora"));
    // Windows close and open one another; the program ends by its own rule, not Qt's.
    QApplication::setQuitOnLastWindowClosed(false);
    zelk::installProgramLook();
    zelk::installFontSubstitutions();
    zelk::installJapaneseTranslation();

    zelk::WindowSwitcher switcher(tables);
    QObject::connect(&switcher, &zelk::WindowSwitcher::programEnded, &app, &QCoreApplication::exit);
    // `zelkora FILE` or `zelkora FOLDER`, from a terminal or a file manager's "Open With".
    // Qt has taken its own options out of argv; what is left keeps the bytes the shell gave.
    switcher.start(zelk::StartRequest::fromArguments(zelk::StartRequest::givenArguments(argc, argv),
                                                     QStringLiteral(".")));
    return app.exec();
}
