#pragma once

#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace zelk {

class HelpWindow;

// Help: the program's own pages in one help window beside the program, or the desktop's viewer
// when a help file of the given name lies in the folder that was current at start.
class HelpLauncher {
public:
    // Hands a file to the desktop's viewer for it; false when none could be started.
    using Opener = std::function<bool(const QUrl& file)>;

    // Remembers the folder that is current now; call once at start.
    static void rememberStartFolder();
    static QString startFolder();

    // Shows help. The help file name is looked for in the start folder only, never in the folder
    // that happens to be current later. Nothing is reported when nothing can be shown.
    static void open(QWidget* owner, const QString& helpFileName);

    // The help window now open, if any.
    static HelpWindow* window();

    // Puts another opener in place of the desktop's; an empty one goes back to the desktop's.
    static void setOpener(Opener opener);

private:
    static void showOwnPages(QWidget* owner);
};

} // namespace zelk
