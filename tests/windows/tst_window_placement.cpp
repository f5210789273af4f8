#include "core/PageTable.h"
#include "windows/common/WindowPlacement.h"
#include "windows/editor/EditorWindow.h"
#include "windows/help/HelpWindow.h"
#include "windows/notices/AboutBox.h"
#include "windows/notices/OpeningWindow.h"
#include "windows/notices/WaitNotice.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zelk;

namespace {

// The screen the windows open on: a 1366 × 768 laptop screen, run at scale 1.5.
constexpr int ScreenWidth = 1366;
constexpr int ScreenHeight = 768;
constexpr double Scale = 1.5;

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Where windows stand: centred on an owner whose frame may still be settling, and whole in the
// screen's work area, their title bar above all, on a small screen at a large scale.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settledFrame_data();
    void settledFrame();
    void frameInWorkArea_data();
    void frameInWorkArea();
    void windowsStayOnTheScreen_data();
    void windowsStayOnTheScreen();

private:
    PageTable m_table;
};

void WindowPlacementTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().size(), QSize(qRound(ScreenWidth / Scale), qRound(ScreenHeight / Scale)));
}

void WindowPlacementTest::settledFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");

    // The owner's window itself, as Qt holds it; a window manager adds a 20 px title bar, 1 px
    // sides and a 5 px bottom edge.
    const QRect window(251, 248, 777, 527);
    const QRect framed(250, 228, 779, 552);

    QTest::newRow("framed") << framed << framed;
    QTest::newRow("no window manager") << window << window;
    QTest::newRow("frame not yet told: smaller than the window") << QRect(251, 248, 700, 500) << window;
    QTest::newRow("frame size told, decorations still all right and below")
        << QRect(251, 248, 779, 552) << window;
    QTest::newRow("frame beside the window") << QRect(0, 0, 779, 552) << window;
}

void WindowPlacementTest::settledFrame() {
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(zelk::settledFrame(frame, QRect(251, 248, 777, 527)), expected);
}

void WindowPlacementTest::frameInWorkArea_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 911, 512);
    // A panel along the top edge.
    const QRect belowPanel(0, 32, 911, 480);

    QTest::newRow("inside stays") << QRect(60, 40, 779, 400) << screen << QRect(60, 40, 779, 400);
    QTest::newRow("title bar above the top") << QRect(60, -14, 779, 400) << screen << QRect(60, 0, 779, 400);
    QTest::newRow("title bar under a panel")
        << QRect(60, 10, 779, 400) << belowPanel << QRect(60, 32, 779, 400);
    QTest::newRow("past the bottom right")
        << QRect(300, 300, 779, 400) << screen << QRect(132, 112, 779, 400);
    QTest::newRow("taller than the screen: title bar in")
        << QRect(60, -30, 779, 560) << screen << QRect(60, 0, 779, 560);
    QTest::newRow("wider and taller under a panel: top left corner in")
        << QRect(-50, -30, 1000, 560) << belowPanel << QRect(0, 32, 1000, 560);
}

void WindowPlacementTest::frameInWorkArea() {
    QFETCH(QRect, frame);
    QFETCH(QRect, workArea);
    QFETCH(QRect, expected);
    QCOMPARE(zelk::frameInWorkArea(frame, workArea), expected);
}

void WindowPlacementTest::windowsStayOnTheScreen_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"main", "one-card", "editor", "about", "help", "splash", "wait notice"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void WindowPlacementTest::windowsStayOnTheScreen() {
    QFETCH(QString, kind);
    // The main window is the owner and opener of the others, as in the program.
    auto main = std::make_unique<MainWindow>(m_table);
    std::unique_ptr<QWidget> window;
    if (kind == QLatin1String("main")) {
        window = std::move(main);
    } else {
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        if (kind == QLatin1String("one-card"))
            window = std::make_unique<OneCardWindow>(m_table, main.get());
        else if (kind == QLatin1String("editor"))
            window = std::make_unique<EditorWindow>(main.get());
        else if (kind == QLatin1String("about"))
            window = std::make_unique<AboutBox>(main.get());
        else if (kind == QLatin1String("help"))
            window = std::make_unique<HelpWindow>();
        else if (kind == QLatin1String("splash"))
            window = std::make_unique<OpeningWindow>();
        else
            window = std::make_unique<WaitNotice>(WaitNotice::Kind::MainWindow, main.get());
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The whole frame, title bar first, in the work area, once the frame is known.
    const QRect workArea = window->screen()->availableGeometry();
    QTRY_VERIFY2(
        workArea.contains(window->frameGeometry()),
        qPrintable(describe(window->frameGeometry()) + QStringLiteral(" outside ") + describe(workArea)));
    QVERIFY(window->frameGeometry().top() <= window->geometry().top());
    window.reset();
    main.reset();
}

int main(int argc, char** argv) {
    // Offscreen, on a screen of the size above, at the scale above.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "laptop", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(ScreenWidth)
                   .arg(ScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(Scale));
    QApplication app(argc, argv);
    WindowPlacementTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
