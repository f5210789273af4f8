#include "windows/WindowSwitcher.h"

#include "windows/editor/EditorWindow.h"
#include "windows/files/DataLists.h"
#include "windows/help/HelpLauncher.h"
#include "windows/notices/AboutBox.h"
#include "windows/notices/OpeningWindow.h"
#include "windows/notices/WaitNotice.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/SheetPrinting.h"
#include "windows/study/StudyCards.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

namespace zelk {

namespace {

bool isOpen(const QWidget* window) {
    return window && window->isVisible();
}

} // namespace

// Watches every top-level window of the program (message boxes and the print dialog included)
// and, once the event that showed or hid one is handled, activates the window that should have
// the keyboard.
class WindowSwitcher::FocusFollower : public QObject {
public:
    explicit FocusFollower(WindowSwitcher& switcher) : QObject(&switcher), m_switcher(switcher) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        switch (window->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            break;
        }
        if (event->type() == QEvent::Show) {
            m_shown = window;
            // Its first focus is drawn at once, not only after the first Tab.
            window->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        if (!m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, &FocusFollower::activateFront);
        }
        return false;
    }

private:
    void activateFront() {
        m_queued = false;
        QWidget* shown = std::exchange(m_shown, nullptr);
        if (m_switcher.m_ended)
            return;
        QWidget* front = QApplication::activeModalWidget();
        if (!front && isOpen(shown))
            front = shown;
        if (!front)
            front = m_switcher.workingWindow();
        if (isOpen(front) && QApplication::activeWindow() != front)
            front->activateWindow();
    }

    WindowSwitcher& m_switcher;
    QPointer<QWidget> m_shown;
    bool m_queued = false;
};

WindowSwitcher::WindowSwitcher(StudyTables& tables, QObject* parent) : QObject(parent), m_tables(tables) {}

WindowSwitcher::~WindowSwitcher() {
    // A window closed in the last event still waits for its deletion, and 終了 closes none:
    // they go now, owned windows first, and what they started (panel 2's lpstat) ends with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QPointer<QWidget>> windows{m_about.data(),   m_editor.data(), m_notice.data(),
                                           m_oneCard.data(), m_main.data(),   m_prepared.data(),
                                           m_opening.data()};
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

OpeningWindow* WindowSwitcher::opening() const {
    return m_opening;
}
MainWindow* WindowSwitcher::mainWindow() const {
    return m_main;
}
OneCardWindow* WindowSwitcher::oneCardWindow() const {
    return m_oneCard;
}
EditorWindow* WindowSwitcher::editor() const {
    return m_editor;
}
WaitNotice* WindowSwitcher::waitNotice() const {
    return m_notice;
}
AboutBox* WindowSwitcher::aboutBox() const {
    return m_about;
}

QWidget* WindowSwitcher::workingWindow() const {
    for (QWidget* window : {static_cast<QWidget*>(m_editor.data()), static_cast<QWidget*>(m_about.data()),
                            static_cast<QWidget*>(m_main.data()), static_cast<QWidget*>(m_oneCard.data())}) {
        if (isOpen(window))
            return window;
    }
    return nullptr;
}

void WindowSwitcher::start(const StartRequest& request) {
    DataLists::setStartFolder(request.folder);
    m_startFile = request.file;
    if (!m_focus)
        m_focus = new FocusFollower(*this);
    m_opening = new OpeningWindow;
    connect(m_opening, &OpeningWindow::timedOut, this, &WindowSwitcher::openingTimedOut);
    watch(m_opening);
    m_opening->show();
}

void WindowSwitcher::prepareMain() {
    // Built while the splash waits, hidden; the splash's tick only shows it. Nothing of it is on
    // the screen before then, and it holds the placeholders and lists of a fresh opening.
    if (m_opening && !m_main && !m_prepared)
        m_prepared = buildMain();
}

void WindowSwitcher::openingTimedOut() {
    closeWindow(m_opening);
    openMain();
}

MainWindow* WindowSwitcher::buildMain() {
    auto* main = new MainWindow(m_tables.mainWindow);
    connect(main, &MainWindow::oneCardRequested, this, [this, main] { oneCardRequested(main); });
    connect(main, &MainWindow::editorRequested, this, [this, main] { editorRequested(main); });
    connect(main, &MainWindow::aboutRequested, this, [this, main] { aboutRequested(main); });
    connect(main, &MainWindow::helpRequested, this, [this, main] { helpRequested(main); });
    connect(main, &MainWindow::exitConfirmed, this, &WindowSwitcher::endProgram);
    watch(main);
    return main;
}

void WindowSwitcher::openMain() {
    m_main = m_prepared ? m_prepared.data() : buildMain();
    m_prepared = nullptr;
    // The main window's opening closes the splash when it is still there.
    closeWindow(m_opening);
    m_main->show();
    if (!m_startFile.isEmpty()) {
        // Once the window is on the screen, so that a message about the file stands over it.
        QTimer::singleShot(0, m_main, [main = m_main.data(), file = std::exchange(m_startFile, {})] {
            main->study().openFile(file);
        });
    }
}

bool WindowSwitcher::mainIsFree(const MainWindow* main) const {
    return main == m_main && isOpen(main) && !isOpen(m_editor) && !isOpen(m_about) && !isOpen(m_notice);
}

void WindowSwitcher::oneCardRequested(MainWindow* main) {
    if (!mainIsFree(main))
        return;
    auto* oneCard = new OneCardWindow(m_tables.oneCardWindow, main);
    m_oneCard = oneCard;
    connect(oneCard, &OneCardWindow::returnRequested, this, [this, oneCard] { oneCardReturned(oneCard); });
    watch(oneCard);
    oneCard->show();
    closeWindow(main);
}

void WindowSwitcher::oneCardReturned(OneCardWindow* oneCard) {
    if (oneCard != m_oneCard || !isOpen(oneCard))
        return;
    openMain();
    closeWindow(oneCard);
}

void WindowSwitcher::editorRequested(MainWindow* main) {
    if (mainIsFree(main))
        openEditor();
}

void WindowSwitcher::openEditor() {
    // matsu1's main window may have been closed while the notice waited.
    if (!isOpen(m_main))
        return;
    auto* editor = new EditorWindow(m_main);
    m_editor = editor;
    connect(editor, &EditorWindow::returnRequested, this, [this, editor] { editorReturned(editor); });
    connect(editor, &EditorWindow::reopenRequested, this, [this, editor] { editorReopenRequested(editor); });
    watch(editor);
    editor->show();
}

void WindowSwitcher::editorReturned(EditorWindow* editor) {
    if (editor != m_editor || !isOpen(editor))
        return;
    QWidget* owner = editor->parentWidget();
    closeWindow(editor);
    closeWindow(owner);
    openWaitNotice(WaitNotice::Kind::MainWindow);
}

void WindowSwitcher::editorReopenRequested(EditorWindow* editor) {
    if (editor != m_editor || !isOpen(editor))
        return;
    closeWindow(editor);
    openWaitNotice(WaitNotice::Kind::Editor);
}

void WindowSwitcher::openWaitNotice(WaitNoticeKind kind) {
    auto* notice = new WaitNotice(kind, kind == WaitNotice::Kind::Editor ? m_main.data() : nullptr);
    m_notice = notice;
    connect(notice, &WaitNotice::timedOut, this, [this, notice] { waitNoticeTimedOut(notice); });
    watch(notice);
    notice->show();
}

void WindowSwitcher::waitNoticeTimedOut(WaitNotice* notice) {
    if (notice != m_notice || !isOpen(notice))
        return;
    const WaitNotice::Kind kind = notice->kind();
    closeWindow(notice);
    if (kind == WaitNotice::Kind::MainWindow)
        openMain();
    else
        openEditor();
}

void WindowSwitcher::aboutRequested(MainWindow* main) {
    if (!mainIsFree(main))
        return;
    m_about = new AboutBox(main);
    watch(m_about);
    m_about->show();
}

void WindowSwitcher::helpRequested(MainWindow* main) {
    if (mainIsFree(main))
        HelpLauncher::open(main, main->helpFileName());
}

void WindowSwitcher::closeWindow(QWidget* window) {
    if (!window)
        return;
    QObject* outer = std::exchange(m_closing, window);
    window->close();
    m_closing = outer;
}

bool WindowSwitcher::refusesCloseRequests(const QObject* window) const {
    return qobject_cast<const OpeningWindow*>(window) || qobject_cast<const WaitNotice*>(window) ||
           qobject_cast<const OneCardWindow*>(window);
}

void WindowSwitcher::watch(QWidget* window) {
    window->installEventFilter(this);
}

bool WindowSwitcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched != m_closing && refusesCloseRequests(watched)) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Hide)
        scheduleEndCheck();
    // Once the splash paints, it is on the screen: the main window can be built behind it
    // without holding the splash back.
    if (event->type() == QEvent::Paint && watched == m_opening && !m_mainQueued) {
        m_mainQueued = true;
        QTimer::singleShot(0, this, &WindowSwitcher::prepareMain);
    }
    return QObject::eventFilter(watched, event);
}

void WindowSwitcher::scheduleEndCheck() {
    if (m_endCheckQueued)
        return;
    m_endCheckQueued = true;
    QTimer::singleShot(0, this, &WindowSwitcher::endIfNoWindowLeft);
}

void WindowSwitcher::endIfNoWindowLeft() {
    m_endCheckQueued = false;
    if (m_ended)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property("zelkWindow").toBool() && widget->isVisible())
            return;
    }
    endProgram();
}

void WindowSwitcher::endProgram() {
    if (m_ended)
        return;
    m_ended = true;
    // A job on its way to the print server is cut off, and the learner told: nothing the
    // program started outlives it.
    SheetPrint::endAll(workingWindow());
    emit programEnded(0);
}

} // namespace zelk
