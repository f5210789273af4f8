#include "support/SwitchingSupport.h"
#include "support/TestSupport.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/Fonts.h"
#include "windows/editor/EditorWindow.h"
#include "windows/help/HelpLauncher.h"
#include "windows/help/HelpWindow.h"
#include "windows/notices/AboutBox.h"
#include "windows/notices/OpeningWindow.h"
#include "windows/notices/WaitNotice.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/PrintDialog.h"
#include "windows/study/StudyCards.h"
#include "windows/study/StudyTables.h"
#include "windows/widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <memory>

using namespace zelk;
using namespace zelk::test;

namespace {

// Centres within a pixel: halving an odd size rounds one way or the other.
bool centredOn(const QRect& inner, const QRect& outer) {
    const QPoint offset = inner.center() - outer.center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

QColor pixelAt(QWidget* window, int x, int y) {
    return window->grab().toImage().pixelColor(x, y);
}

// A request made on the main window as the learner makes it, through the window system: a click
// on "1 Card" or on a toolbar button ("toolbar 2"), or keys ("Alt+E, E": Alt+E, then E in the
// menu that opened, if one did). A closed main window may be deleted while its input is handled;
// what is left of the request then goes nowhere.
void requestThroughWindow(const QPointer<QWidget>& main, const QString& request) {
    if (!main)
        return;
    if (request == QStringLiteral("1 Card")) {
        clickThroughWindow(main->findChild<QWidget*>(QStringLiteral("Command5")));
    } else if (request.startsWith(QStringLiteral("toolbar "))) {
        auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QAction* action = toolbar->findChild<QAction*>(QStringLiteral("Toolbar1_") + request.mid(8));
        QVERIFY2(action, qPrintable(request));
        clickThroughWindow(toolbar->widgetForAction(action));
    } else {
        const QStringList keys = request.split(QStringLiteral(", "));
        QVERIFY2(keys.first().startsWith(QStringLiteral("Alt+")), qPrintable(request));
        keyThroughWindow(main, keys.first().back().toLower().toLatin1(), Qt::AltModifier);
        if (keys.size() == 1)
            return;
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = main;
        if (target)
            keyThroughWindow(target, keys.last().back().toLower().toLatin1());
    }
}

// Ticks every wait notice on the screen until none is left (a few rounds at most).
void tickAllNotices() {
    for (int round = 0; round < 4; ++round) {
        bool ticked = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* notice = qobject_cast<WaitNotice*>(widget);
            if (notice && notice->isVisible()) {
                notice->tick();
                ticked = true;
            }
        }
        settle();
        if (!ticked)
            return;
    }
}

} // namespace

class SwitchingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startOpensTheSplashAlone();
    void splashShowsNameVersionAndLogo();
    void splashTickOpensTheMainWindowAlone_data();
    void splashTickOpensTheMainWindowAlone();
    void splashTicksOnlyOnce();

    void switching_data();
    void switching();

    void oneCardWindowOpensOnTheMainWindow();
    void waitNoticeShowsItsTextAndEdges_data();
    void waitNoticeShowsItsTextAndEdges();

    void requestWhileANoticeWaitsOpensNothing_data();
    void requestWhileANoticeWaitsOpensNothing();
    void windowThatHasLeftAsksAgain_data();
    void windowThatHasLeftAsksAgain();
    void closeRequestOnAWindowWithoutCloseBox_data();
    void closeRequestOnAWindowWithoutCloseBox();

    void mainWindowCloseBoxEndsTheProgram();
    void mainWindowClosedWhileMatsu1WaitsEndsTheProgram();
    void exitConfirmedEndsTheProgramAtOnce_data();
    void exitConfirmedEndsTheProgramAtOnce();

private:
    // Start-up up to the main window, as the splash's timer does it.
    MainWindow* startToMainWindow();
    void runStep(const QString& step);

    // Counts the print dialogs the main window asks for, cancelling each.
    void countPrintDialogs(MainWindow* main);
    // What the learner sees come of a request: the windows it opened and the print dialog and
    // messages it brought up.
    QStringList requestEffects() const;

    // The shuffle fails without a data file; its failure touches nothing outside this folder.
    QTemporaryDir m_folder;
    std::unique_ptr<StudyTables> m_tables;
    std::unique_ptr<WindowSwitcher> m_switcher;
    std::unique_ptr<QSignalSpy> m_ended;
    ScriptedMessages* m_messages = nullptr;
    int m_printDialogs = 0;
};

void SwitchingTest::initTestCase() {
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir::setCurrent(m_folder.path()));
}

void SwitchingTest::init() {
    m_printDialogs = 0;
    m_messages = &ScriptedMessages::install();
    m_tables = std::make_unique<StudyTables>();
    m_switcher = std::make_unique<WindowSwitcher>(*m_tables);
    m_ended = std::make_unique<QSignalSpy>(m_switcher.get(), &WindowSwitcher::programEnded);
}

void SwitchingTest::cleanup() {
    delete HelpLauncher::window();
    destroyProgramWindows();
    m_ended.reset();
    m_switcher.reset();
    m_tables.reset();
    setMessagePort(nullptr);
}

MainWindow* SwitchingTest::startToMainWindow() {
    m_switcher->start();
    m_switcher->opening()->tick();
    settle();
    return m_switcher->mainWindow();
}

void SwitchingTest::startOpensTheSplashAlone() {
    m_switcher->start();
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("opening")});
    OpeningWindow* splash = m_switcher->opening();
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash->size(), twipsSize(5535, 2535));
    QVERIFY(centredOn(splash->geometry(), QApplication::primaryScreen()->availableGeometry()));

    auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 400);

    // Events handled before the timer fires leave the splash alone on the screen.
    settle();
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("opening")});
    QCOMPARE(m_ended->count(), 0);
}

void SwitchingTest::splashShowsNameVersionAndLogo() {
    m_switcher->start();
    OpeningWindow* splash = m_switcher->opening();

    auto* product = splash->findChild<QLabel*>(QStringLiteral("lblProduct"));
    QVERIFY(product);
    QCOMPARE(product->text(), QStringLiteral("Zelkora"));
    QCOMPARE(product->palette().color(QPalette::WindowText), QColor(128, 128, 255));
    QCOMPARE(product->font().family(), gothicFontName());
    QCOMPARE(product->font().pointSizeF(), 21.75);
    QVERIFY(product->alignment().testFlag(Qt::AlignHCenter));

    auto* version = splash->findChild<QLabel*>(QStringLiteral("lblVersion"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Ver.1.31"));
    QCOMPARE(version->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    QCOMPARE(version->font().family(), romanFontName());
    QCOMPARE(version->font().pointSizeF(), 13.5);
    QCOMPARE(version->pos(), twipsPoint(3870, 1320));

    auto* notice = splash->findChild<QLabel*>(QStringLiteral("lblNotice"));
    QVERIFY(notice);
    QVERIFY(!notice->text().isEmpty());
    QVERIFY(!notice->text().contains(QLatin1Char('\n')));
    QVERIFY(notice->alignment().testFlag(Qt::AlignRight));
    // The one line fits its label.
    QVERIFY(notice->fontMetrics().horizontalAdvance(notice->text()) <= notice->width());

    auto* logo = splash->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(logo);
    QCOMPARE(logo->size(), twipsSize(735, 735));
    QVERIFY(!logo->pixmap().isNull());

    // Raised edges: white at the top left, light grey at the bottom right.
    QCOMPARE(pixelAt(splash, 0, splash->height() / 2), QColor(Qt::white));
    QCOMPARE(pixelAt(splash, 1, splash->height() / 2), QColor(Qt::white));
    QCOMPARE(pixelAt(splash, splash->width() - 1, splash->height() / 2), QColor(192, 192, 192));
    QCOMPARE(pixelAt(splash, splash->width() - 2, splash->height() / 2), QColor(192, 192, 192));
    QCOMPARE(pixelAt(splash, splash->width() / 2, splash->height() - 1), QColor(192, 192, 192));
}

void SwitchingTest::splashTickOpensTheMainWindowAlone_data() {
    QTest::addColumn<bool>("splashPainted");
    QTest::newRow("tick at once") << false;
    QTest::newRow("tick after the splash painted") << true;
}

// The main window may be built behind the splash; either way one main window shows at the
// tick, with its placeholders, and none before.
void SwitchingTest::splashTickOpensTheMainWindowAlone() {
    QFETCH(bool, splashPainted);
    m_switcher->start();
    QPointer<OpeningWindow> splash = m_switcher->opening();
    if (splashPainted) {
        splash->repaint();
        settle();
        QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("opening")});
        QVERIFY(!m_switcher->mainWindow());
    }
    splash->tick();
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("zelkmain")});
    settle();
    QVERIFY(splash.isNull());
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("zelkmain")});
    QCOMPARE(m_ended->count(), 0);

    MainWindow* main = m_switcher->mainWindow();
    QVERIFY(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Zelkora"));
    QVERIFY(centredOn(main->frameGeometry(), QApplication::primaryScreen()->availableGeometry()));
    QCOMPARE(main->findChild<QWidget*>(QStringLiteral("Text1"))->property("plainText").toString(),
             QStringLiteral("タイトル"));
    int mainWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        mainWindows += qobject_cast<MainWindow*>(widget) ? 1 : 0;
    QCOMPARE(mainWindows, 1);
}

void SwitchingTest::splashTicksOnlyOnce() {
    m_switcher->start();
    OpeningWindow* splash = m_switcher->opening();
    splash->tick();
    MainWindow* first = m_switcher->mainWindow();
    // A second tick before the splash is gone changes nothing.
    splash->tick();
    settle();
    QCOMPARE(m_switcher->mainWindow(), first);
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("zelkmain")});
}

void SwitchingTest::runStep(const QString& step) {
    MainWindow* main = m_switcher->mainWindow();
    if (step == QStringLiteral("1 Card")) {
        clickButton(main, QStringLiteral("Command5"));
    } else if (step.startsWith(QStringLiteral("menu "))) {
        QAction* action = main->findChild<QAction*>(step.mid(5));
        QVERIFY2(action, qPrintable(step));
        action->trigger();
    } else if (step.startsWith(QStringLiteral("toolbar "))) {
        auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QAction* action = toolbar->findChild<QAction*>(QStringLiteral("Toolbar1_") + step.mid(8));
        QVERIFY2(action, qPrintable(step));
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        QVERIFY2(button, qPrintable(step));
        button->click();
    } else if (step == QStringLiteral("side panel ﾃﾞｰﾀ編集")) {
        clickButton(main, QStringLiteral("Command3"));
    } else if (step == QStringLiteral("zelk1 戻る")) {
        clickButton(m_switcher->oneCardWindow(), QStringLiteral("Command1"));
    } else if (step == QStringLiteral("hensyuu returns")) {
        emit m_switcher->editor()->returnRequested();
    } else if (step == QStringLiteral("hensyuu saved")) {
        emit m_switcher->editor()->reopenRequested();
    } else if (step == QStringLiteral("hensyuu close box")) {
        m_switcher->editor()->close();
    } else if (step == QStringLiteral("notice timer")) {
        m_switcher->waitNotice()->tick();
    } else if (step == QStringLiteral("copy close box")) {
        m_switcher->aboutBox()->close();
    } else if (step == QStringLiteral("copy Esc")) {
        QTest::keyClick(m_switcher->aboutBox(), Qt::Key_Escape);
    } else if (step == QStringLiteral("exit No")) {
        m_messages->answers.push_back(AnswerNo);
        main->findChild<QAction*>(QStringLiteral("endme"))->trigger();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Each row starts from the main window alone, runs its steps, each as one event followed by
// whatever the event queue holds, and ends with the windows on the screen. A switch never ends
// the program.
void SwitchingTest::switching_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("windows");
    // 1: the main window of the start is still there; 0: a fresh one replaced it; -1: none.
    QTest::addColumn<int>("mainWindow");

    const QString main = QStringLiteral("zelkmain");
    const QString editor = QStringLiteral("hensyuu");
    const QString oneCard = QStringLiteral("1 Card");
    const QString openEditor = QStringLiteral("side panel ﾃﾞｰﾀ編集");

    QTest::newRow("zelkmain \"1 Card\"")
        << QStringList{oneCard} << QStringList{QStringLiteral("zelk1")} << -1;
    QTest::newRow("zelkmain １カードモード(&O)")
        << QStringList{QStringLiteral("menu cardme")} << QStringList{QStringLiteral("zelk1")} << -1;
    QTest::newRow("zelk1 戻る(&X)") << QStringList{oneCard, QStringLiteral("zelk1 戻る")} << QStringList{main}
                                    << 0;
    QTest::newRow("zelk1 戻る(&X) twice round")
        << QStringList{oneCard, QStringLiteral("zelk1 戻る"), QStringLiteral("menu cardme"),
                       QStringLiteral("zelk1 戻る")}
        << QStringList{main} << 0;
    QTest::newRow("zelkmain ﾃﾞｰﾀ編集(&D)") << QStringList{openEditor} << QStringList{editor, main} << 1;
    QTest::newRow("zelkmain ﾃﾞｰﾀ編集(&E)")
        << QStringList{QStringLiteral("menu henshume")} << QStringList{editor, main} << 1;
    QTest::newRow("zelkmain toolbar 2")
        << QStringList{QStringLiteral("toolbar 2")} << QStringList{editor, main} << 1;
    QTest::newRow("hensyuu 戻る(&X)") << QStringList{openEditor, QStringLiteral("hensyuu returns")}
                                      << QStringList{QStringLiteral("matsu")} << -1;
    QTest::newRow("matsu timer") << QStringList{openEditor, QStringLiteral("hensyuu returns"),
                                                QStringLiteral("notice timer")}
                                 << QStringList{main} << 0;
    QTest::newRow("hensyuu save or delete") << QStringList{openEditor, QStringLiteral("hensyuu saved")}
                                            << QStringList{QStringLiteral("matsu1"), main} << 1;
    QTest::newRow("matsu1 timer") << QStringList{openEditor, QStringLiteral("hensyuu saved"),
                                                 QStringLiteral("notice timer")}
                                  << QStringList{editor, main} << 1;
    QTest::newRow("matsu1 timer, then 戻る(&X) and matsu")
        << QStringList{openEditor, QStringLiteral("hensyuu saved"), QStringLiteral("notice timer"),
                       QStringLiteral("hensyuu returns"), QStringLiteral("notice timer")}
        << QStringList{main} << 0;
    QTest::newRow("hensyuu close box")
        << QStringList{openEditor, QStringLiteral("hensyuu close box")} << QStringList{main} << 1;
    QTest::newRow("zelkmain ﾊﾞｰｼﾞｮﾝ情報(&A)")
        << QStringList{QStringLiteral("menu verme")} << QStringList{QStringLiteral("copy"), main} << 1;
    QTest::newRow("copy close box") << QStringList{QStringLiteral("menu verme"),
                                                   QStringLiteral("copy close box")}
                                    << QStringList{main} << 1;
    QTest::newRow("copy Esc") << QStringList{QStringLiteral("menu verme"), QStringLiteral("copy Esc")}
                              << QStringList{main} << 1;
    QTest::newRow("exit answered No") << QStringList{QStringLiteral("exit No")} << QStringList{main} << 1;
}

void SwitchingTest::switching() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, windows);
    QFETCH(int, mainWindow);

    QPointer<MainWindow> first = startToMainWindow();
    QVERIFY(first);
    for (const QString& step : steps) {
        runStep(step);
        if (QTest::currentTestFailed())
            return;
        settle();
        QCOMPARE(m_ended->count(), 0);
    }
    QCOMPARE(visibleProgramWindows(), windows);

    MainWindow* now = m_switcher->mainWindow();
    switch (mainWindow) {
    case 1:
        QCOMPARE(now, first.data());
        break;
    case 0:
        QVERIFY(first.isNull());
        QVERIFY(now);
        break;
    default:
        QVERIFY(first.isNull());
        QVERIFY(!now);
        break;
    }
    // The editor and the about box stand over the main window and keep it from input.
    for (QWidget* dialog :
         {static_cast<QWidget*>(m_switcher->editor()), static_cast<QWidget*>(m_switcher->aboutBox())}) {
        if (dialog && dialog->isVisible()) {
            QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(now));
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        }
    }
    // A wait notice before a fresh editor stands on the main window.
    if (WaitNotice* notice = m_switcher->waitNotice(); notice && notice->isVisible()) {
        QCOMPARE(notice->size(), twipsSize(2655, 615));
        QVERIFY(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect area = now ? now->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
        QVERIFY(centredOn(notice->geometry(), area));
    }
    QCOMPARE(m_ended->count(), 0);
}

void SwitchingTest::oneCardWindowOpensOnTheMainWindow() {
    MainWindow* main = startToMainWindow();
    main->move(main->pos() + QPoint(37, 21));
    const QRect mainFrame = main->frameGeometry();
    clickButton(main, QStringLiteral("Command5"));
    settle();
    OneCardWindow* oneCard = m_switcher->oneCardWindow();
    QVERIFY(oneCard);
    QVERIFY(oneCard->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(oneCard->size(), twipsSize(9510, 5670));
    QVERIFY(centredOn(oneCard->geometry(), mainFrame));
    // It is a window of its own: the main window's closing did not take it along.
    QVERIFY(!oneCard->parentWidget());
}

void SwitchingTest::waitNoticeShowsItsTextAndEdges_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("name");
    QTest::newRow("matsu") << QStringLiteral("hensyuu returns") << QStringLiteral("matsu");
    QTest::newRow("matsu1") << QStringLiteral("hensyuu saved") << QStringLiteral("matsu1");
}

void SwitchingTest::waitNoticeShowsItsTextAndEdges() {
    QFETCH(QString, step);
    QFETCH(QString, name);
    startToMainWindow();
    runStep(QStringLiteral("side panel ﾃﾞｰﾀ編集"));
    runStep(step);
    if (QTest::currentTestFailed())
        return;
    settle();
    WaitNotice* notice = m_switcher->waitNotice();
    QVERIFY(notice);
    QCOMPARE(notice->objectName(), name);

    auto* text = notice->findChild<QLabel*>();
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("しばらくお待ち下さい..."));
    QCOMPARE(text->pos(), twipsPoint(480, 240));
    QVERIFY(text->geometry().right() < notice->width());

    auto* timer = notice->findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 200);

    // White top and left edges, the grey outline inside them and along the right and bottom.
    QCOMPARE(pixelAt(notice, notice->width() / 2, 0), QColor(Qt::white));
    QCOMPARE(pixelAt(notice, 0, notice->height() / 2), QColor(Qt::white));
    QCOMPARE(pixelAt(notice, notice->width() / 2, 1), QColor(128, 128, 128));
    QCOMPARE(pixelAt(notice, notice->width() - 1, notice->height() / 2), QColor(128, 128, 128));
    QCOMPARE(pixelAt(notice, notice->width() / 2, notice->height() - 2), QColor(128, 128, 128));
}

void SwitchingTest::countPrintDialogs(MainWindow* main) {
    main->setPrintDialogStep([this](PrintDialog&) {
        ++m_printDialogs;
        return false;
    });
}

QStringList SwitchingTest::requestEffects() const {
    QStringList effects;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (qobject_cast<EditorWindow*>(widget))
            effects << QStringLiteral("hensyuu");
        else if (qobject_cast<AboutBox*>(widget))
            effects << QStringLiteral("copy");
        else if (qobject_cast<OneCardWindow*>(widget))
            effects << QStringLiteral("zelk1");
        else if (qobject_cast<HelpWindow*>(widget))
            effects << QStringLiteral("help");
        else if (qobject_cast<QMenu*>(widget))
            effects << QStringLiteral("menu ") + widget->objectName();
    }
    for (const MessageRequest& message : m_messages->shown)
        effects << (message.text == StudyCards::shuffleFailureText()
                        ? QStringLiteral("shuffle")
                        : QStringLiteral("message ") + message.text);
    if (m_printDialogs > 0)
        effects << QStringLiteral("print");
    effects.sort();
    return effects;
}

void SwitchingTest::requestWhileANoticeWaitsOpensNothing_data() {
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("request");
    // What the request brings up on a main window with nothing over it. The shuffle has no file
    // to work on and says so.
    QTest::addColumn<QString>("effect");

    const struct {
        const char* request;
        const char* effect;
    } requests[] = {{"toolbar 2", "hensyuu"}, {"Alt+E, E", "hensyuu"},  {"Alt+H, A", "copy"},
                    {"toolbar 6", "help"},    {"Alt+H, H", "help"},     {"1 Card", "zelk1"},
                    {"Alt+F, O", "zelk1"},    {"toolbar 1", "shuffle"}, {"Alt+F, K", "shuffle"},
                    {"Alt+F, P", "print"}};
    for (const char* notice : {"matsu", "matsu1"}) {
        for (const auto& row : requests) {
            QTest::addRow("%s: %s", notice, row.request)
                << QString::fromLatin1(notice) << QString::fromLatin1(row.request)
                << QString::fromLatin1(row.effect);
        }
    }
}

// While a wait notice is up it is the only window that acts: the main window it replaces
// (matsu) or stands over (matsu1) opens nothing and runs nothing, and the notice then opens its
// one window. The same request on a main window with nothing over it does what it says.
void SwitchingTest::requestWhileANoticeWaitsOpensNothing() {
    QFETCH(QString, notice);
    QFETCH(QString, request);
    QFETCH(QString, effect);
    const bool beforeEditor = notice == QStringLiteral("matsu1");

    QPointer<MainWindow> first = startToMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    countPrintDialogs(first);
    runStep(QStringLiteral("side panel ﾃﾞｰﾀ編集"));
    settle();
    runStep(beforeEditor ? QStringLiteral("hensyuu saved") : QStringLiteral("hensyuu returns"));
    if (QTest::currentTestFailed())
        return;
    // The learner turns to the main window and asks; matsu's main window is closed but may not be
    // gone yet.
    if (first && first->isVisible()) {
        first->activateWindow();
        QCoreApplication::processEvents();
    }
    requestThroughWindow(first.data(), request);
    if (QTest::currentTestFailed())
        return;
    settle();

    const QStringList waiting = beforeEditor
                                    ? QStringList{QStringLiteral("matsu1"), QStringLiteral("zelkmain")}
                                    : QStringList{QStringLiteral("matsu")};
    QCOMPARE(visibleProgramWindows(), waiting);
    QCOMPARE(requestEffects(), QStringList());

    tickAllNotices();
    const QStringList handedOver = beforeEditor
                                       ? QStringList{QStringLiteral("hensyuu"), QStringLiteral("zelkmain")}
                                       : QStringList{QStringLiteral("zelkmain")};
    QCOMPARE(visibleProgramWindows(), handedOver);
    QCOMPARE(requestEffects(), beforeEditor ? QStringList{QStringLiteral("hensyuu")} : QStringList());
    QCOMPARE(m_ended->count(), 0);

    // The editor's close box frees the main window; the request then goes through.
    if (beforeEditor) {
        runStep(QStringLiteral("hensyuu close box"));
        settle();
    }
    QPointer<MainWindow> main = m_switcher->mainWindow();
    QVERIFY(main);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    countPrintDialogs(main);
    requestThroughWindow(main.data(), request);
    settle();
    // A print's dialog opens once the print server has said whether it answers; other requests
    // close the main window.
    QTRY_VERIFY_WITH_TIMEOUT(!main || !main->printing(), 10000);
    QCOMPARE(requestEffects(), QStringList{effect});
}

void SwitchingTest::windowThatHasLeftAsksAgain_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("windows");
    QTest::newRow("zelkmain \"1 Card\"") << QStringLiteral("1 Card") << QStringList{QStringLiteral("zelk1")};
    QTest::newRow("zelk1 戻る(&X)") << QStringLiteral("zelk1 戻る")
                                    << QStringList{QStringLiteral("zelkmain")};
    QTest::newRow("hensyuu 戻る(&X)")
        << QStringLiteral("hensyuu returns") << QStringList{QStringLiteral("zelkmain")};
    QTest::newRow("hensyuu save or delete")
        << QStringLiteral("hensyuu saved")
        << QStringList{QStringLiteral("hensyuu"), QStringLiteral("zelkmain")};
}

// A window that a switch has already closed, asking once more before it is gone, switches
// nothing: every switch acts on the window that asked, and only while that window is the one on
// the screen.
void SwitchingTest::windowThatHasLeftAsksAgain() {
    QFETCH(QString, step);
    QFETCH(QStringList, windows);

    MainWindow* main = startToMainWindow();
    if (step == QStringLiteral("1 Card")) {
        clickButton(main, QStringLiteral("Command5"));
        clickButton(main, QStringLiteral("Command5"));
    } else if (step == QStringLiteral("zelk1 戻る")) {
        runStep(QStringLiteral("1 Card"));
        settle();
        OneCardWindow* oneCard = m_switcher->oneCardWindow();
        clickButton(oneCard, QStringLiteral("Command1"));
        clickButton(oneCard, QStringLiteral("Command1"));
    } else {
        runStep(QStringLiteral("side panel ﾃﾞｰﾀ編集"));
        settle();
        EditorWindow* editor = m_switcher->editor();
        for (int i = 0; i < 2; ++i) {
            if (step == QStringLiteral("hensyuu saved"))
                emit editor->reopenRequested();
            else
                emit editor->returnRequested();
        }
    }
    settle();
    tickAllNotices();
    QCOMPARE(visibleProgramWindows(), windows);
    QCOMPARE(m_ended->count(), 0);
}

void SwitchingTest::closeRequestOnAWindowWithoutCloseBox_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("fromWindowSystem");
    for (const char* window : {"opening", "matsu", "matsu1", "zelk1"}) {
        // The window system's request is what Alt+F4 or a task bar's "close" sends.
        QTest::addRow("%s, Alt+F4", window) << QString::fromLatin1(window) << true;
        QTest::addRow("%s, QWidget::close()", window) << QString::fromLatin1(window) << false;
    }
}

// The splash, the wait notices and the one-card window have no close box, and a request to
// close them from outside the program changes nothing; the program's own closing still works.
void SwitchingTest::closeRequestOnAWindowWithoutCloseBox() {
    QFETCH(QString, window);
    QFETCH(bool, fromWindowSystem);

    QPointer<QWidget> target;
    if (window == QStringLiteral("opening")) {
        m_switcher->start();
        target = m_switcher->opening();
    } else {
        startToMainWindow();
        if (window == QStringLiteral("zelk1")) {
            runStep(QStringLiteral("1 Card"));
        } else {
            runStep(QStringLiteral("side panel ﾃﾞｰﾀ編集"));
            runStep(window == QStringLiteral("matsu") ? QStringLiteral("hensyuu returns")
                                                      : QStringLiteral("hensyuu saved"));
        }
        settle();
        target = window == QStringLiteral("zelk1") ? static_cast<QWidget*>(m_switcher->oneCardWindow())
                                                   : static_cast<QWidget*>(m_switcher->waitNotice());
    }
    QVERIFY(target);
    QCOMPARE(target->objectName(), window);
    QVERIFY(target->isVisible());
    const QStringList shown = visibleProgramWindows();

    if (fromWindowSystem) {
        QVERIFY(target->windowHandle());
        QVERIFY(!target->windowHandle()->close());
    } else {
        QVERIFY(!target->close());
    }
    settle();
    QVERIFY(target);
    QVERIFY(target->isVisible());
    QCOMPARE(visibleProgramWindows(), shown);
    QCOMPARE(m_ended->count(), 0);

    if (window == QStringLiteral("zelk1"))
        runStep(QStringLiteral("zelk1 戻る"));
    else if (window == QStringLiteral("opening"))
        m_switcher->opening()->tick();
    else
        runStep(QStringLiteral("notice timer"));
    settle();
    QVERIFY(target.isNull());
    const QStringList next = window == QStringLiteral("matsu1")
                                 ? QStringList{QStringLiteral("hensyuu"), QStringLiteral("zelkmain")}
                                 : QStringList{QStringLiteral("zelkmain")};
    QCOMPARE(visibleProgramWindows(), next);
    QCOMPARE(m_ended->count(), 0);
}

void SwitchingTest::mainWindowCloseBoxEndsTheProgram() {
    MainWindow* main = startToMainWindow();
    QVERIFY(main->close());
    // The check runs after the event.
    QCOMPARE(m_ended->count(), 0);
    settle();
    QCOMPARE(m_ended->count(), 1);
    QCOMPARE(m_ended->first().first().toInt(), 0);
    QVERIFY(visibleProgramWindows().isEmpty());
}

// Should the main window close while matsu1 waits, the notice goes with its owner, and its timer
// opens nothing over a window that is gone.
void SwitchingTest::mainWindowClosedWhileMatsu1WaitsEndsTheProgram() {
    MainWindow* main = startToMainWindow();
    runStep(QStringLiteral("side panel ﾃﾞｰﾀ編集"));
    runStep(QStringLiteral("hensyuu saved"));
    settle();
    QPointer<WaitNotice> notice = m_switcher->waitNotice();
    QVERIFY(notice);
    QVERIFY(main->close());
    if (notice)
        notice->tick();
    settle();
    QVERIFY(visibleProgramWindows().isEmpty());
    QVERIFY(!m_switcher->editor());
    QCOMPARE(m_ended->count(), 1);
}

void SwitchingTest::exitConfirmedEndsTheProgramAtOnce_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("終了(&X)") << QStringLiteral("endme");
    QTest::newRow("toolbar 4") << QStringLiteral("Toolbar1_4");
}

void SwitchingTest::exitConfirmedEndsTheProgramAtOnce() {
    QFETCH(QString, step);
    MainWindow* main = startToMainWindow();
    m_messages->answers.push_back(AnswerYes);
    if (step == QStringLiteral("endme")) {
        main->findChild<QAction*>(step)->trigger();
    } else {
        auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->findChild<QAction*>(step)))->click();
    }
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("終了しますか？\r"));
    QCOMPARE(m_ended->count(), 1);
    QCOMPARE(m_ended->first().first().toInt(), 0);
    // The program has ended: what follows reports nothing more.
    main->close();
    settle();
    QCOMPARE(m_ended->count(), 1);
}

QTEST_MAIN(SwitchingTest)
#include "tst_switching.moc"
