#include "windows/common/DisplayPlatform.h"

namespace zelk {

DisplayEnvironment DisplayEnvironment::current() {
    DisplayEnvironment environment;
    environment.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    environment.sessionType = qgetenv("XDG_SESSION_TYPE");
    environment.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    environment.x11Display = qgetenv("DISPLAY");
    return environment;
}

namespace {

// Qt takes "-platform NAME" and "--platform NAME"; the option without its value is ignored.
bool namesPlatform(const QList<QByteArray>& arguments) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            return true;
    }
    return false;
}

} // namespace

QByteArray chooseDisplayPlatform(const DisplayEnvironment& environment, const QList<QByteArray>& arguments) {
    // An empty QT_QPA_PLATFORM is no choice: Qt ignores it too.
    if (!environment.qpaPlatform.isEmpty() || namesPlatform(arguments))
        return {};
    // The session is Wayland where Qt itself would go to Wayland first.
    const bool wayland = environment.sessionType == "wayland" || !environment.waylandDisplay.isEmpty();
    // Without an X server there is nothing to place windows on but Wayland.
    if (!wayland || environment.x11Display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

QByteArray chooseDisplayPlatform(const DisplayEnvironment& environment, int argc, const char* const* argv) {
    QList<QByteArray> arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments.append(QByteArray(argv[i]));
    return chooseDisplayPlatform(environment, arguments);
}

} // namespace zelk
