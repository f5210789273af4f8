#include "windows/common/WindowPlacement.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace zelk {

namespace {

// How long a window's frame is watched once the desktop has mapped it, and how often: a window
// manager frames a window before it maps it, and Qt tells no event when it has. A busy desktop may
// map a window seconds after the program shows it, so the watch begins at the mapping.
constexpr int FramingTime = 2000;
constexpr int FramingCheck = 50;
// How long a shown window may wait for the desktop to map it before the watch is given up.
constexpr int MappingTime = 30000;
// How long Qt is given to learn a window's frame before the frame seen earlier stands in for it.
constexpr int FramingGuess = 500;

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
    // One pixel to spare: at a fractional scale the desktop's frame may come out a pixel larger
    // than Qt's figure for it.
    const QSize room = workArea.size() - decorations - QSize(1, 1);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
}

// The desktop's frame round a window, as seen on the program's windows so far; none where no
// window manager draws frames.
QMargins& seenFrameMargins() {
    static QMargins margins;
    return margins;
}

// Brings a window's frame into the work area once the desktop has framed it: a window placed
// before its title bar was known may otherwise stand with the title bar above the screen. The frame
// is read from the window system each time, as the widget's own figure for it changes only when
// the window moves or is resized, and a desktop may frame a window where the program put it. Qt
// does not always learn the frame of a window that opens as another closes; the frame seen on an
// earlier window then stands in for it. The watch ends once the window is seen standing in the
// work area, so that a move the desktop has not made yet is asked for again.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(name());
        m_shown.start();
        auto* check = new QTimer(this);
        connect(check, &QTimer::timeout, this, [this] {
            if (!m_window || placed() || watchedLongEnough())
                deleteLater();
        });
        check->start(FramingCheck);
    }

    static QString name() { return QStringLiteral("zelkFrameKeeper"); }

private:
    bool mapped() const {
        const QWindow* handle = m_window->windowHandle();
        return m_window->isVisible() && handle && handle->isExposed();
    }

    bool watchedLongEnough() const {
        if (m_mapped.isValid())
            return m_mapped.elapsed() >= FramingTime;
        return m_shown.elapsed() >= MappingTime;
    }

    // True once the window stands framed in the work area.
    bool placed() {
        if (!mapped() || m_window->isMaximized() || m_window->isFullScreen())
            return false;
        if (!m_mapped.isValid())
            m_mapped.start();
        const QRect workArea = workAreaOf(m_window);
        if (!workArea.isValid())
            return false;
        const QMargins margins = frameMargins();
        if (margins.isNull())
            return false;
        const QRect inner = m_window->geometry();
        const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
        shrinkToWorkArea(m_window, decorations, workArea);
        const QRect framed(inner.topLeft() - QPoint(margins.left(), margins.top()),
                           m_window->size() + decorations);
        const QRect inside = frameInWorkArea(framed, workArea);
        if (inside == framed)
            return true;
        // The window itself is placed, not its frame: that holds whether or not Qt knows the frame.
        m_window->move(m_window->pos() + inside.topLeft() - framed.topLeft());
        return false;
    }

    // The desktop's frame round the window, none while it is not known.
    QMargins frameMargins() {
        const QWindow* handle = m_window->windowHandle();
        const QRect inner = m_window->geometry();
        const QRect frame = settledFrame(handle ? handle->frameGeometry() : m_window->frameGeometry(), inner);
        if (frame != inner) {
            const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                                   frame.right() - inner.right(), frame.bottom() - inner.bottom());
            // The widest frame seen: a dialog's frame may be thinner than a sizable window's.
            QMargins& seen = seenFrameMargins();
            seen =
                QMargins(std::max(seen.left(), margins.left()), std::max(seen.top(), margins.top()),
                         std::max(seen.right(), margins.right()), std::max(seen.bottom(), margins.bottom()));
            return margins;
        }
        if (m_mapped.elapsed() >= FramingGuess)
            return seenFrameMargins();
        return QMargins();
    }

    QPointer<QWidget> m_window;
    QElapsedTimer m_shown;  // since the program showed the window
    QElapsedTimer m_mapped; // since the desktop mapped it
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
    if (frameExtra.isNull() && framed) {
        const QMargins seen = seenFrameMargins();
        frameExtra = QSize(seen.left() + seen.right(), seen.top() + seen.bottom());
    }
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
