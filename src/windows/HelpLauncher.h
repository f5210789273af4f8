#pragma once

#include <QString>

class QWidget;

namespace zelk {

// Help: the program's own pages in one help window beside the program, or the desktop's viewer
// when a help file of the given name lies in the folder that was current at start.
class HelpLauncher {
public:
    // Remembers the folder that is current now; call once at start.
    static void rememberStartFolder();
    static void open(QWidget* owner, const QString& helpFileName);
};

} // namespace zelk
