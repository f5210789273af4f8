/*
 * Drives the study main window as a learner would and checks what it shows, where its controls
 * stand, what it writes and which messages it asks for. Each test writes its data files into a
 * fresh TempDataFolder, opens the window there through openWindow, and loads a file by clicking
 * its name in the file list. Messages go to a ScriptedMessages port that records each request and
 * answers from its scripted list. Shuffles draw from a ScriptedRandom installed with
 * setShuffleRandom. cleanup tears the window down before the table it was built on and restores
 * the current folder, message port and shuffle source, so no test sees another's state.
 */
#include "core/Cp932.h"
#include "core/DataFolder.h"
#include "core/PageTable.h"
#include "core/RandomSource.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"
#include "windows/common/Fonts.h"
#include "windows/common/JapaneseTranslation.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/study/BufferBox.h"
#include "windows/study/CardNames.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/PrintDialog.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/TabPanel.h"
#include "windows/widgets/TextBox.h"
#include "windows/widgets/Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

using namespace zelk;
using namespace zelk::test;

namespace {

// The draws that make r1..r10 = lines (for each u, int(100 u) is the line).
std::vector<double> drawsFor(const QList<int>& lines) {
    std::vector<double> draws;
    for (int line : lines)
        draws.push_back(ScriptedRandom::forCandidate(line));
    return draws;
}

// The forced order of the shuffle tests: card k shows the data file's question line rk.
const QList<int> ForcedLines{9, 4, 13, 6, 11, 5, 12, 7, 10, 8};

// Boxes are found by object name Text1..Text25. Text1 to Text3 hold the title, subtitle and
// question text, and card k's question and answer are Text(2k+2) and Text(2k+3), as
// openingShowsPlaceholders checks; the result is null for a number the window has no box for.
TextBox* box(QWidget* window, int number) {
    return window->findChild<TextBox*>(QStringLiteral("Text%1").arg(number));
}

// Card k of the main window.
CardSlot* card(QWidget* window, int k) {
    // The panel names from cardPanelName do not run in card order: loadShowsThePage finds card 6
    // in SSTab7 and card 7 in SSTab6, so cards must be reached through this helper rather than by
    // building a name from k.
    return window->findChild<CardSlot*>(cardPanelName(k));
}

// Ten face indexes, card 1 first. loadTurnsCardsBackToQuestions compares them with literal 0s and
// 1s, so QuestionFace is index 0 and AnswerFace index 1 of each card's tabs.
QList<int> faces(QWidget* window) {
    QList<int> result;
    for (int k = 1; k <= 10; ++k)
        result << card(window, k)->currentIndex();
    return result;
}

// Panels are labels named StatusBar1_panel1 to StatusBar1_panel4. The tests read panel 1 as the
// loaded file's path, panel 2 as the default-printer line, and panels 3 and 4 as the date and the
// time.
QLabel* panel(QWidget* window, int number) {
    return window->findChild<QLabel*>(QStringLiteral("StatusBar1_panel%1").arg(number));
}

// A line edit is tried before a label, so the same call reads Textname, Text24 and Text25 (line
// edits) and lblrec (a label). A name found as neither gives an empty string, which a comparison
// cannot tell from an empty control.
QString textOf(QWidget* window, const QString& name) {
    if (auto* line = window->findChild<QLineEdit*>(name))
        return line->text();
    if (auto* label = window->findChild<QLabel*>(name))
        return label->text();
    return {};
}

// Null when no action has that name; callers call trigger() on the result straight away, so a
// wrong name ends the run instead of failing one check.
QAction* action(QWidget* window, const QString& name) {
    return window->findChild<QAction*>(name);
}

// What the learner sees of the window, to compare before and after something that must change
// nothing.
QStringList snapshot(QWidget* window) {
    // Entries are added in a fixed order, so two snapshots compare entry by entry: the boxes, the
    // ten faces, four texts, panels 1 and 2, the file list's selection and count, the folder path
    // and the two scroll values. Panels 3 and 4 are left out, so a change of date or time between
    // two snapshots never counts as a difference.
    QStringList state;
    for (int number = 1; number <= 25; ++number) {
        // Missing boxes are skipped rather than added as empty strings, so the list length depends
        // on which boxes exist.
        if (TextBox* text = box(window, number))
            state << text->text();
    }
    for (int face : faces(window))
        state << QString::number(face);
    for (const char* name : {"Textname", "lblrec", "Text24", "Text25"})
        state << textOf(window, QString::fromLatin1(name));
    state << panel(window, 1)->text() << panel(window, 2)->text();
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    state << files->selectedName() << QString::number(files->count());
    state << window->findChild<FolderList*>(QStringLiteral("Dir1"))->path().text();
    for (const char* name : {"VScroll1", "HScroll1"})
        state << QString::number(window->findChild<QScrollBar*>(QString::fromLatin1(name))->value());
    return state;
}

// A click on the name in the window's file list, where the learner would click.
void clickFileName(QWidget* window, const QString& name) {
    // The row is scrolled into view first because the click lands on the centre of the row's
    // rectangle in the viewport, which a row outside the viewport does not have. A QVERIFY here
    // returns only from this helper: the test is marked failed, but the caller's next steps still
    // run.
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    QVERIFY(files);
    const int row = files->rowOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    files->scrollToRow(row);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->rowRect(row).center());
}

void clickButton(QWidget* window, const QString& name) {
    // Finds any kind of button by object name and clicks its centre with the left mouse button, so
    // the button's own click handling runs rather than a direct call to its slot.
    auto* button = window->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// One slot per test, with each _data slot feeding rows to the slot of the same name. The fixture
// fields below are rebuilt for every test by init and torn down by cleanup.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingShowsPlaceholders();
    void windowFrame();
    void controlsStandAtTheirPlaces_data();
    void controlsStandAtTheirPlaces();
    void buttonsCarryCaptionsAndTips_data();
    void buttonsCarryCaptionsAndTips();
    void menuEntries_data();
    void menuEntries();
    void toolbarButtons();
    void cardFacesAndColours_data();
    void cardFacesAndColours();
    void decorationIsDrawn();
    void statusBarPanels();
    void panelOneTakesWhatTheOthersLeave_data();
    void panelOneTakesWhatTheOthersLeave();

    void loadShowsThePage();
    void importedListShowsItsTenCards_data();
    void importedListShowsItsTenCards();
    void pageIndicatorAfterLoad_data();
    void pageIndicatorAfterLoad();
    void loadTurnsCardsBackToQuestions();
    void allCardsButtons();
    void filePathInPanelOne_data();
    void filePathInPanelOne();
    void longPathKeepsTheWindowSize();
    void vanishedFileLeavesTheWindowUsable();
    void unwritableWorkingCopyIsQuiet();
    void deviceUnderADataFileNameIsRefused();
    void longFieldShowsItsStartAndStaysWhole_data();
    void longFieldShowsItsStartAndStaysWhole();

    void scrollBarsShowTheirValues_data();
    void scrollBarsShowTheirValues();

    void exitConfirmation_data();
    void exitConfirmation();
    void messageBoxButtonsInJapanese_data();
    void messageBoxButtonsInJapanese();
    void toolbarIndexesWithoutButtonDoNothing_data();
    void toolbarIndexesWithoutButtonDoNothing();

    void shuffleFrontEnds_data();
    void shuffleFrontEnds();
    void shuffleKeepsAnswerFaces();
    void shuffleWithoutWorkingCopyFails();
    void shuffleAfterWorkingCopyDeleted();

    void printTakesWhatTheCardsShow();
    void printFrontEnds_data();
    void printFrontEnds();

private:
    // Sets the process's current folder to the test folder before building the window, builds it
    // over the test's table, shows it and waits for it to be exposed.
    MainWindow* openWindow();
    // Loads by clicking the name in the file list, the same path the learner takes; the file must
    // already be written, since the list is read when the window opens.
    void load(const QString& name);

    // The current folder at the start of the run; openWindow changes it, and cleanup puts it back
    // before the test folder is removed.
    QString m_startFolder;
    std::unique_ptr<TempDataFolder> m_folder;
    // The window is built over this table and keeps using it, so cleanup resets m_window before
    // this.
    std::unique_ptr<PageTable> m_table;
    std::unique_ptr<MainWindow> m_window;
    // Points at the port installed by init, whose shown list and answers the tests read and set.
    ScriptedMessages* m_messages = nullptr;
};

void MainWindowTest::initTestCase() {
    // Font substitutions are installed once so every test measures text with the same fonts;
    // closing or destroying a window between tests must not quit the application, hence
    // setQuitOnLastWindowClosed(false).
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
    m_startFolder = QDir::currentPath();
}

void MainWindowTest::init() {
    // Every test starts with an empty message record, an empty temporary folder and a table with
    // no page.
    m_messages = &ScriptedMessages::install();
    m_folder = std::make_unique<TempDataFolder>();
    m_table = std::make_unique<PageTable>();
}

void MainWindowTest::cleanup() {
    // The window goes first, since it uses the table, and settle() then lets the events of its
    // destruction run. The current folder is restored before the temporary folder is deleted, and
    // the message port and shuffle source are cleared so the next test's init and setup choose
    // them afresh.
    m_window.reset();
    settle();
    QDir::setCurrent(m_startFolder);
    m_table.reset();
    m_folder.reset();
    setMessagePort(nullptr);
    setShuffleRandom(nullptr);
}

MainWindow* MainWindowTest::openWindow() {
    // The lists start at the process's current folder.
    QDir::setCurrent(m_folder->path());
    // The window reads the table the fixture keeps, so tests can check m_table->pageCount() and
    // page() after a load.
    m_window = std::make_unique<MainWindow>(*m_table);
    m_window->show();
    // A window that is never exposed only warns; the test goes on and fails at its first check
    // that needs a shown window.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the main window was not exposed");
    return m_window.get();
}

void MainWindowTest::load(const QString& name) {
    clickFileName(m_window.get(), name);
}

void MainWindowTest::openingShowsPlaceholders() {
    // A data file is written so that the file list has one entry, yet nothing is loaded: the boxes
    // show placeholders, lblrec shows 1/新規 and the table holds no page.
    m_folder->writeLines(QStringLiteral("a.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();

    QCOMPARE(box(window, 1)->text(), QStringLiteral("タイトル"));
    QCOMPARE(box(window, 2)->text(), QStringLiteral("サブタイトル"));
    QCOMPARE(box(window, 3)->text(), QStringLiteral("設問"));
    // Full-width digits; ten is written with two full-width characters, so each placeholder is 問題
    // or 解答 followed by its card number.
    const QStringList digits{QStringLiteral("１"),  QStringLiteral("２"), QStringLiteral("３"),
                             QStringLiteral("４"),  QStringLiteral("５"), QStringLiteral("６"),
                             QStringLiteral("７"),  QStringLiteral("８"), QStringLiteral("９"),
                             QStringLiteral("１０")};
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(box(window, 2 * k + 2)->text(), QStringLiteral("問題") + digits[k - 1]);
        QCOMPARE(box(window, 2 * k + 3)->text(), QStringLiteral("解答") + digits[k - 1]);
        // The boxes a card reports are the same widgets found by name, so box(n) and card(k) reach
        // the same controls.
        QCOMPARE(card(window, k)->questionBox(), box(window, 2 * k + 2));
        QCOMPARE(card(window, k)->answerBox(), box(window, 2 * k + 3));
    }
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));

    QCOMPARE(textOf(window, QStringLiteral("Textname")), QString());
    QCOMPARE(panel(window, 1)->text(), QString());
    // Panel 2 holds a fixed prefix followed by a printer name, which must not be empty.
    QVERIFY(panel(window, 2)->text().startsWith(QStringLiteral("通常使うプリンタ：")));
    QVERIFY(panel(window, 2)->text().size() > QStringLiteral("通常使うプリンタ：").size());
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/新規"));
    QCOMPARE(m_table->pageCount(), 0);
    QCOMPARE(window->helpFileName(), QStringLiteral("zelk.chm"));

    auto* side = window->findChild<TabPanel*>(QStringLiteral("SSTab11"));
    QCOMPARE(side->currentIndex(), 0);
    QCOMPARE(side->tabBar()->tabText(0), QStringLiteral("学習"));
    QCOMPARE(side->tabBar()->tabText(1), QStringLiteral("編集"));
    QCOMPARE(side->tabBar()->tabText(2), QStringLiteral("印刷"));
    // Both bars run from -10 to 10 in steps of one, starting at 0; Text24 and Text25 show their
    // values and start at "0".
    for (const char* name : {"VScroll1", "HScroll1"}) {
        auto* bar = window->findChild<QScrollBar*>(QString::fromLatin1(name));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->minimum(), -10);
        QCOMPARE(bar->maximum(), 10);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 1);
    }
    QCOMPARE(textOf(window, QStringLiteral("Text24")), QStringLiteral("0"));
    QCOMPARE(textOf(window, QStringLiteral("Text25")), QStringLiteral("0"));

    // The lists start at the current folder; the hidden elements stay hidden.
    QCOMPARE(window->findChild<FolderList*>(QStringLiteral("Dir1"))->path(),
             QDir(m_folder->path()).absolutePath());
    QCOMPARE(window->findChild<FileList*>(QStringLiteral("File1"))->count(), 1);
    // Textlist is the hidden buffer box that loadShowsThePage reads; lblrec stays hidden but still
    // carries the page indicator text that textOf reads.
    QVERIFY(!window->findChild<QWidget*>(QStringLiteral("Textlist"))->isVisible());
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("lblrec"))->isVisible());
    QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("Textname"))->isVisible());
}

void MainWindowTest::windowFrame() {
    MainWindow* window = openWindow();
    QCOMPARE(window->objectName(), QStringLiteral("zelkmain"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Zelkora"));
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Sizable: no fixed size.
    QVERIFY(window->minimumSize() != window->maximumSize());
    // Every control of the client area fits, and the window opens centred on the screen.
    QVERIFY(window->centralWidget()->width() >= twips(11655));
    QVERIFY(window->centralWidget()->height() >= twips(7215));
    const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
    // Centred within a Manhattan distance of two pixels, which allows for odd sizes rounding to
    // one side.
    QVERIFY((window->frameGeometry().center() - screenCentre).manhattanLength() <= 2);

    // Resizing keeps every control where it was.
    const QRect before = card(window, 10)->geometry();
    // Growing the window by 120 by 80 pixels leaves card 10 exactly where it was, because the
    // controls keep fixed geometry; only the toolbar must stretch to the client width.
    window->resize(window->width() + 120, window->height() + 80);
    QApplication::processEvents();
    QCOMPARE(card(window, 10)->geometry(), before);
    QVERIFY(window->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->width() >=
            window->centralWidget()->width());
}

void MainWindowTest::controlsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("twipsPlace");

    // Rectangles are in twips, relative to the named parent; "client" is the object name expected
    // of the parent of the top-level controls.
    const QString client = QStringLiteral("client");
    QTest::newRow("Toolbar1") << QStringLiteral("Toolbar1") << client << QRect(0, 0, 11655, 360);
    QTest::newRow("Command5") << QStringLiteral("Command5") << QStringLiteral("Toolbar1")
                              << QRect(1680, 0, 975, 345);
    QTest::newRow("Text1") << QStringLiteral("Text1") << client << QRect(3000, 50, 2295, 270);
    QTest::newRow("Text2") << QStringLiteral("Text2") << client << QRect(5280, 50, 2295, 270);
    QTest::newRow("Text3") << QStringLiteral("Text3") << client << QRect(7560, 50, 3975, 270);
    for (int k = 1; k <= 10; ++k) {
        const QString name = cardPanelName(k);
        QTest::newRow(qPrintable(QStringLiteral("card %1").arg(k)))
            << name << client << QRect(k <= 5 ? 240 : 4440, 600 + 1320 * ((k - 1) % 5), 3975, 1215);
        // Question and answer boxes share one rectangle inside their card; the card's face decides
        // which of the two is visible.
        QTest::newRow(qPrintable(QStringLiteral("card %1 question").arg(k)))
            << QStringLiteral("Text%1").arg(2 * k + 2) << name << QRect(240, 120, 3615, 725);
        QTest::newRow(qPrintable(QStringLiteral("card %1 answer").arg(k)))
            << QStringLiteral("Text%1").arg(2 * k + 3) << name << QRect(240, 120, 3615, 725);
    }
    QTest::newRow("Drive1") << QStringLiteral("Drive1") << client << QRect(8880, 600, 2535, 300);
    QTest::newRow("Dir1") << QStringLiteral("Dir1") << client << QRect(8880, 960, 2535, 1350);
    QTest::newRow("File1") << QStringLiteral("File1") << client << QRect(8880, 2390, 2535, 1710);
    QTest::newRow("Textname") << QStringLiteral("Textname") << client << QRect(8880, 4110, 2535, 270);
    QTest::newRow("SSTab11") << QStringLiteral("SSTab11") << client << QRect(8880, 4440, 2565, 2655);
    const QString side = QStringLiteral("SSTab11");
    // Command17 and Command4 share a rectangle in SSTab11; printFrontEnds brings SSTab11 to tab
    // index 2 before it clicks Command4.
    QTest::newRow("Command17") << QStringLiteral("Command17") << side << QRect(360, 480, 1815, 855);
    QTest::newRow("Command1") << QStringLiteral("Command1") << side << QRect(360, 1560, 1815, 375);
    QTest::newRow("Command2") << QStringLiteral("Command2") << side << QRect(360, 2040, 1815, 375);
    QTest::newRow("Command3") << QStringLiteral("Command3") << side << QRect(360, 960, 1815, 855);
    QTest::newRow("Command4") << QStringLiteral("Command4") << side << QRect(360, 480, 1815, 855);
    QTest::newRow("Frame2") << QStringLiteral("Frame2") << side << QRect(240, 1440, 2055, 1095);
    const QString frame = QStringLiteral("Frame2");
    QTest::newRow("VScroll1") << QStringLiteral("VScroll1") << frame << QRect(120, 240, 255, 735);
    QTest::newRow("HScroll1") << QStringLiteral("HScroll1") << frame << QRect(1080, 240, 855, 255);
    QTest::newRow("Text25") << QStringLiteral("Text25") << frame << QRect(480, 720, 375, 270);
    QTest::newRow("Text24") << QStringLiteral("Text24") << frame << QRect(1200, 720, 375, 270);
    QTest::newRow("Textlist") << QStringLiteral("Textlist") << client << QRect(6360, 1680, 2175, 3495);
    QTest::newRow("lblrec") << QStringLiteral("lblrec") << client << QRect(8520, 360, 795, 195);
}

void MainWindowTest::controlsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, twipsPlace);
    MainWindow* window = openWindow();
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    // Both the parent's name and the exact pixel rectangle must match, after twipsRect turns the
    // twips into pixels.
    QCOMPARE(control->geometry(),
             twipsRect(twipsPlace.x(), twipsPlace.y(), twipsPlace.width(), twipsPlace.height()));
}

void MainWindowTest::buttonsCarryCaptionsAndTips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    // Whether the button carries an icon; a button with no icon has an empty tip in the one row
    // that has one.
    QTest::addColumn<bool>("picture");

    QTest::newRow("Command5") << QStringLiteral("Command5") << QStringLiteral("1 Card") << QString() << false;
    QTest::newRow("Command17") << QStringLiteral("Command17") << QStringLiteral("並べ替え(&K)")
                               << QStringLiteral("データをランダムに並べ替えます。") << true;
    QTest::newRow("Command1") << QStringLiteral("Command1") << QStringLiteral("すべて問題(&Q)")
                              << QStringLiteral("すべての表示を「問題」にします。") << false;
    QTest::newRow("Command2") << QStringLiteral("Command2") << QStringLiteral("すべて解答(&A)")
                              << QStringLiteral("すべての表示を「答え」にします。") << false;
    QTest::newRow("Command3") << QStringLiteral("Command3") << QStringLiteral("ﾃﾞｰﾀ編集(&D)")
                              << QStringLiteral("データ編集画面に移動します。") << true;
    QTest::newRow("Command4") << QStringLiteral("Command4") << QStringLiteral("印刷(&P)")
                              << QStringLiteral("印刷画面に移動します。") << true;
}

void MainWindowTest::buttonsCarryCaptionsAndTips() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(bool, picture);
    MainWindow* window = openWindow();
    auto* button = window->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), tip);
    QCOMPARE(!button->icon().isNull(), picture);
    // The pixmap must come out non-null at 32 by 32, so an icon with no image in it fails.
    if (picture) // the picture is really there, not an empty icon
        QVERIFY(!button->icon().pixmap(32, 32).isNull());
    // Where the caption has an accelerator, the shortcut is Alt with the character after '&':
    // 並べ替え(&K) gives Alt+K, while "1 Card" has none and is not checked.
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        QCOMPARE(button->shortcut(), QKeySequence(QStringLiteral("Alt+") + caption.at(amp + 1)));
}

void MainWindowTest::menuEntries_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QStringList>("entries"); // name=text, separators as name=

    QTest::newRow("fairume") << QStringLiteral("fairume") << QStringLiteral("ﾌｧｲﾙ(&F)")
                             << QStringList{QStringLiteral("cardme=１カードモード(&O)"),
                                            QStringLiteral("narabeme=並べ替え(&K)"),
                                            QStringLiteral("insatsume=印刷(&P)"), QStringLiteral("sen3="),
                                            QStringLiteral("endme=終了(&X)")};
    QTest::newRow("henme") << QStringLiteral("henme") << QStringLiteral("編集(&E)")
                           << QStringList{QStringLiteral("henshume=ﾃﾞｰﾀ編集(&E)")};
    QTest::newRow("helpme") << QStringLiteral("helpme") << QStringLiteral("ﾍﾙﾌﾟ(&H)")
                            << QStringList{QStringLiteral("helpme1=ﾍﾙﾌﾟ(&H)"), QStringLiteral("sen1="),
                                           QStringLiteral("verme=ﾊﾞｰｼﾞｮﾝ情報(&A)")};
}

void MainWindowTest::menuEntries() {
    QFETCH(QString, menu);
    QFETCH(QString, menuText);
    QFETCH(QStringList, entries);
    MainWindow* window = openWindow();
    auto* found = window->findChild<QMenu*>(menu);
    QVERIFY(found);
    QCOMPARE(found->title(), menuText);
    QStringList shown;
    for (QAction* entry : found->actions())
        shown << entry->objectName() + QLatin1Char('=') + (entry->isSeparator() ? QString() : entry->text());
    QCOMPARE(shown, entries);
}

void MainWindowTest::toolbarButtons() {
    MainWindow* window = openWindow();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    // The tip of each toolbar position in order; positions 3 and 5 are separators and have none.
    const QStringList tips{QStringLiteral("[ﾌｧｲﾙ]-[並べ替え]"),
                           QStringLiteral("[編集]-[ﾃﾞｰﾀ編集]"),
                           QString(),
                           QStringLiteral("[ﾌｧｲﾙ]-[終了]"),
                           QString(),
                           QStringLiteral("[ﾍﾙﾌﾟ]-[ﾍﾙﾌﾟ]")};
    QCOMPARE(toolbar->actions().size(), 6);
    for (int index = 1; index <= 6; ++index) {
        QAction* button = toolbar->actions().at(index - 1);
        const bool separator = index == 3 || index == 5;
        QCOMPARE(button->isSeparator(), separator);
        // An empty tip is turned into a null QString so that it compares equal to the QString()
        // entries in the list.
        QCOMPARE(button->toolTip().isEmpty() ? QString() : button->toolTip(), tips[index - 1]);
        // Separators have no button to click.
        QCOMPARE(qobject_cast<QAbstractButton*>(toolbar->widgetForAction(button)) != nullptr, !separator);
        if (!separator) {
            QVERIFY(!button->icon().pixmap(16, 16).isNull());
            // Each button's data is its own 1-based position, the same numbering
            // toolbarButtonClicked takes, where exitConfirmation calls 4.
            QCOMPARE(button->data().toInt(), index);
        }
    }
    QCOMPARE(toolbar->iconSize(), QSize(16, 16));

    // Buttons 2 and 6 do what their menu twins do; 4 asks before ending (answered No here).
    QSignalSpy editor(window, &MainWindow::editorRequested);
    QSignalSpy help(window, &MainWindow::helpRequested);
    // actions() is zero-based, so at(1) is button 2 (the editor) and at(5) is button 6 (help); one
    // signal each, and the menu twins add one more.
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(1)), Qt::LeftButton);
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(5)), Qt::LeftButton);
    QCOMPARE(editor.size(), 1);
    QCOMPARE(help.size(), 1);
    action(window, QStringLiteral("henshume"))->trigger();
    action(window, QStringLiteral("helpme1"))->trigger();
    QCOMPARE(editor.size(), 2);
    QCOMPARE(help.size(), 2);
    // The scripted No is taken by the next message; at(3) is button 4, which must ask once, under
    // the caption 終了, and then not end the window.
    m_messages->answers = {AnswerNo};
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(3)), Qt::LeftButton);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("終了"));
}

void MainWindowTest::cardFacesAndColours_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("questionCaption");
    QTest::addColumn<QString>("questionLabel");

    // Tab captions are padded with full-width spaces; card 10's caption drops the space before １０
    // that cards 1 to 9 have, while its badge label keeps it.
    QTest::newRow("card 1") << 1 << QStringLiteral("　　　問題　１　　　") << QStringLiteral("問題　１");
    QTest::newRow("card 6") << 6 << QStringLiteral("　　　問題　６　　　") << QStringLiteral("問題　６");
    QTest::newRow("card 7") << 7 << QStringLiteral("　　　問題　７　　　") << QStringLiteral("問題　７");
    QTest::newRow("card 10") << 10 << QStringLiteral("　　　問題１０　　　") << QStringLiteral("問題　１０");
}

void MainWindowTest::cardFacesAndColours() {
    QFETCH(int, k);
    QFETCH(QString, questionCaption);
    QFETCH(QString, questionLabel);
    MainWindow* window = openWindow();
    CardSlot* slot = card(window, k);
    QCOMPARE(slot->tabBar()->tabText(0), questionCaption);
    QCOMPARE(slot->tabBar()->tabText(1), QStringLiteral("　　　　答え　　　　"));

    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    struct Face {
        TextBox* text;
        QColor ink;
        QString label;
        QColor fill;
        QColor outline;
        QRect badge;
    };
    // Question face: blue ink, green badge at the card's left. Answer face: red ink, yellow badge
    // with a blue outline 1440 twips to the right; both boxes take the button face colour as
    // background.
    const Face sides[] = {
        {slot->questionBox(), QColor(0, 0, 255), questionLabel, QColor(192, 255, 192), QColor(0, 192, 0),
         twipsRect(0, 840, 1695, 375)},
        {slot->answerBox(), QColor(255, 0, 0), QStringLiteral("答え"), QColor(255, 255, 192),
         QColor(128, 128, 255), twipsRect(1440, 840, 1695, 375)},
    };
    for (int face = 0; face < 2; ++face) {
        const Face& side = sides[face];
        // Index 0 is the question face and 1 the answer; events are processed so visibility and
        // painting follow the switch before the checks.
        slot->setCurrentIndex(face);
        QApplication::processEvents();
        QVERIFY(side.text->isVisible());
        QVERIFY(!sides[1 - face].text->isVisible());
        QCOMPARE(side.text->palette().color(QPalette::Text), side.ink);
        QCOMPARE(side.text->palette().color(QPalette::Base), buttonFace);
        QCOMPARE(side.text->frameShape(), QFrame::NoFrame);
        QVERIFY(side.text->isReadOnly());
        QCOMPARE(side.text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(side.text->font().family(), gothicFontName());
        // Gothic at 11.25 points with at most 144 characters of input, on both faces.
        QCOMPARE(side.text->font().pointSizeF(), 11.25);
        QCOMPARE(side.text->inputLimit(), 144);

        // The badge and its label, as painted.
        const QImage image = slot->grab().toImage();
        // A point six pixels in from the badge's left edge, halfway down, must be the fill; the
        // centre of the badge's top edge must be the outline colour.
        const QPoint inside = side.badge.topLeft() + QPoint(6, side.badge.height() / 2);
        QCOMPARE(QColor(image.pixel(inside)), side.fill);
        QCOMPARE(QColor(image.pixel(side.badge.center().x(), side.badge.top())), side.outline);
        QLabel* label = nullptr;
        // Both faces' labels are children of the slot, so the one wanted is picked by its text
        // among those now visible.
        for (auto* candidate : slot->findChildren<QLabel*>()) {
            if (candidate->isVisible() && candidate->text() == side.label)
                label = candidate;
        }
        QVERIFY2(label, qPrintable(side.label));
        QCOMPARE(label->palette().color(QPalette::WindowText), side.outline);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    }
}

void MainWindowTest::decorationIsDrawn() {
    MainWindow* window = openWindow();
    // Grabbed from the central widget, so twipsPoint coordinates line up with the client area.
    const QImage image = window->centralWidget()->grab().toImage();
    const QColor grey(128, 128, 128);
    // The two grey lines of the right column and its white outline.
    QCOMPARE(QColor(image.pixel(twipsPoint(10000, 480))), grey);
    QCOMPARE(QColor(image.pixel(twipsPoint(8760, 6500))), grey);
    const QRect outline = twipsRect(8760, 480, 2775, 6735);
    QCOMPARE(QColor(image.pixel(outline.right(), outline.center().y())), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(outline.center().x(), outline.bottom())), QColor(Qt::white));
}

void MainWindowTest::statusBarPanels() {
    MainWindow* window = openWindow();
    QStatusBar* bar = window->statusBar();
    QCOMPARE(bar->objectName(), QStringLiteral("StatusBar1"));
    // The bar is 375 twips high; panels 2 to 4 have fixed widths, and panel 1 takes at least 3000
    // twips.
    QCOMPARE(bar->height(), twips(375));
    QCOMPARE(panel(window, 2)->width(), twips(3500));
    QCOMPARE(panel(window, 3)->width(), twips(1000));
    QCOMPARE(panel(window, 4)->width(), twips(1000));
    QVERIFY(panel(window, 1)->width() >= twips(3000));
    QCOMPARE(panel(window, 3)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(panel(window, 4)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The date and the time are there, and their text fits the panel.
    for (int number : {3, 4}) {
        QLabel* shown = panel(window, number);
        QVERIFY(!shown->text().isEmpty());
        QVERIFY(shown->text().contains(QRegularExpression(QStringLiteral("\\d"))));
        QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width(),
                 qPrintable(shown->text()));
    }
    // The day of the month must appear in panel 3; the checks above ask only that panels 3 and 4
    // hold a digit and fit their panel.
    QVERIFY(panel(window, 3)->text().contains(QString::number(QDate::currentDate().day())));
}

void MainWindowTest::panelOneTakesWhatTheOthersLeave_data() {
    QTest::addColumn<int>("widen");
    QTest::addColumn<int>("panelOne");
    // At the opening size panel 1 is 5925 twips; it takes every pixel the window gains or loses,
    // down to the window's minimum, where it keeps its own minimum of 3000.
    QTest::newRow("opening size") << 0 << twips(5925);
    // Every pixel gained or lost goes to panel 1: a window 120 pixels wider gives twips(5925) +
    // 120, and 1000 pixels narrower stops at the 3000-twip minimum.
    QTest::newRow("wider by 120 px") << 120 << twips(5925) + 120;
    QTest::newRow("narrower by 60 px") << -60 << twips(5925) - 60;
    QTest::newRow("narrowest") << -1000 << twips(3000);
}

void MainWindowTest::panelOneTakesWhatTheOthersLeave() {
    QFETCH(int, widen);
    QFETCH(int, panelOne);
    MainWindow* window = openWindow();
    // The window opens at exactly 11655 twips wide, the width the data rows are counted from.
    QCOMPARE(window->width(), twips(11655));
    window->resize(window->width() + widen, window->height());
    QApplication::processEvents();
    QCOMPARE(panel(window, 1)->width(), panelOne);
    // Edge to edge, in order, and all inside the bar: no panel's text runs over another's.
    for (int number = 2; number <= 4; ++number)
        QCOMPARE(panel(window, number)->x(), panel(window, number - 1)->geometry().right() + 1);
    QVERIFY(panel(window, 4)->geometry().right() < window->statusBar()->width());
    QCOMPARE(panel(window, 2)->width(), twips(3500));
    // The toolbar band and the status bar stay whole at the smallest size.
    QVERIFY(window->height() >= window->menuBar()->height() + twips(360) + twips(375));
}

void MainWindowTest::loadShowsThePage() {
    // TempDataFolder::page() gives 23 lines: title, subtitle, question text, ten questions and ten
    // answers, P-prefixed.
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));

    QCOMPARE(box(window, 1)->text(), QStringLiteral("Pタイトル"));
    QCOMPARE(box(window, 2)->text(), QStringLiteral("P副題"));
    QCOMPARE(box(window, 3)->text(), QStringLiteral("P設問文"));
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(card(window, k)->questionBox()->text(), QStringLiteral("P問%1").arg(k));
        QCOMPARE(card(window, k)->answerBox()->text(), QStringLiteral("P答%1").arg(k));
    }
    // Card 6 is the top card of the right column, in SSTab7, with Text14 and Text15.
    auto* sixth = window->findChild<CardSlot*>(QStringLiteral("SSTab7"));
    QCOMPARE(sixth->pos(), twipsPoint(4440, 600));
    QCOMPARE(sixth->tabBar()->tabText(0), QStringLiteral("　　　問題　６　　　"));
    QCOMPARE(box(window, 14)->text(), QStringLiteral("P問6"));
    QCOMPARE(box(window, 15)->text(), QStringLiteral("P答6"));
    QVERIFY(sixth->isAncestorOf(box(window, 14)));
    auto* seventh = window->findChild<CardSlot*>(QStringLiteral("SSTab6"));
    QCOMPARE(seventh->pos(), twipsPoint(4440, 1920));
    QCOMPARE(box(window, 16)->text(), QStringLiteral("P問7"));
    QVERIFY(seventh->isAncestorOf(box(window, 17)));

    QCOMPARE(textOf(window, QStringLiteral("Textname")), QStringLiteral("page.dat"));
    QCOMPARE(panel(window, 1)->text(), m_folder->filePath(QStringLiteral("page.dat")));
    // The buffer text is the page's lines joined by newline, with a newline after the last.
    QCOMPARE(window->study().bufferText(),
             TempDataFolder::page().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The working copy kpri.da1 beside the data file is the data file's bytes with one more CR LF
    // at the end.
    QCOMPARE(m_folder->readBytes(QStringLiteral("kpri.da1")),
             m_folder->readBytes(QStringLiteral("page.dat")) + QByteArrayLiteral("\r\n"));
    // The hidden buffer holds the bytes that went to the working copy, but its last CR LF.
    auto* buffer = window->findChild<BufferBox*>(QStringLiteral("Textlist"));
    QVERIFY(buffer);
    QCOMPARE(buffer->bytes() + QByteArrayLiteral("\r\n"), m_folder->readBytes(QStringLiteral("kpri.da1")));
    QVERIFY(m_messages->shown.isEmpty());
}

// A list imported with the companion opens as its ten cards, in either encoding it is written in.
void MainWindowTest::importedListShowsItsTenCards_data() {
    // Each row gives a CSV list, the exit code expected from the import tool, and the ten
    // questions and answers the loaded file must show.
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("answers");

    QStringList questions;
    QStringList answers;
    for (int k = 1; k <= 10; ++k) {
        questions.append(QStringLiteral("語%1").arg(k));
        answers.append(QStringLiteral("word %1").arg(k));
    }
    QString list;
    for (int k = 0; k < 10; ++k)
        list += questions.at(k) + QLatin1Char(',') + answers.at(k) + QLatin1String("\r\n");
    // Ten plain rows; the tool exits with 0.
    QTest::newRow("code page 932") << list << 0 << questions << answers;

    QStringList awkward = questions;
    QStringList awkwardAnswers = answers;
    awkward[0] = QStringLiteral("café, s'il vous plaît");
    awkwardAnswers[0] = QStringLiteral("コーヒーを「”一杯”」");
    awkward[9] = QString();
    awkwardAnswers[9] = QStringLiteral("line one line two");
    // The first row quotes a field holding a comma and doubles quotes inside a quoted field, so
    // the answer shows 「”一杯”」 with single quotes; the last row has an empty question and a quoted
    // line break, which the card shows as a space, giving "line one line two". The tool exits with
    // 1 for this list, and the cards still load.
    list = QStringLiteral("\"café, s'il vous plaît\",\"コーヒーを「\"\"一杯\"\"」\"\r\n");
    for (int k = 1; k < 9; ++k)
        list += questions.at(k) + QLatin1Char(',') + answers.at(k) + QLatin1String("\r\n");
    list += QStringLiteral(",\"line one\nline two\"\r\n");
    QTest::newRow("UTF-8, quotes and a line break") << list << 1 << awkward << awkwardAnswers;
}

void MainWindowTest::importedListShowsItsTenCards() {
    QFETCH(QString, list);
    QFETCH(int, status);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, answers);

    m_folder->writeBytes(QStringLiteral("words.csv"), list.toUtf8());
    // The built import tool is run on the list with -o naming the test folder, where it writes
    // words-01.dat.
    QProcess import;
    import.start(QStringLiteral(ZELK_BINARY_DIR "/src/tools/zelkora-cards"),
                 {QStringLiteral("import"), m_folder->filePath(QStringLiteral("words.csv")),
                  QStringLiteral("-o"), m_folder->path()});
    QVERIFY(import.waitForFinished(30000));
    QCOMPARE(import.exitCode(), status);

    MainWindow* window = openWindow();
    load(QStringLiteral("words-01.dat"));
    // The title is the list's base name and the subtitle その1; the page indicator reads 1/1.
    QCOMPARE(box(window, 1)->text(), QStringLiteral("words"));
    QCOMPARE(box(window, 2)->text(), QStringLiteral("その1"));
    QCOMPARE(box(window, 3)->text(), QStringLiteral("次の語の意味を答えましょう。"));
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(card(window, k)->questionBox()->text(), questions.at(k - 1));
        QCOMPARE(card(window, k)->answerBox()->text(), answers.at(k - 1));
    }
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/1"));
    QVERIFY(m_messages->shown.isEmpty());
}

void MainWindowTest::pageIndicatorAfterLoad_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("indicator");
    // 23 lines make one page.
    QTest::newRow("23 lines") << TempDataFolder::page() << QStringLiteral("1/1");
    // Any line past the 23rd starts a second page, even a single empty one, so the indicator shows
    // 1/2.
    QTest::newRow("23 lines and an empty line")
        << (TempDataFolder::page() << QString()) << QStringLiteral("1/2");
    QTest::newRow("two pages") << (TempDataFolder::page() + TempDataFolder::page(QStringLiteral("Q")))
                               << QStringLiteral("1/2");
    // An empty file loads as no page at all: 1/0.
    QTest::newRow("empty file") << QStringList() << QStringLiteral("1/0");
}

void MainWindowTest::pageIndicatorAfterLoad() {
    QFETCH(QStringList, lines);
    QFETCH(QString, indicator);
    m_folder->writeLines(QStringLiteral("data.dat"), lines);
    MainWindow* window = openWindow();
    // Before any load the indicator reads 1/新規.
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/新規"));
    load(QStringLiteral("data.dat"));
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), indicator);
}

void MainWindowTest::loadTurnsCardsBackToQuestions() {
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    // The learner turns cards 2 and 5 by their tabs, and card 7 too.
    for (int k : {2, 5, 7}) {
        QTabBar* bar = card(window, k)->tabBar();
        // Tab 1 is the answer face, so cards 2, 5 and 7 are turned to their answers by a click on
        // that tab.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    }
    QCOMPARE(faces(window), (QList<int>{0, 1, 0, 0, 1, 0, 1, 0, 0, 0}));
    load(QStringLiteral("page.dat"));
    // Loading turns every card back to its question, so the question box shows and the answer box
    // hides.
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));
    QVERIFY(box(window, 4)->isVisible());
    QVERIFY(!box(window, 5)->isVisible());
}

void MainWindowTest::allCardsButtons() {
    MainWindow* window = openWindow();
    // Card 3 alone is on its answer when the snapshot is taken.
    card(window, 3)->setCurrentIndex(1);
    const QStringList before = snapshot(window);

    clickButton(window, QStringLiteral("Command2"));
    QCOMPARE(faces(window), QList<int>(10, CardSlot::AnswerFace));
    for (int k = 1; k <= 10; ++k)
        QVERIFY(card(window, k)->answerBox()->isVisible());
    clickButton(window, QStringLiteral("Command1"));
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));

    // Nothing else changes: only the faces differ from before (card 3 was on its answer).
    QStringList after = snapshot(window);
    QCOMPARE(after.size(), before.size());
    int differences = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        differences += after[i] != before[i];
    QCOMPARE(differences, 1);
}

void MainWindowTest::filePathInPanelOne_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // In the root folder the path is "/cards.dat", with no doubled slash.
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/cards.dat");
    QTest::newRow("folder") << QStringLiteral("/home/learner") << QStringLiteral("/home/learner/cards.dat");
}

void MainWindowTest::filePathInPanelOne() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    MainWindow* window = openWindow();
    window->study().showFilePath(FileName::inFolder(folder, QStringLiteral("cards.dat")).text());
    QCOMPARE(panel(window, 1)->text(), path);
}

void MainWindowTest::longPathKeepsTheWindowSize() {
    MainWindow* window = openWindow();
    const QSize before = window->size();
    // A 400-character path in panel 1 neither widens the window nor squeezes panel 2.
    window->study().showFilePath(QStringLiteral("/") + QString(400, QLatin1Char('x')) +
                                 QStringLiteral("/a.dat"));
    QApplication::processEvents();
    QCOMPARE(window->size(), before);
    QCOMPARE(panel(window, 2)->width(), twips(3500));
}

void MainWindowTest::vanishedFileLeavesTheWindowUsable() {
    m_folder->writeLines(QStringLiteral("a.dat"), TempDataFolder::page(QStringLiteral("A")));
    m_folder->writeLines(QStringLiteral("b.dat"), TempDataFolder::page(QStringLiteral("B")));
    MainWindow* window = openWindow();
    load(QStringLiteral("a.dat"));
    // b.dat is removed after the list was read, so its name is still there to click.
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("b.dat"))));

    load(QStringLiteral("b.dat"));
    QCOMPARE(m_messages->shown.size(), 1);
    const MessageRequest& message = m_messages->shown.first();
    // One message, with the load failure text, caption zelk, an OK button and no question icon.
    QCOMPARE(message.text, StudyCards::loadFailureText(QStringLiteral("b.dat")));
    QVERIFY(message.text.startsWith(QStringLiteral("データファイル「b.dat」を読み込めませんでした。\n")));
    QCOMPARE(message.caption, QStringLiteral("zelk"));
    QCOMPARE(message.buttons, MessageRequest::Buttons::Ok);
    QVERIFY(!message.questionIcon);

    // The window is still there, the list shows the folder as it is now, the cards what they
    // showed; the loader had already counted no page.
    QVERIFY(window->isVisible());
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    QCOMPARE(files->count(), 1);
    // After the failure the list is read again and b.dat is gone from it, while card 1 still shows
    // a.dat's first question.
    QCOMPARE(files->rowOf(QStringLiteral("b.dat")), -1);
    QCOMPARE(box(window, 4)->text(), QStringLiteral("A問1"));
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/0"));

    // And it goes on working.
    m_folder->writeLines(QStringLiteral("c.dat"), TempDataFolder::page(QStringLiteral("C")));
    // c.dat was written after the list was read, so the list is refreshed before its name can be
    // clicked.
    files->refresh();
    load(QStringLiteral("c.dat"));
    QCOMPARE(box(window, 4)->text(), QStringLiteral("C問1"));
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/1"));
    // The good load adds no message: the count stays at the one from b.dat.
    QCOMPARE(m_messages->shown.size(), 1);
}

void MainWindowTest::deviceUnderADataFileNameIsRefused() {
    // A link to a device that never ends: refused at once with the load failure message, where
    // reading it would fill the memory until the program is killed.
    m_folder->writeLines(QStringLiteral("a.dat"), TempDataFolder::page(QStringLiteral("A")));
    // zero.dat is a symbolic link to /dev/zero, listed like any data file.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_folder->filePath(QStringLiteral("zero.dat"))));
    MainWindow* window = openWindow();
    load(QStringLiteral("a.dat"));
    load(QStringLiteral("zero.dat"));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, StudyCards::loadFailureText(QStringLiteral("zero.dat")));
    QVERIFY(window->isVisible());
    QCOMPARE(box(window, 4)->text(), QStringLiteral("A問1"));
    // After the refusal a good file loads as usual and sets the indicator to 1/1.
    load(QStringLiteral("a.dat"));
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/1"));
}

void MainWindowTest::unwritableWorkingCopyIsQuiet() {
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    // A folder in the working copy's place: it cannot be written, by anyone.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("kpri.da1")));
    MainWindow* window = openWindow();
    // Card 4 is turned to its answer so the load can be seen to turn it back.
    card(window, 4)->setCurrentIndex(1);
    load(QStringLiteral("page.dat"));

    // The working copy could not be written, yet the load gives no message and fills the window,
    // indicator, name and path as usual.
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(box(window, 1)->text(), QStringLiteral("Pタイトル"));
    QCOMPARE(box(window, 23)->text(), QStringLiteral("P答10"));
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/1"));
    QCOMPARE(textOf(window, QStringLiteral("Textname")), QStringLiteral("page.dat"));
    QCOMPARE(panel(window, 1)->text(), m_folder->filePath(QStringLiteral("page.dat")));
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));

    // A shuffle then reports its own message.
    clickButton(window, QStringLiteral("Command17"));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("並べ替えるデータが読み込まれていません"));
    QVERIFY(window->isVisible());
}

void MainWindowTest::longFieldShowsItsStartAndStaysWhole_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("field");
    // unbrokenWord(1 << 20) is 1048576 characters; fields are numbered from 1, so page[3] is field
    // 4 (question 1), page[22] field 23 (answer 10) and page[12] field 13 (question 10).
    const QString word = unbrokenWord(1 << 20);
    QStringList page = TempDataFolder::page();
    page[3] = word;
    QTest::newRow("unbroken 1 MB, question 1") << page << 4;
    QTest::newRow("unbroken 1 MB, the file's only line (title)") << QStringList{word} << 1;
    page = TempDataFolder::page();
    page[22] = word;
    QTest::newRow("unbroken 1 MB, answer 10") << page << 23;
    page = TempDataFolder::page();
    // 524288 kanji; each takes two bytes in code page 932, so the field is 1 MB in the file.
    page[12] = QString(1 << 19, QChar(u'漢'));
    QTest::newRow("Japanese 1 MB, question 10") << page << 13;
    page = TempDataFolder::page();
    // "word " repeated 262144 times, 1310720 characters with spaces to wrap at.
    page[3] = QStringLiteral("word ").repeated(1 << 18);
    QTest::newRow("spaced words 1 MB, question 1") << page << 4;
}

// A field far longer than a card holds loads at once: its box shows the start of the text wrapped
// at the box's edge, and the whole text goes on to printing and back into the table.
void MainWindowTest::longFieldShowsItsStartAndStaysWhole() {
    QFETCH(QStringList, lines);
    QFETCH(int, field);
    m_folder->writeLines(QStringLiteral("long.dat"), lines);
    MainWindow* window = openWindow();
    load(QStringLiteral("long.dat"));

    // Fields are compared trimmed; the spaced row ends in a space that the box does not keep.
    const QString text = lines.at(field - 1).trimmed();
    // Fields 14 to 23 are answers, whose boxes show only after Command2 turns every card to its
    // answer.
    if (field >= 14)
        clickButton(window, QStringLiteral("Command2"));
    TextBox* shown = window->study().fieldBox(field);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->text() == text);
    // topLine gives the box's first visual line; the text must wrap into more than one line, and
    // that line must be the start of the text and fit the viewport.
    const TopLine top = topLine(shown);
    QVERIFY2(top.lines > 1, "the text is not wrapped");
    QVERIFY(!top.text.isEmpty());
    QVERIFY2(text.startsWith(top.text), qPrintable(top.text));
    QVERIFY2(top.width <= shown->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(top.width).arg(shown->viewport()->width())));
    // The other fields still load: the title stays Pタイトル unless field 1 is the long one.
    if (field != 1)
        QCOMPARE(box(window, 1)->text(), QStringLiteral("Pタイトル"));

    if (field >= 4) {
        const SheetTexts texts = window->cardTexts();
        // Field 13 gives index 9 among the questions, and field 23 gives (23 − 4) % 10 = 9 among
        // the answers.
        const size_t index = static_cast<size_t>((field - 4) % 10);
        QVERIFY((field <= 13 ? texts.questions[index] : texts.answers[index]) == text);
    }
    // setdata copies the boxes back: the table keeps the whole field.
    window->study().setdata();
    // The table's page 1 holds the field as the code page 932 bytes of the whole text.
    QVERIFY(m_table->page(1).field(field) == Cp932::encode(text).bytes);
    QVERIFY(m_messages->shown.isEmpty());
}

void MainWindowTest::scrollBarsShowTheirValues_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("box");
    // A slider action is triggered as a learner's click would; -1 sets the value directly instead.
    QTest::addColumn<int>("action"); // QAbstractSlider::SliderAction, or -1 to set `value`
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("horizontal to its left end")
        << QStringLiteral("HScroll1") << QStringLiteral("Text24") << int(QAbstractSlider::SliderToMinimum)
        << 0 << QStringLiteral("-10");
    QTest::newRow("horizontal to its right end")
        << QStringLiteral("HScroll1") << QStringLiteral("Text24") << int(QAbstractSlider::SliderToMaximum)
        << 0 << QStringLiteral("10");
    QTest::newRow("vertical one step down")
        << QStringLiteral("VScroll1") << QStringLiteral("Text25") << int(QAbstractSlider::SliderSingleStepAdd)
        << 0 << QStringLiteral("1");
    // A page step is 1, so one page up from 0 gives -1.
    QTest::newRow("vertical one page up")
        << QStringLiteral("VScroll1") << QStringLiteral("Text25") << int(QAbstractSlider::SliderPageStepSub)
        << 0 << QStringLiteral("-1");
    QTest::newRow("vertical at 7") << QStringLiteral("VScroll1") << QStringLiteral("Text25") << -1 << 7
                                   << QStringLiteral("7");
    // Setting -15 is clamped to the bar's minimum, and the box shows -10.
    QTest::newRow("horizontal below its range")
        << QStringLiteral("HScroll1") << QStringLiteral("Text24") << -1 << -15 << QStringLiteral("-10");
}

void MainWindowTest::scrollBarsShowTheirValues() {
    QFETCH(QString, bar);
    QFETCH(QString, box);
    QFETCH(int, action);
    QFETCH(int, value);
    QFETCH(QString, shown);
    MainWindow* window = openWindow();
    auto* scroll = window->findChild<QScrollBar*>(bar);
    QVERIFY(scroll);
    if (action >= 0)
        scroll->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
    else
        scroll->setValue(value);
    auto* text = window->findChild<QLineEdit*>(box);
    QCOMPARE(text->text(), shown);
    QVERIFY(text->isReadOnly());
    // The value box is read-only and right-aligned.
    QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The other box keeps "0".
    const QString other =
        box == QLatin1String("Text24") ? QStringLiteral("Text25") : QStringLiteral("Text24");
    QCOMPARE(window->findChild<QLineEdit*>(other)->text(), QStringLiteral("0"));
}

void MainWindowTest::exitConfirmation_data() {
    QTest::addColumn<QString>("frontEnd");
    QTest::addColumn<int>("answer");
    // Each front end is tried with both answers.
    QTest::newRow("menu, No") << QStringLiteral("endme") << int(AnswerNo);
    QTest::newRow("menu, Yes") << QStringLiteral("endme") << int(AnswerYes);
    QTest::newRow("toolbar 4, No") << QStringLiteral("toolbar") << int(AnswerNo);
    QTest::newRow("toolbar 4, Yes") << QStringLiteral("toolbar") << int(AnswerYes);
}

void MainWindowTest::messageBoxButtonsInJapanese_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("exit confirmation")
        << QStringLiteral("exit") << QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")};
    QTest::newRow("failure of a shuffle") << QStringLiteral("shuffle") << QStringList{QStringLiteral("OK")};
}

// The real message boxes, with Qt's Japanese translation in place as at the program's start.
void MainWindowTest::messageBoxButtonsInJapanese() {
    QFETCH(QString, action);
    QFETCH(QStringList, buttons);
    // Qt's Japanese translation is installed, and clearing the message port lets the window show
    // real message boxes instead of scripted requests.
    QVERIFY(installJapaneseTranslation());
    setMessagePort(nullptr);
    MainWindow* window = openWindow();
    QStringList shown;
    // The zero-time timer runs once the modal box's own event loop is turning; it reads the
    // buttons and rejects the box so confirmExit or shuffle returns. With no modal box, shown
    // stays empty and the comparison fails.
    QTimer::singleShot(0, window, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Left to right as the box lays them out; the accelerator's "(&Y)" is no part of the word.
        QList<QAbstractButton*> pressable = box->buttons();
        std::sort(pressable.begin(), pressable.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* button : pressable)
            shown << button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        box->reject();
    });
    if (action == QStringLiteral("exit"))
        window->confirmExit();
    else
        window->shuffle();
    QCOMPARE(shown, buttons);
}

void MainWindowTest::exitConfirmation() {
    QFETCH(QString, frontEnd);
    QFETCH(int, answer);
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));
    // Card 2 on its answer and HScroll1 at 3 make state that a No answer must leave alone.
    card(window, 2)->setCurrentIndex(1);
    window->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
    const QStringList before = snapshot(window);
    const QByteArray workingCopy = m_folder->readBytes(QStringLiteral("kpri.da1"));

    QSignalSpy exit(window, &MainWindow::exitConfirmed);
    QSignalSpy closed(window, &MainWindow::closed);
    m_messages->answers = {static_cast<MessageAnswer>(answer)};
    if (frontEnd == QLatin1String("endme"))
        action(window, frontEnd)->trigger();
    else
        window->toolbarButtonClicked(4);

    QCOMPARE(m_messages->shown.size(), 1);
    const MessageRequest& asked = m_messages->shown.first();
    // The question text ends in a carriage return, character 13.
    QCOMPARE(asked.text, QStringLiteral("終了しますか？") + QChar(13));
    QCOMPARE(asked.caption, QStringLiteral("終了"));
    QCOMPARE(asked.buttons, MessageRequest::Buttons::YesNo);
    QVERIFY(asked.questionIcon);

    // exitConfirmed fires once for Yes and not at all for No; closed never fires here, so the
    // confirmation alone does not close the window.
    QCOMPARE(exit.size(), answer == AnswerYes ? 1 : 0);
    QCOMPARE(closed.size(), 0);
    if (answer == AnswerNo) {
        // On No the window and the working copy are exactly as before.
        QCOMPARE(snapshot(window), before);
        QCOMPARE(m_folder->readBytes(QStringLiteral("kpri.da1")), workingCopy);
        QVERIFY(window->isVisible());
    }
}

void MainWindowTest::toolbarIndexesWithoutButtonDoNothing_data() {
    QTest::addColumn<int>("index");
    // 3 and 5 are the separators; 0, 7 and -1 lie outside buttons 1 to 6.
    for (int index : {0, 3, 5, 7, -1})
        QTest::newRow(qPrintable(QString::number(index))) << index;
}

void MainWindowTest::toolbarIndexesWithoutButtonDoNothing() {
    QFETCH(int, index);
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));
    const QStringList before = snapshot(window);
    QSignalSpy editor(window, &MainWindow::editorRequested);
    QSignalSpy help(window, &MainWindow::helpRequested);
    QSignalSpy exit(window, &MainWindow::exitConfirmed);
    QSignalSpy oneCard(window, &MainWindow::oneCardRequested);

    window->toolbarButtonClicked(index);
    QVERIFY(m_messages->shown.isEmpty());
    // No signal, no message and no visible change for any of these indexes.
    QCOMPARE(editor.size() + help.size() + exit.size() + oneCard.size(), 0);
    QCOMPARE(snapshot(window), before);
}

void MainWindowTest::shuffleFrontEnds_data() {
    QTest::addColumn<QString>("frontEnd");
    // The three ways to shuffle: the menu entry, the side button and toolbar button 1.
    QTest::newRow("menu narabeme") << QStringLiteral("narabeme");
    QTest::newRow("button Command17") << QStringLiteral("Command17");
    QTest::newRow("toolbar button 1") << QStringLiteral("toolbar");
}

void MainWindowTest::shuffleFrontEnds() {
    QFETCH(QString, frontEnd);
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));
    // Installed after the load, so its ten draws are there for the shuffle.
    setShuffleRandom(std::make_unique<ScriptedRandom>(drawsFor(ForcedLines)));

    if (frontEnd == QLatin1String("narabeme")) {
        action(window, frontEnd)->trigger();
    } else if (frontEnd == QLatin1String("Command17")) {
        clickButton(window, frontEnd);
    } else {
        auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    }

    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(box(window, 1)->text(), QStringLiteral("Pタイトル"));
    QCOMPARE(box(window, 3)->text(), QStringLiteral("P設問文"));
    for (int k = 1; k <= 10; ++k) {
        const int pair = ForcedLines[k - 1] - 3;
        QCOMPARE(card(window, k)->questionBox()->text(), QStringLiteral("P問%1").arg(pair));
        QCOMPARE(card(window, k)->answerBox()->text(), QStringLiteral("P答%1").arg(pair));
    }
    // After a shuffle Textname shows 並べ替え済み and the indicator 1/2, while panel 1 keeps the data
    // file's path.
    QCOMPARE(textOf(window, QStringLiteral("Textname")), QStringLiteral("並べ替え済み"));
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), QStringLiteral("1/2"));
    QCOMPARE(panel(window, 1)->text(), m_folder->filePath(QStringLiteral("page.dat")));
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));
    // The selection stays, and the data file itself is untouched.
    QCOMPARE(window->findChild<FileList*>(QStringLiteral("File1"))->selectedName(),
             QStringLiteral("page.dat"));
    QStringList written = TempDataFolder::page().mid(0, 3);
    for (int line : ForcedLines)
        written << TempDataFolder::page().at(line - 1);
    for (int line : ForcedLines)
        written << TempDataFolder::page().at(line + 9);
    QCOMPARE(window->study().bufferText(), written.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // No kpri.da0 is left behind in the folder.
    QVERIFY(!m_folder->exists(QStringLiteral("kpri.da0")));
}

void MainWindowTest::shuffleKeepsAnswerFaces() {
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));
    // All cards are on their answers before the shuffle.
    clickButton(window, QStringLiteral("Command2"));
    setShuffleRandom(std::make_unique<ScriptedRandom>(drawsFor(ForcedLines)));
    clickButton(window, QStringLiteral("Command17"));

    // The shuffle keeps every card on its answer, now showing the shuffled answers.
    QCOMPARE(faces(window), QList<int>(10, CardSlot::AnswerFace));
    for (int k = 1; k <= 10; ++k) {
        TextBox* answer = card(window, k)->answerBox();
        QVERIFY(answer->isVisible());
        QCOMPARE(answer->text(), QStringLiteral("P答%1").arg(ForcedLines[k - 1] - 3));
    }
}

void MainWindowTest::shuffleWithoutWorkingCopyFails() {
    // Nothing loaded, nothing selected.
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    // The placeholders and indicator the window opened with, to be compared after the failure.
    const QString cardText = box(window, 4)->text();
    const QString indicator = textOf(window, QStringLiteral("lblrec"));

    clickButton(window, QStringLiteral("Command17"));
    QCOMPARE(m_messages->shown.size(), 1);
    const MessageRequest& message = m_messages->shown.first();
    QCOMPARE(message.text, QStringLiteral("並べ替えるデータが読み込まれていません"));
    QCOMPARE(message.caption, QStringLiteral("zelk"));
    QCOMPARE(message.buttons, MessageRequest::Buttons::Ok);
    QVERIFY(!message.questionIcon);
    // With nothing loaded panel 1 and Textname both show *.DAT.
    QCOMPARE(panel(window, 1)->text(), QStringLiteral("*.DAT"));
    QCOMPARE(textOf(window, QStringLiteral("Textname")), QStringLiteral("*.DAT"));
    // The cards and the indicator keep what they showed.
    QCOMPARE(box(window, 4)->text(), cardText);
    QCOMPARE(textOf(window, QStringLiteral("lblrec")), indicator);
    QVERIFY(window->isVisible());
}

void MainWindowTest::shuffleAfterWorkingCopyDeleted() {
    // The learner deleted kpri.da1 after the load, as the README allows: the window has loaded
    // the file, so it shuffles it.
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("kpri.da1"))));
    setShuffleRandom(std::make_unique<ScriptedRandom>(drawsFor(ForcedLines)));
    clickButton(window, QStringLiteral("Command17"));

    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(textOf(window, QStringLiteral("Textname")), QStringLiteral("並べ替え済み"));
    QCOMPARE(card(window, 1)->questionBox()->text(), QStringLiteral("P問%1").arg(ForcedLines[0] - 3));
    QCOMPARE(panel(window, 1)->text(), m_folder->filePath(QStringLiteral("page.dat")));
    // The shuffle writes kpri.da1 again and leaves no kpri.da0.
    QVERIFY(m_folder->exists(QStringLiteral("kpri.da1")));
    QVERIFY(!m_folder->exists(QStringLiteral("kpri.da0")));
}

void MainWindowTest::printTakesWhatTheCardsShow() {
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));
    // After a load, cardTexts holds each card's question and answer, indexed from 0 for card 1.
    const SheetTexts texts = window->cardTexts();
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(texts.questions[static_cast<size_t>(k - 1)], QStringLiteral("P問%1").arg(k));
        QCOMPARE(texts.answers[static_cast<size_t>(k - 1)], QStringLiteral("P答%1").arg(k));
    }
}

void MainWindowTest::printFrontEnds_data() {
    QTest::addColumn<QString>("frontEnd");
    QTest::newRow("button Command4") << QStringLiteral("Command4");
    QTest::newRow("menu insatsume") << QStringLiteral("insatsume");
}

void MainWindowTest::printFrontEnds() {
    QFETCH(QString, frontEnd);
    m_folder->writeLines(QStringLiteral("page.dat"), TempDataFolder::page());
    MainWindow* window = openWindow();
    load(QStringLiteral("page.dat"));

    // The dialog is answered by printing to a PDF file, as a user without a printer does.
    const QString pdf = m_folder->filePath(QStringLiteral("sheet.pdf"));
    QStringList dialogs;
    bool ownedByWindow = false;
    // The step stands in for the learner at the print dialog: it records the dialog's name and
    // owner, points it at a PDF file and returns true to go on.
    window->setPrintDialogStep([&](PrintDialog& dialog) {
        dialogs << dialog.objectName();
        ownedByWindow = dialog.parentWidget() == window;
        dialog.chooseFile(pdf);
        return true;
    });
    // Panel 2 has its answer from the print server before the window is compared.
    QTRY_VERIFY_WITH_TIMEOUT(!panel(window, 2)->text().contains(QStringLiteral("確認中")), 10000);
    const QStringList before = snapshot(window);
    if (frontEnd == QLatin1String("Command4")) {
        // Command4 sits on SSTab11's print tab, index 2, which is brought forward before the
        // click.
        window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(2);
        clickButton(window, frontEnd);
    } else {
        action(window, frontEnd)->trigger();
    }

    // The dialog opens once the print server has said whether it answers.
    QTRY_VERIFY_WITH_TIMEOUT(!window->printing(), 10000);
    // Exactly one dialog, named CommonDialog1, owned by the main window.
    QCOMPARE(dialogs, QStringList{QStringLiteral("CommonDialog1")});
    QVERIFY(ownedByWindow);
    QFile sheet(pdf);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // The file begins with "%PDF-", the signature every PDF file starts with.
    QVERIFY(sheet.read(5) == QByteArrayLiteral("%PDF-"));
    QVERIFY(m_messages->shown.isEmpty());
    // Printing changes nothing the learner sees in the window.
    QCOMPARE(snapshot(window), before);
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
