#pragma once

#include <QByteArray>
#include <QList>

namespace zelk {

// What the process's environment says about the display, read before the application exists.
struct DisplayEnvironment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY

    static DisplayEnvironment current();
};

// The platform plugins to ask Qt for, as a value for QT_QPA_PLATFORM, or empty when Qt's own
// choice stands. On a Wayland session with an X server beside it (Xwayland) the program asks for
// xcb first and Wayland second: a Wayland client cannot place its own windows, and the splash, the
// one-card window and the notices open centred only where the program places them. Wayland stays
// as the fallback for a session without Xwayland. A platform the user names, in QT_QPA_PLATFORM or
// with -platform on the command line, is always left as it is.
QByteArray chooseDisplayPlatform(const DisplayEnvironment& environment, const QList<QByteArray>& arguments);

// The same for main()'s own arguments.
QByteArray chooseDisplayPlatform(const DisplayEnvironment& environment, int argc, const char* const* argv);

} // namespace zelk
