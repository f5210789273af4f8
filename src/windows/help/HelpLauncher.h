#pragma once

#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace zelk {

class HelpWindow;

// Help: the program's own pages in one help window beside the program, or the desktop's viewer
// when a help file of the given name lies in the program's installed data folder. The folder
// the program was started in is never searched: a class folder or an unpacked archive may hold
// a file of that name that someone else put there.
class HelpLauncher {
public:
    // Hands a file to the desktop's viewer for it; false when none could be started.
    using Opener = std::function<bool(const QUrl& file)>;

    // The folder the help file is looked for in: the program's installed data folder
    // (share/zelkora beside the bin folder that holds the program).
    static QString helpFolder();
    // Puts another folder in its place; an empty one goes back to the installed one.
    static void setHelpFolder(const QString& folder);

    // Shows help. The help file name is looked for in the help folder only, whatever folder is
    // current or shown in the lists. Nothing is reported when nothing can be shown.
    static void open(QWidget* owner, const QString& helpFileName);

    // The help window now open, if any.
    static HelpWindow* window();

    // Puts another opener in place of the desktop's; an empty one goes back to the desktop's.
    static void setOpener(Opener opener);

private:
    static void showOwnPages(QWidget* owner);
};

} // namespace zelk
