#include "windows/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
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
// before its title bar was known may otherwise stand with the title bar above the screen. Qt does
// not always learn the frame of a window that opens as another closes; the frame seen on an
// earlier window then stands in for it.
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
        if (!workArea.isValid())
            return false;
        QMargins margins;
        if (frame != inner) {
            margins = QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                               frame.right() - inner.right(), frame.bottom() - inner.bottom());
            // The widest frame seen: a dialog's frame may be thinner than a sizable window's.
            QMargins& seen = seenFrameMargins();
            seen =
                QMargins(std::max(seen.left(), margins.left()), std::max(seen.top(), margins.top()),
                         std::max(seen.right(), margins.right()), std::max(seen.bottom(), margins.bottom()));
        } else if (m_waited >= FramingGuess && !seenFrameMargins().isNull()) {
            margins = seenFrameMargins();
        } else {
            return false;
        }
        const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
        shrinkToWorkArea(m_window, decorations, workArea);
        const QRect framed(inner.topLeft() - QPoint(margins.left(), margins.top()),
                           m_window->size() + decorations);
        const QRect placed = frameInWorkArea(framed, workArea);
        // The window itself is placed, not its frame: that holds whether or not Qt knows the frame.
        if (placed.topLeft() != framed.topLeft())
            m_window->move(m_window->pos() + placed.topLeft() - framed.topLeft());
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
