/*
 * Checks chooseDisplayPlatform, which returns the QT_QPA_PLATFORM value the program should set
 * before Qt starts, or an empty array to leave the choice to Qt. The rows give its rule. A Wayland
 * session, known from the session type or a WAYLAND_DISPLAY socket name, that also has an X
 * DISPLAY gets "xcb;wayland". A non-empty QT_QPA_PLATFORM, or a -platform or --platform option
 * with a value, overrides that choice. mainArguments checks the argc/argv overload, which never
 * reads argv[0] as an option.
 */
#include "windows/common/DisplayPlatform.h"

#include <QTest>

using namespace zelk;

// Which display the program asks Qt for, from the session's environment and the command line.
class DisplayPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void mainArguments();
};

void DisplayPlatformTest::choice_data() {
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray none;
    const QByteArrayList bare{"zelkora"};
    // Qt tries the names in this list in order, so X through Xwayland comes first and Wayland is
    // the fallback.
    const QByteArray xcbFirst("xcb;wayland");

    QTest::newRow("GNOME on Wayland with Xwayland")
        << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << bare << xcbFirst;
    // Either the socket name or the session type alone is enough to count as Wayland.
    QTest::newRow("Wayland socket without a session type")
        << none << none << QByteArray("wayland-1") << QByteArray(":1") << bare << xcbFirst;
    QTest::newRow("Wayland session type without a socket name")
        << none << QByteArray("wayland") << none << QByteArray(":0") << bare << xcbFirst;
    // Without DISPLAY there is no X server to prefer, so the result is empty.
    QTest::newRow("Wayland without Xwayland: Qt's own choice")
        << none << QByteArray("wayland") << QByteArray("wayland-0") << none << bare << none;

    QTest::newRow("user's QT_QPA_PLATFORM=wayland wins")
        << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << bare << none;
    QTest::newRow("user's QT_QPA_PLATFORM=xcb wins")
        << QByteArray("xcb") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << bare
        << none;
    // A variable that is set but empty counts like an unset one.
    QTest::newRow("an empty QT_QPA_PLATFORM is no choice")
        << QByteArray("") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << bare
        << xcbFirst;
    QTest::newRow("-platform wayland wins")
        << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << QByteArrayList{"zelkora", "-platform", "wayland"} << none;
    // The option may follow other options, use two dashes, and carry ":options" after the
    // platform's name.
    QTest::newRow("--platform with options wins")
        << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << QByteArrayList{"zelkora", "-style", "fusion", "--platform", "wayland:nodecorations"} << none;
    // A trailing -platform with no value after it is ignored, so the Wayland rule applies.
    QTest::newRow("-platform without its value is no choice")
        << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << QByteArrayList{"zelkora", "-platform"} << xcbFirst;
    // The whole argument must match, so an option that only starts with "-platform" does not
    // count.
    QTest::newRow("-platformtheme is another option")
        << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << QByteArrayList{"zelkora", "-platformtheme", "gtk3"} << xcbFirst;

    // Outside Wayland the result is always empty, whatever the options and DISPLAY say.
    QTest::newRow("X11 session") << none << QByteArray("x11") << none << QByteArray(":0") << bare << none;
    QTest::newRow("X server without a session type (xvfb-run, ssh -X)")
        << none << none << none << QByteArray(":99") << bare << none;
    QTest::newRow("text console") << none << QByteArray("tty") << none << none << bare << none;
    QTest::newRow("X11 session with -platform offscreen")
        << none << QByteArray("x11") << none << QByteArray(":0")
        << QByteArrayList{"zelkora", "-platform", "offscreen"} << none;
}

void DisplayPlatformTest::choice() {
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, expected);

    // The fields are in the order qpaPlatform, sessionType, waylandDisplay, display, the same as
    // the data columns.
    const DisplayEnvironment environment{qpaPlatform, sessionType, waylandDisplay, display};
    QCOMPARE(chooseDisplayPlatform(environment, arguments), expected);
}

// main()'s own argc and argv reach the same choice; the program's name is never an option.
void DisplayPlatformTest::mainArguments() {
    // An empty QT_QPA_PLATFORM with both a Wayland socket and an X display would give
    // "xcb;wayland" when nothing overrides it.
    const DisplayEnvironment wayland{{}, "wayland", "wayland-0", ":0"};
    const char* named[] = {"zelkora", "-platform", "wayland", nullptr};
    QCOMPARE(chooseDisplayPlatform(wayland, 3, named), QByteArray());
    const char* bare[] = {"zelkora", nullptr};
    QCOMPARE(chooseDisplayPlatform(wayland, 1, bare), QByteArray("xcb;wayland"));
    // argv[0] is "-platform" here but is read as the program's name. Only "wayland" is left, with
    // no option before it, so the Wayland rule still applies.
    const char* onlyName[] = {"-platform", "wayland", nullptr};
    QCOMPARE(chooseDisplayPlatform(wayland, 2, onlyName), QByteArray("xcb;wayland"));
}

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "tst_display_platform.moc"
