#include "windows/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace zelk {

namespace {

// How long after a window first shows its frame is still watched, and how often: a window manager
// frames a window within moments of its mapping, and Qt tells no event when it has.
constexpr int FramingTime = 2000;
constexpr int FramingCheck = 50;

QRect workAreaOf(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool userResizable(const QWidget* window) {
    return window->minimumSize() != window->maximumSize();
}

// A window the user may resize, shrunk so that its frame fits the work area; its controls keep
// their places, as when the user makes it smaller.
void shrinkToWorkArea(QWidget* window, const QSize& decorations, const QRect& workArea) {
    if (!userResizable(window) || !workArea.isValid())
        return;
    const QSize room = workArea.size() - decorations;
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
}

// Brings a window's frame into the work area once the desktop has framed it: a window placed
// before its title bar was known may otherwise stand with the title bar above the screen.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(name());
        auto* check = new QTimer(this);
        connect(check, &QTimer::timeout, this, [this] {
            m_waited += FramingCheck;
            if (!m_window || fit() || m_waited >= FramingTime)
                deleteLater();
        });
        check->start(FramingCheck);
    }

    static QString name() { return QStringLiteral("zelkFrameKeeper"); }

private:
    // True once the window stands framed in the work area.
    bool fit() {
        if (!m_window->isVisible() || m_window->isMaximized() || m_window->isFullScreen())
            return false;
        const QRect workArea = workAreaOf(m_window);
        const QRect inner = m_window->geometry();
        const QRect frame = settledFrame(m_window->frameGeometry(), inner);
        if (!workArea.isValid() || frame == inner)
            return false;
        const QSize decorations = frame.size() - inner.size();
        shrinkToWorkArea(m_window, decorations, workArea);
        const QRect placed =
            frameInWorkArea(QRect(frame.topLeft(), m_window->size() + decorations), workArea);
        if (placed.topLeft() != frame.topLeft())
            m_window->move(placed.topLeft());
        return true;
    }

    QPointer<QWidget> m_window;
    int m_waited = 0;
};

void watchFrame(QWidget* window) {
    if (!window->findChild<QObject*>(FrameKeeper::name(), Qt::FindDirectChildrenOnly))
        new FrameKeeper(window);
}

} // namespace

QRect settledFrame(const QRect& frame, const QRect& window) {
    if (!frame.contains(window))
        return window;
    // Decorations that all lie right of and below the window: the frame's size is known but not
    // yet where the window sits in it.
    const bool placedInside = frame.topLeft() != window.topLeft() || frame.size() == window.size();
    return placedInside ? frame : window;
}

QRect frameInWorkArea(QRect frame, const QRect& workArea) {
    if (!workArea.isValid())
        return frame;
    frame.moveRight(std::min(frame.right(), workArea.right()));
    frame.moveBottom(std::min(frame.bottom(), workArea.bottom()));
    frame.moveLeft(std::max(frame.left(), workArea.left()));
    frame.moveTop(std::max(frame.top(), workArea.top()));
    return frame;
}

void centerWindow(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    const QRect area =
        owner ? settledFrame(owner->window()->frameGeometry(), owner->window()->geometry()) : desk;
    if (!area.isValid())
        return;

    QSize frameExtra = (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
    const bool framed = !(window->windowFlags() & Qt::FramelessWindowHint);
    if (frameExtra.isNull() && framed && owner)
        frameExtra = owner->window()->frameGeometry().size() - owner->window()->geometry().size();
    shrinkToWorkArea(window, frameExtra, desk);

    QRect frame(QPoint(), window->size() + frameExtra);
    frame.moveCenter(area.center());
    // A window centred on a small or half-hidden owner still opens whole on the screen, its top
    // left corner first where it cannot all fit.
    window->move(frameInWorkArea(frame, desk).topLeft());
    if (framed)
        watchFrame(window);
}

void keepInWorkArea(QWidget* window) {
    shrinkToWorkArea(window, QSize(), workAreaOf(window));
    watchFrame(window);
}

} // namespace zelk
