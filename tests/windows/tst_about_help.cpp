/*
 * Tests the about box and the help paths of the main window. init starts a fresh WindowSwitcher
 * over new StudyTables for each test, and cleanup closes and destroys everything again.
 * initTestCase points the help launcher at a temporary data folder and swaps its external viewer
 * for a lambda that records each file URL and returns m_viewerStarts, so a test decides whether
 * the viewer starts. The tests check that a zelk.chm in the data folder goes to that opener and
 * nowhere else. Otherwise, or when the opener fails, the program's own HelpWindow must show the
 * compiled-in pages.
 */
#include "support/SwitchingSupport.h"
#include "support/TestSupport.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/Fonts.h"
#include "windows/files/FolderList.h"
#include "windows/help/HelpLauncher.h"
#include "windows/help/HelpWindow.h"
#include "windows/notices/AboutBox.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/StudyTables.h"
#include "windows/widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <memory>

using namespace zelk;
using zelk::test::clickThroughWindow;

namespace {

// Help windows are found by the object name "help", not by the "zelkWindow" property, which they
// do not carry.
QList<QWidget*> visibleHelpWindows() {
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("help") && widget->isVisible())
            found << widget;
    }
    return found;
}

// The index page's own heading, as the help pages carry it.
QString indexHeading() {
    QFile page(QStringLiteral(":/help/index.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    // A lazy match takes only the first heading; a page without an h1 yields an empty string,
    // which the tests reject.
    const QRegularExpression heading(QStringLiteral("<h1>(.*?)</h1>"));
    return heading.match(QString::fromUtf8(page.readAll())).captured(1);
}

// Writes a few fixed bytes so the file exists and is not empty; QVERIFY here returns only from
// this helper, so after a failed open the calling test goes on with the failure recorded.
void writeFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
}

} // namespace

// Each slot runs between init and cleanup; a slot ending in _data supplies rows to the slot of the
// same name, which then runs once per row.
class TestAboutHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aboutBoxOpensFromTheMenu();
    void aboutBoxDrawsEtchedLines();
    void aboutBoxBlocksTheMainWindow();
    void aboutBoxCloses_data();
    void aboutBoxCloses();

    void helpShowsTheIndexPage_data();
    void helpShowsTheIndexPage();
    void helpTwiceGivesOneWindow();
    void helpFileInDataFolderGoesToTheViewer();
    void viewerThatCannotStartFallsBackToOwnPages();
    void helpLooksInTheDataFolderOnly_data();
    void helpLooksInTheDataFolderOnly();
    void helpFolderIsTheInstalledDataFolder();
    void helpLinksAndHistory();
    void helpPagesHoldTheirLinksAndPictures_data();
    void helpPagesHoldTheirLinksAndPictures();
    void helpWindowDoesNotKeepTheProgramRunning();

private:
    // Valid only between init and cleanup, while m_switcher is set.
    MainWindow* mainWindow() const { return m_switcher->mainWindow(); }
    QAction* action(const QString& name) const { return mainWindow()->findChild<QAction*>(name); }
    AboutBox* openAbout();
    // The help button is the toolbar's widget for the action "Toolbar1_6"; the cast gives null
    // when that widget is not a tool button.
    QToolButton* toolbarHelpButton() const {
        auto* bar = mainWindow()->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        return qobject_cast<QToolButton*>(bar->widgetForAction(action(QStringLiteral("Toolbar1_6"))));
    }
    CardSlot* firstCard() const { return mainWindow()->findChild<CardSlot*>(QStringLiteral("SSTab1")); }
    QPushButton* allAnswersButton() const {
        return mainWindow()->findChild<QPushButton*>(QStringLiteral("Command2"));
    }

    QTemporaryDir m_start; // the folder the program was started in
    QTemporaryDir m_data;  // stands in for the installed data folder
    QString m_originalFolder;
    std::unique_ptr<StudyTables> m_tables;
    std::unique_ptr<WindowSwitcher> m_switcher;
    // Every URL handed to the viewer opener, in order; cleared in init.
    QList<QUrl> m_viewerCalls;
    // What the opener returns; false makes the launcher act as if the viewer could not start.
    bool m_viewerStarts = true;
};

void TestAboutHelp::initTestCase() {
    installFontSubstitutions();
    // Installed once for the whole run, so no test waits on a real message box; unscripted
    // questions are answered Yes.
    test::ScriptedMessages::install();
    QVERIFY(m_start.isValid());
    m_originalFolder = QDir::currentPath();
    QVERIFY(m_data.isValid());
    // The program runs with m_start as its current folder, so a zelk.chm placed there must be
    // ignored.
    QVERIFY(QDir::setCurrent(m_start.path()));
    HelpLauncher::setHelpFolder(m_data.path());
    // The lambda captures this, which holds because the test object outlives every test function.
    HelpLauncher::setOpener([this](const QUrl& file) {
        m_viewerCalls << file;
        return m_viewerStarts;
    });
}

void TestAboutHelp::init() {
    m_viewerCalls.clear();
    m_viewerStarts = true;
    m_tables = std::make_unique<StudyTables>();
    m_switcher = std::make_unique<WindowSwitcher>(*m_tables);
    m_switcher->start();
    // QTRY_VERIFY polls while the event loop runs, since the main window may be shown only after
    // start() returns.
    QTRY_VERIFY(m_switcher->mainWindow() && m_switcher->mainWindow()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
}

void TestAboutHelp::cleanup() {
    // Help, about box, then main window are closed; settle destroys them before the switcher and
    // then the tables it was built on are reset.
    if (HelpWindow* help = HelpLauncher::window())
        help->close();
    if (AboutBox* about = m_switcher->aboutBox())
        about->close();
    if (MainWindow* main = m_switcher->mainWindow())
        main->close();
    test::settle();
    m_switcher.reset();
    m_tables.reset();
    // Removes a file or a folder named zelk.chm from both folders, whichever a test left; remove
    // and rmdir fail harmlessly on the other kind.
    for (const QTemporaryDir* folder : {&m_start, &m_data}) {
        QFile::remove(QDir(folder->path()).filePath(QStringLiteral("zelk.chm")));
        QDir(folder->path()).rmdir(QStringLiteral("zelk.chm"));
    }
    // Undoes a test that cleared the help folder and one that moved the current folder.
    HelpLauncher::setHelpFolder(m_data.path());
    QVERIFY(QDir::setCurrent(m_start.path()));
    // The help window must be gone here, else the next test would get it reused.
    QVERIFY(!HelpLauncher::window());
}

AboutBox* TestAboutHelp::openAbout() {
    action(QStringLiteral("verme"))->trigger();
    AboutBox* box = m_switcher->aboutBox();
    // Gives null both when no box was made and when it never got exposed, so callers need only
    // check for null.
    if (box && !QTest::qWaitForWindowExposed(box))
        return nullptr;
    return box;
}

void TestAboutHelp::aboutBoxOpensFromTheMenu() {
    QCOMPARE(action(QStringLiteral("verme"))->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
    AboutBox* box = openAbout();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->objectName(), QStringLiteral("copy"));
    QCOMPARE(box->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(box->parentWidget(), mainWindow());

    // A fixed border with a close box and neither minimise nor maximise.
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QCOMPARE(box->size(), twipsSize(5700, 2865));

    // Centred on the main window.
    const QPoint offset = box->frameGeometry().center() - mainWindow()->frameGeometry().center();
    // Allows two pixels in total for rounding when centring, e.g. one off in x and one in y.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));

    auto* name = box->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Zelkora"));
    QCOMPARE(name->geometry(), twipsRect(480, 240, 4815, 570));
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(128, 128, 255));
    QCOMPARE(name->font().family(), gothicFontName());
    QCOMPARE(name->font().pointSizeF(), 21.75);
    QVERIFY(name->alignment().testFlag(Qt::AlignHCenter));

    auto* version = box->findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Ver.1.31"));
    QCOMPARE(version->geometry(), twipsRect(1560, 1080, 3855, 315));
    QCOMPARE(version->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    QCOMPARE(version->font().family(), romanFontName());
    QVERIFY(version->alignment().testFlag(Qt::AlignRight));

    // The notice is one line that fits its place.
    auto* notice = box->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(notice);
    QVERIFY(!notice->text().isEmpty());
    QVERIFY(!notice->wordWrap());
    QVERIFY(notice->alignment().testFlag(Qt::AlignRight));
    // Measured in the label's own font, so a text that would be clipped on its single line fails
    // the test.
    QVERIFY(QFontMetrics(notice->font()).horizontalAdvance(notice->text()) <= notice->width());

    // The logo is drawn, stretched over its place.
    auto* logo = box->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(logo);
    QCOMPARE(logo->geometry(), twipsRect(240, 960, 855, 825));
    QVERIFY(!logo->pixmap().isNull());
    // The pixmap's device-independent size must equal the label's, so the logo fills its rectangle
    // at any device pixel ratio.
    QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(), logo->size());

    auto* ok = box->findChild<QPushButton*>(QStringLiteral("Command1"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), twipsRect(2280, 2280, 1215, 372));
    QCOMPARE(ok->font().family(), gothicFontName());
}

void TestAboutHelp::aboutBoxDrawsEtchedLines() {
    AboutBox* box = openAbout();
    QVERIFY(box);
    // grab renders the box into a pixmap, so the check does not depend on what covers it on the
    // screen.
    const QImage image = box->grab().toImage();
    const QString shadow = box->palette().color(QPalette::Dark).name();
    const QString highlight = box->palette().color(QPalette::Light).name();
    QVERIFY(shadow != highlight);
    auto pixel = [&image](int x, int y) {
        // Scales twips-based coordinates by the image's share of the form's size, so the check
        // holds when the image has more pixels than the widget, e.g. twice as many at a device
        // pixel ratio of 2.
        return QColor(image.pixel(x * image.width() / twips(5700), y * image.height() / twips(2865))).name();
    };

    // The rectangle: shadow along the top and left edges, highlight along the bottom and right.
    const QPoint topLeft = twipsPoint(1440, 960);
    const QPoint bottomRight = twipsPoint(5520, 1800);
    const int midX = (topLeft.x() + bottomRight.x()) / 2;
    const int midY = (topLeft.y() + bottomRight.y()) / 2;
    QCOMPARE(pixel(midX, topLeft.y()), shadow);
    QCOMPARE(pixel(topLeft.x(), midY), shadow);
    QCOMPARE(pixel(midX, bottomRight.y()), highlight);
    QCOMPARE(pixel(bottomRight.x(), midY), highlight);

    // The separator: a shadow row with a highlight row on its lower edge.
    const QPoint separator = twipsPoint(2880, 2040);
    QCOMPARE(pixel(separator.x(), separator.y() - 1), shadow);
    QCOMPARE(pixel(separator.x(), separator.y()), highlight);
    // The row above the shadow row must differ from it, so the separator's shadow is a single row
    // thick.
    QVERIFY(pixel(separator.x(), separator.y() - 2) != shadow);
}

void TestAboutHelp::aboutBoxBlocksTheMainWindow() {
    AboutBox* box = openAbout();
    QVERIFY(box);
    // Window-modal blocks only the main window that owns it; activeModalWidget shows Qt treats the
    // box as the active modal window.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), box);

    // A click on the main window's "すべて解答" does nothing while the box is open.
    clickThroughWindow(allAnswersButton());
    test::settle();
    // The card still on its question face shows the click never reached "すべて解答".
    QCOMPARE(firstCard()->currentIndex(), int(CardSlot::QuestionFace));
    // Nor do the menu's keys open a second box.
    QTest::keyClick(mainWindow()->windowHandle(), Qt::Key_H, Qt::AltModifier);
    test::settle();
    // The same box, and no help window, show the key never reached the main window's menu.
    QCOMPARE(m_switcher->aboutBox(), box);
    QVERIFY(visibleHelpWindows().isEmpty());
}

void TestAboutHelp::aboutBoxCloses_data() {
    // Four ways to close the box; the last row calls close(), as the title bar's close box does.
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << QStringLiteral("ok");
    QTest::newRow("Esc") << QStringLiteral("esc");
    QTest::newRow("close box") << QStringLiteral("closeBox");
    QTest::newRow("Enter") << QStringLiteral("enter");
}

void TestAboutHelp::aboutBoxCloses() {
    QFETCH(QString, how);
    // Closing the about box must not end the program; the spy counts programEnded.
    QSignalSpy ended(m_switcher.get(), &WindowSwitcher::programEnded);
    // Guarded so the test can see that the box is deleted, not only hidden, once closed.
    QPointer<AboutBox> box = openAbout();
    QVERIFY(box);
    if (how == QLatin1String("ok"))
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(box, Qt::Key_Escape);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(box, Qt::Key_Return);
    else
        QVERIFY(box->close());
    test::settle();

    // Null here means the closed box was deleted.
    QVERIFY(!box);
    QVERIFY(!m_switcher->aboutBox());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(ended.count(), 0);
    QVERIFY(mainWindow()->isVisible());

    // The main window takes input again.
    clickThroughWindow(allAnswersButton());
    test::settle();
    // The same click as before now turns the first card to its answer face.
    QCOMPARE(firstCard()->currentIndex(), int(CardSlot::AnswerFace));

    // And the box opens afresh.
    QVERIFY(openAbout());
}

void TestAboutHelp::helpShowsTheIndexPage_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("menu") << QStringLiteral("menu");
    QTest::newRow("toolbar button 6") << QStringLiteral("toolbar");
}

void TestAboutHelp::helpShowsTheIndexPage() {
    QFETCH(QString, route);
    if (route == QLatin1String("menu")) {
        QCOMPARE(action(QStringLiteral("helpme1"))->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
        action(QStringLiteral("helpme1"))->trigger();
    } else {
        QToolButton* button = toolbarHelpButton();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    test::settle();

    // With no zelk.chm in the data folder the viewer is never asked.
    QVERIFY(m_viewerCalls.isEmpty());
    const QList<QWidget*> windows = visibleHelpWindows();
    QCOMPARE(windows.size(), 1);
    auto* help = qobject_cast<HelpWindow*>(windows.first());
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), HelpWindow::titleText());
    // A window of its own beside the program, not one that keeps it running.
    QVERIFY(help->isWindow());
    // Without the zelkWindow property the help window is not counted among the program's windows.
    QVERIFY(!help->property("zelkWindow").toBool());
    QCOMPARE(help->browser()->source(), QUrl(QStringLiteral("qrc:/help/index.html")));
    const QString heading = indexHeading();
    QVERIFY(!heading.isEmpty());
    // The page's own h1 text, read from the resource, must appear in the rendered text, so the
    // real index page loaded.
    QVERIFY(help->browser()->toPlainText().contains(heading));
}

void TestAboutHelp::helpTwiceGivesOneWindow() {
    action(QStringLiteral("helpme1"))->trigger();
    QPointer<HelpWindow> first = HelpLauncher::window();
    QVERIFY(first);
    // The learner reads on and moves the window down; a second request brings the same window back.
    first->browser()->setSource(QUrl(QStringLiteral("qrc:/help/cards.html")));
    // Minimised so the test can see the second request restore it.
    first->showMinimized();
    test::settle();
    // The second request comes from the toolbar rather than the menu, so both routes reach the
    // same window.
    QTest::mouseClick(toolbarHelpButton(), Qt::LeftButton);
    test::settle();

    QCOMPARE(visibleHelpWindows().size(), 1);
    // The same object, still on the page it was moved to, shows the window was brought back rather
    // than rebuilt.
    QCOMPARE(HelpLauncher::window(), first.data());
    QVERIFY(!first->isMinimized());
    QCOMPARE(first->browser()->source(), QUrl(QStringLiteral("qrc:/help/cards.html")));

    // Once closed, the next request opens a fresh one at the index page.
    first->close();
    test::settle();
    // Closing deletes the window, so the guarded pointer is null.
    QVERIFY(!first);
    action(QStringLiteral("helpme1"))->trigger();
    test::settle();
    QCOMPARE(visibleHelpWindows().size(), 1);
    QCOMPARE(HelpLauncher::window()->browser()->source(), HelpWindow::homePage());
}

void TestAboutHelp::helpFileInDataFolderGoesToTheViewer() {
    const QString helpFile = QDir(m_data.path()).filePath(QStringLiteral("zelk.chm"));
    writeFile(helpFile);
    // Triggered twice to show that each request reaches the viewer anew.
    action(QStringLiteral("helpme1"))->trigger();
    action(QStringLiteral("helpme1"))->trigger();
    test::settle();

    // Each request goes to the viewer, which keeps its own state; no window of ours opens.
    QCOMPARE(m_viewerCalls.size(), 2);
    // The opener gets a file URL built from the absolute path of the data folder's file.
    QCOMPARE(m_viewerCalls.first(), QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath()));
    QVERIFY(m_viewerCalls.first().isLocalFile());
    QVERIFY(QFileInfo(m_viewerCalls.first().toLocalFile()).isFile());
    QVERIFY(visibleHelpWindows().isEmpty());
    QVERIFY(!HelpLauncher::window());
}

void TestAboutHelp::viewerThatCannotStartFallsBackToOwnPages() {
    writeFile(QDir(m_data.path()).filePath(QStringLiteral("zelk.chm")));
    // From here the opener reports that the viewer could not start.
    m_viewerStarts = false;
    action(QStringLiteral("helpme1"))->trigger();
    test::settle();
    // The viewer is tried once, and the program's own window opens in its place.
    QCOMPARE(m_viewerCalls.size(), 1);
    QCOMPARE(visibleHelpWindows().size(), 1);
    QVERIFY(test::ScriptedMessages::install().shown.isEmpty());
}

// Where a "zelk.chm" lies decides whether the viewer gets it: only the one in the data folder
// counts; one in the start folder, in a folder made current later or in the folder shown in the
// lists is someone else's file and never opened.
void TestAboutHelp::helpLooksInTheDataFolderOnly_data() {
    QTest::addColumn<QString>("placed");    // start, later, data, or data-folder (a folder of that name)
    QTest::addColumn<bool>("byFolderList"); // the later folder is browsed to rather than made current
    QTest::addColumn<bool>("toViewer");
    QTest::newRow("file in the start folder") << QStringLiteral("start") << false << false;
    QTest::newRow("file in the start folder, lists browsed away") << QStringLiteral("start") << true << false;
    QTest::newRow("file in a folder made current later") << QStringLiteral("later") << false << false;
    QTest::newRow("file in the folder the lists show") << QStringLiteral("later") << true << false;
    QTest::newRow("file in the data folder, current folder changed")
        << QStringLiteral("data") << false << true;
    QTest::newRow("file in the data folder, lists browsed") << QStringLiteral("data") << true << true;
    // A folder rather than a file of that name is not opened, even in the data folder.
    QTest::newRow("a folder named zelk.chm in the data folder")
        << QStringLiteral("data-folder") << true << false;
}

void TestAboutHelp::helpLooksInTheDataFolderOnly() {
    QFETCH(QString, placed);
    QFETCH(bool, byFolderList);
    QFETCH(bool, toViewer);
    QTemporaryDir later;
    QVERIFY(later.isValid());
    // Both "data" and "data-folder" place into m_data.
    const QString folder = placed == QLatin1String("start")   ? m_start.path()
                           : placed == QLatin1String("later") ? later.path()
                                                              : m_data.path();
    const QString helpFile = QDir(folder).filePath(QStringLiteral("zelk.chm"));
    if (placed == QLatin1String("data-folder"))
        QVERIFY(QDir(folder).mkdir(QStringLiteral("zelk.chm")));
    else
        writeFile(helpFile);

    if (byFolderList) {
        auto* folders = mainWindow()->findChild<FolderList*>(QStringLiteral("Dir1"));
        QVERIFY(folders);
        folders->setPath(later.path());
        // Canonical paths on both sides, so a different spelling of the same folder still compares
        // equal.
        QCOMPARE(QDir(folders->path().text()).canonicalPath(), QDir(later.path()).canonicalPath());
    } else {
        // Without the folder list the current folder moves; for the "data" row this shows a
        // changed current folder does not hide the data folder's file.
        QVERIFY(QDir::setCurrent(later.path()));
    }
    action(QStringLiteral("helpme1"))->trigger();
    test::settle();

    if (toViewer) {
        QCOMPARE(m_viewerCalls.size(), 1);
        // Canonical paths so symbolic links in the temporary folder's path do not matter.
        QCOMPARE(QFileInfo(m_viewerCalls.first().toLocalFile()).canonicalFilePath(),
                 QFileInfo(helpFile).canonicalFilePath());
        QVERIFY(visibleHelpWindows().isEmpty());
    } else {
        QVERIFY(m_viewerCalls.isEmpty());
        QCOMPARE(visibleHelpWindows().size(), 1);
    }
}

// Without a folder set by a test, help looks beside the installed program: a zelk.chm in the
// folder the program was started in stays unopened.
void TestAboutHelp::helpFolderIsTheInstalledDataFolder() {
    // An empty folder makes the launcher fall back to its own location beside the program.
    HelpLauncher::setHelpFolder(QString());
    // ZELK_DATA_DIR_FROM_BIN is a string literal joined after "/", giving the data folder relative
    // to the binary's folder.
    QCOMPARE(HelpLauncher::helpFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                         QStringLiteral("/" ZELK_DATA_DIR_FROM_BIN)));
    QVERIFY(HelpLauncher::helpFolder().endsWith(QLatin1String("/share/zelkora")));
    writeFile(QDir(m_start.path()).filePath(QStringLiteral("zelk.chm")));
    // An installed zelk.chm there would go to the viewer, so the test skips rather than fail on
    // such a machine.
    if (QFileInfo::exists(QDir(HelpLauncher::helpFolder()).filePath(QStringLiteral("zelk.chm"))))
        QSKIP("an installed zelk.chm stands in the data folder of this machine");
    action(QStringLiteral("helpme1"))->trigger();
    test::settle();
    QVERIFY(m_viewerCalls.isEmpty());
    QCOMPARE(visibleHelpWindows().size(), 1);
}

void TestAboutHelp::helpLinksAndHistory() {
    action(QStringLiteral("helpme1"))->trigger();
    HelpWindow* help = HelpLauncher::window();
    QVERIFY(help);
    QTextBrowser* browser = help->browser();
    auto* back = help->findChild<QAction*>(QStringLiteral("helpBack"));
    auto* forward = help->findChild<QAction*>(QStringLiteral("helpForward"));
    auto* home = help->findChild<QAction*>(QStringLiteral("helpHome"));
    QVERIFY(back && forward && home);
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // Tab moves to the first link of the index page, Enter follows it.
    browser->setFocus();
    // The cursor starts at the top so Tab lands on the page's first link.
    browser->moveCursor(QTextCursor::Start);
    QTest::keyClick(browser, Qt::Key_Tab);
    const QString link = browser->textCursor().charFormat().anchorHref();
    QVERIFY(!link.isEmpty());
    QTest::keyClick(browser, Qt::Key_Return);
    // The href is resolved against the index page, e.g. "cards.html" becomes
    // "qrc:/help/cards.html".
    const QUrl linked = HelpWindow::homePage().resolved(QUrl(link));
    QCOMPARE(browser->source(), linked);
    // A linked page's title ends with the help title and adds its own text ahead of it.
    QVERIFY(help->windowTitle().endsWith(HelpWindow::titleText()));
    QVERIFY(help->windowTitle() != HelpWindow::titleText());
    QVERIFY(back->isEnabled());

    back->trigger();
    QCOMPARE(browser->source(), HelpWindow::homePage());
    QCOMPARE(help->windowTitle(), HelpWindow::titleText());
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(browser->source(), linked);
    home->trigger();
    QCOMPARE(browser->source(), HelpWindow::homePage());
    QVERIFY(browser->toPlainText().contains(indexHeading()));
}

void TestAboutHelp::helpPagesHoldTheirLinksAndPictures_data() {
    QTest::addColumn<QString>("page");
    // Opening the help window makes sure the pages are there to list.
    HelpWindow probe;
    // Lists the compiled-in pages; the probe window above lives until this function returns.
    QDirIterator pages(QStringLiteral(":/help"), {QStringLiteral("*.html")});
    int count = 0;
    while (pages.hasNext()) {
        const QString path = pages.next();
        // Each page becomes a row named by its file name, e.g. "index.html".
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << QFileInfo(path).fileName();
        ++count;
    }
    // At least the index page and one more must be found.
    QVERIFY(count > 1);
}

void TestAboutHelp::helpPagesHoldTheirLinksAndPictures() {
    QFETCH(QString, page);
    HelpWindow help;
    QTextBrowser* browser = help.browser();
    const QUrl url(QStringLiteral("qrc:/help/") + page);
    browser->setSource(url);
    QCOMPARE(browser->source(), url);
    QVERIFY(!browser->documentTitle().isEmpty());
    QVERIFY(!browser->toPlainText().trimmed().isEmpty());

    // Walks every fragment of every block, checking each picture and each link it holds.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                // A name of the form ":/..." is a compiled-in resource, as the text layout reads it.
                const QString source = format.toImageFormat().name();
                // E.g. ":/help/logo.png" becomes "qrc:/help/logo.png"; any other name is used as
                // it stands.
                const QUrl pictureUrl(source.startsWith(QLatin1String(":/")) ? QStringLiteral("qrc") + source
                                                                             : source);
                const QVariant picture = browser->loadResource(QTextDocument::ImageResource, pictureUrl);
                QVERIFY2(picture.isValid() && !picture.toByteArray().isEmpty(),
                         qPrintable(page + QStringLiteral(": ") + source));
            }
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                const QUrl target = url.resolved(QUrl(format.anchorHref()));
                // Links with other schemes, such as web addresses, are not checked; only links
                // into the resource pages are.
                if (target.scheme() != QLatin1String("qrc"))
                    continue;
                // The resource path gets ":" in front, so "qrc:/help/cards.html" is checked as
                // ":/help/cards.html".
                QVERIFY2(QFile::exists(QLatin1Char(':') + target.path()),
                         qPrintable(page + QStringLiteral(": ") + format.anchorHref()));
            }
        }
    }
}

void TestAboutHelp::helpWindowDoesNotKeepTheProgramRunning() {
    QSignalSpy ended(m_switcher.get(), &WindowSwitcher::programEnded);
    action(QStringLiteral("helpme1"))->trigger();
    QVERIFY(HelpLauncher::window());
    // The help window is still open while the main window closes.
    mainWindow()->close();
    // QTRY_COMPARE keeps the event loop running, since the end may be signalled after close
    // returns; the count must reach exactly one.
    QTRY_COMPARE(ended.count(), 1);
}

QTEST_MAIN(TestAboutHelp)
#include "tst_about_help.moc"
