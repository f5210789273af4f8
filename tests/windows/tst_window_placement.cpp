#include "windows/common/WindowPlacement.h"

#include <QTest>

using namespace zelk;

// Which rectangle a window is centred on while its owner's frame may still be settling.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void settledFrame_data();
    void settledFrame();
};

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

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
