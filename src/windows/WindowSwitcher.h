#pragma once

#include "windows/files/StartRequest.h"
#include "windows/study/StudyTables.h"

#include <QObject>
#include <QPointer>

namespace zelk {

class AboutBox;
class EditorWindow;
class MainWindow;
class OneCardWindow;
class OpeningWindow;
class WaitNotice;
enum class WaitNoticeKind;

// Which window opens and closes which: one method per trigger, its actions in their order,
// all within the event that triggers them. The program ends when an event has been handled and
// none of the program's windows is open any more; closing one window and opening the next in
// the same event therefore never ends it.
//
//   trigger                                   actions
//   program start                             open opening
//   opening's timer (400 ms)                  close opening; open zelkmain
//   zelkmain opens                            close opening if still open
//   the first zelkmain is on the screen       open the start file in it (zelkora FILE)
//   "1 Card", "１カードモード(&O)"            open zelk1; close zelkmain
//   zelk1 "戻る(&X)"                          open zelkmain; close zelk1
//   "ﾃﾞｰﾀ編集" (button, menu, toolbar 2)      open hensyuu, modal over zelkmain
//   hensyuu "戻る(&X)" or Esc                 close hensyuu; close zelkmain; open matsu
//   matsu's timer (200 ms)                    close matsu; open zelkmain
//   hensyuu save or delete succeeded          close hensyuu; open matsu1
//   matsu1's timer (200 ms)                   close matsu1; open hensyuu, modal over zelkmain
//   hensyuu close box                         close hensyuu (zelkmain stays as it was)
//   "ﾊﾞｰｼﾞｮﾝ情報(&A)"                         open copy, modal over zelkmain
//   copy "OK", Esc, close box                 close copy
//   exit confirmed with Yes                   end the program at once
//   zelkmain close box                        close zelkmain (no window left: the program ends)
//
// Every switch acts on the window that asked, and only while that window is the one the learner
// works in: a main window with an editor, the about box or a wait notice over it asks for
// nothing, and neither does a window that a switch has already closed. The splash, the wait
// notices and the one-card window have no close box; only the switcher closes them, and a close
// request from the desktop (Alt+F4, a task bar's "close") leaves them open.
//
// The keyboard follows the windows without help from a window manager (a kiosk, a bare X
// session): a window that opens gets it, a modal one first, and when a window closes it goes back
// to the window the learner works in. Under a window manager the same requests agree with what
// the manager does anyway.
class WindowSwitcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowSwitcher)
public:
    explicit WindowSwitcher(StudyTables& tables, QObject* parent = nullptr);
    // Deletes the windows it opened that are still there, and with them what they started.
    ~WindowSwitcher() override;

    // Opens the splash. Every window's lists start at the request's folder (the current folder
    // when it names none); its file, when it names one, is opened in the first main window once
    // that shows, as if the learner had clicked it in the file list.
    void start(const StartRequest& request = {});

    OpeningWindow* opening() const;
    MainWindow* mainWindow() const;
    OneCardWindow* oneCardWindow() const;
    EditorWindow* editor() const;
    WaitNotice* waitNotice() const;
    AboutBox* aboutBox() const;
    // The window that gets the keyboard when a window over it closes.
    QWidget* workingWindow() const;

signals:
    void programEnded(int status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openingTimedOut();
    void oneCardRequested(MainWindow* main);
    void oneCardReturned(OneCardWindow* oneCard);
    void editorRequested(MainWindow* main);
    void editorReturned(EditorWindow* editor);
    void editorReopenRequested(EditorWindow* editor);
    void waitNoticeTimedOut(WaitNotice* notice);
    void aboutRequested(MainWindow* main);
    void helpRequested(MainWindow* main);

    // Whether the main window that asks is the one on the screen with nothing over it.
    bool mainIsFree(const MainWindow* main) const;
    void prepareMain();
    MainWindow* buildMain();
    void openMain();
    void openEditor();
    void openWaitNotice(WaitNoticeKind kind);
    // Closes a window as a switch does; the windows without a close box refuse any other close.
    void closeWindow(QWidget* window);
    bool refusesCloseRequests(const QObject* window) const;
    void watch(QWidget* window);
    void scheduleEndCheck();
    void endIfNoWindowLeft();
    // Ends what the program started (prints on their way) and then the program.
    void endProgram();

    class FocusFollower;

    StudyTables& m_tables;
    FocusFollower* m_focus = nullptr;
    QPointer<OpeningWindow> m_opening;
    QPointer<MainWindow> m_main;
    QPointer<MainWindow> m_prepared; // the first main window, built while the splash shows
    QPointer<OneCardWindow> m_oneCard;
    QPointer<EditorWindow> m_editor;
    QPointer<WaitNotice> m_notice;
    QPointer<AboutBox> m_about;
    QObject* m_closing = nullptr; // the window the switcher is closing now
    FileName m_startFile;         // the file the first main window opens
    bool m_endCheckQueued = false;
    bool m_mainQueued = false;
    bool m_ended = false;
};

} // namespace zelk
