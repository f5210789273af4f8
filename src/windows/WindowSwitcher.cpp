#include "windows/WindowSwitcher.h"

#include "windows/AboutBox.h"
#include "windows/EditorWindow.h"
#include "windows/HelpLauncher.h"
#include "windows/MainWindow.h"
#include "windows/OneCardWindow.h"
#include "windows/OpeningWindow.h"
#include "windows/WaitNotice.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace zelk {

WindowSwitcher::WindowSwitcher(StudyTables& tables, QObject* parent) : QObject(parent), m_tables(tables) {}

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

void WindowSwitcher::start() {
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
    if (m_opening)
        m_opening->close();
    openMain();
}

MainWindow* WindowSwitcher::buildMain() {
    auto* main = new MainWindow(m_tables.mainWindow);
    connect(main, &MainWindow::oneCardRequested, this, &WindowSwitcher::oneCardRequested);
    connect(main, &MainWindow::editorRequested, this, &WindowSwitcher::editorRequested);
    connect(main, &MainWindow::aboutRequested, this, &WindowSwitcher::aboutRequested);
    connect(main, &MainWindow::helpRequested, this, &WindowSwitcher::helpRequested);
    connect(main, &MainWindow::exitConfirmed, this, [this] {
        m_ended = true;
        emit programEnded(0);
    });
    watch(main);
    return main;
}

void WindowSwitcher::openMain() {
    m_main = m_prepared ? m_prepared.data() : buildMain();
    m_prepared = nullptr;
    // The main window's opening closes the splash when it is still there.
    if (m_opening)
        m_opening->close();
    m_main->show();
}

void WindowSwitcher::oneCardRequested() {
    m_oneCard = new OneCardWindow(m_tables.oneCardWindow, m_main);
    connect(m_oneCard, &OneCardWindow::returnRequested, this, &WindowSwitcher::oneCardReturned);
    watch(m_oneCard);
    m_oneCard->show();
    m_main->close();
}

void WindowSwitcher::oneCardReturned() {
    OneCardWindow* leaving = m_oneCard;
    openMain();
    if (leaving)
        leaving->close();
}

void WindowSwitcher::editorRequested() {
    if (m_editor)
        return;
    openEditor();
}

void WindowSwitcher::openEditor() {
    if (!m_main)
        return;
    m_editor = new EditorWindow(m_main);
    connect(m_editor, &EditorWindow::returnRequested, this, &WindowSwitcher::editorReturned);
    connect(m_editor, &EditorWindow::reopenRequested, this, &WindowSwitcher::editorReopenRequested);
    watch(m_editor);
    m_editor->show();
}

void WindowSwitcher::editorReturned() {
    if (m_editor)
        m_editor->close();
    if (m_main)
        m_main->close();
    openWaitNotice(static_cast<int>(WaitNotice::Kind::MainWindow));
}

void WindowSwitcher::editorReopenRequested() {
    if (m_editor)
        m_editor->close();
    openWaitNotice(static_cast<int>(WaitNotice::Kind::Editor));
}

void WindowSwitcher::openWaitNotice(int kind) {
    const auto noticeKind = static_cast<WaitNotice::Kind>(kind);
    m_notice = new WaitNotice(noticeKind, noticeKind == WaitNotice::Kind::Editor ? m_main.data() : nullptr);
    connect(m_notice, &WaitNotice::timedOut, this, &WindowSwitcher::waitNoticeTimedOut);
    watch(m_notice);
    m_notice->show();
}

void WindowSwitcher::waitNoticeTimedOut() {
    WaitNotice* notice = m_notice;
    if (!notice)
        return;
    const WaitNotice::Kind kind = notice->kind();
    notice->close();
    if (kind == WaitNotice::Kind::MainWindow)
        openMain();
    else
        openEditor();
}

void WindowSwitcher::aboutRequested() {
    if (!m_main || m_about)
        return;
    m_about = new AboutBox(m_main);
    watch(m_about);
    m_about->show();
}

void WindowSwitcher::helpRequested() {
    if (m_main)
        HelpLauncher::open(m_main, m_main->helpFileName());
}

void WindowSwitcher::watch(QWidget* window) {
    window->installEventFilter(this);
}

bool WindowSwitcher::eventFilter(QObject* watched, QEvent* event) {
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
    m_ended = true;
    emit programEnded(0);
}

} // namespace zelk
