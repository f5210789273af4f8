/*
 * Exercises the one-card study window through its public slots and through mouse and key input,
 * checking what a user would see and what reaches the data folder. Each test gets a fresh
 * temporary folder, page table and scripted message recorder from init(), and cleanup() tears down
 * the windows before the table and folder they were given. Most tests open the window with
 * openWindow(), point its file list at the folder, and load a file by clicking it. Only
 * tableOutlivesTheWindow builds its own StudyTables and WindowSwitcher, so it can follow the table
 * across a return to the main window and a second one-card window.
 */
#include "core/PageTable.h"
#include "support/SwitchingSupport.h"
#include "support/TestSupport.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/Fonts.h"
#include "windows/files/FileList.h"
#include "windows/notices/OpeningWindow.h"
#include "windows/study/BufferBox.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/StudyTables.h"
#include "windows/widgets/TextBox.h"
#include "windows/widgets/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zelk;
using namespace zelk::test;

namespace {

// Yields null when no box of that name exists, as findChild does, so callers that dereference it
// expect the box to be there.
TextBox* textBox(QWidget* window, int number) {
    return window->findChild<TextBox*>(QStringLiteral("Text%1").arg(number));
}

CardSlot* panel(QWidget* window, int card) {
    return window->findChild<CardSlot*>(OneCardWindow::panelName(card));
}

// Scans SSTab1..SSTab10 in card order and tolerates missing panels, so the list holds only panels
// that exist and are shown.
QStringList visiblePanels(QWidget* window) {
    QStringList names;
    for (int card = 1; card <= 10; ++card) {
        if (CardSlot* slot = panel(window, card); slot && slot->isVisible())
            names << slot->objectName();
    }
    return names;
}

// Unlike visiblePanels, dereferences each panel, so it expects all ten to exist; the result lists
// the current tab index of cards 1 to 10 in order.
QList<int> faces(QWidget* window) {
    QList<int> result;
    for (int card = 1; card <= 10; ++card)
        result << panel(window, card)->currentIndex();
    return result;
}

// Turns a card the learner's way: a click on the header of its other tab.
void clickTab(CardSlot* slot, int face) {
    QTabBar* bar = slot->tabBar();
    // Clicks the centre of the tab's header rectangle, so the turn goes through the tab bar's own
    // mouse handling rather than a direct setCurrentIndex.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(face).center());
}

} // namespace

// Each private slot is run by QTest; a slot with a _data twin runs once per row that the twin
// adds.
class OneCardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingShowsCardOneWithPlaceholders();
    void isAnOrdinaryTopLevelWindow();
    void controlsStandAtTheirPlaces_data();
    void controlsStandAtTheirPlaces();
    void edgesAreDrawn();
    void opensWholeOnTheScreen_data();
    void opensWholeOnTheScreen();
    void opensCentredOnItsOpener_data();
    void opensCentredOnItsOpener();

    void cardButtonShowsItsCardAlone_data();
    void cardButtonShowsItsCardAlone();
    void faceSurvivesSwitchingCards();
    void allCardsButtonsReachHiddenCards_data();
    void allCardsButtonsReachHiddenCards();

    void loadKeepsTheCardOnShowOnItsQuestion();
    void loadWritesTheWorkingCopy();
    void longFieldShowsItsStart();
    void vanishedFileIsDroppedFromTheListQuietly();
    void shortFileKeepsEarlierFields();
    void tableOutlivesTheWindow();

    void shuffleKeepsCardAndFaces();
    void shuffleWithoutLoadShowsTheMessage();

    void escapeDoesNotLeave();
    void returnButtonAsksToLeave();
    void altXLeavesAtOnce();

private:
    OneCardWindow* openWindow(QWidget* opener = nullptr);
    void load(QWidget* window, const QString& name);

    // Owned per test: init() replaces them and cleanup() resets them after the windows are gone.
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<PageTable> m_table;
    // Points at the recorder that ScriptedMessages::install() returns; tests read its shown list
    // to see which messages the window raised.
    ScriptedMessages* m_messages = nullptr;
};

void OneCardTest::initTestCase() {
    installFontSubstitutions();
    // Without this, closing the last visible window during a test, such as the return in
    // tableOutlivesTheWindow, could make the application quit mid-run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void OneCardTest::init() {
    m_messages = &ScriptedMessages::install();
    m_folder = std::make_unique<TempDataFolder>();
    m_table = std::make_unique<PageTable>();
}

void OneCardTest::cleanup() {
    // Windows go first, so none is still alive when the table it was built on and the folder it
    // lists are freed.
    destroyProgramWindows();
    m_table.reset();
    m_folder.reset();
    setMessagePort(nullptr);
}

OneCardWindow* OneCardTest::openWindow(QWidget* opener) {
    auto* window = new OneCardWindow(*m_table, opener);
    window->show();
    // A window that is never exposed only warns; the test goes on and fails at its own checks
    // instead.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the one-card window was not exposed");
    // Points the window's file list at this test's temporary folder.
    showFolder(window, m_folder->path());
    return window;
}

void OneCardTest::load(QWidget* window, const QString& name) {
    // Confirms the file list exists before it is refilled and clicked.
    auto* files = window->findChild<QWidget*>(QStringLiteral("File1"));
    QVERIFY(files);
    // The list reads the folder afresh, files written after it was filled included.
    showFolder(window, m_folder->path());
    clickFile(window, name);
}

void OneCardTest::openingShowsCardOneWithPlaceholders() {
    OneCardWindow* window = openWindow();
    QCOMPARE(window->objectName(), QStringLiteral("zelk1"));
    QCOMPARE(window->windowTitle(), QStringLiteral("１カードモード"));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The expected size comes from twips, so it follows whatever twipsSize maps 9510 by 5670 twips
    // to on this screen.
    QCOMPARE(window->size(), twipsSize(9510, 5670));
    // Equal minimum and maximum mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());

    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab1")});
    // Every card starts on its question face, not only the card on show.
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));
    // With nothing loaded the boxes hold placeholders: Text1 to Text3 for the header, then
    // question and answer pairs from Text4/Text5 up to Text22/Text23.
    QCOMPARE(textBox(window, 1)->text(), QStringLiteral("タイトル"));
    QCOMPARE(textBox(window, 2)->text(), QStringLiteral("サブタイトル"));
    QCOMPARE(textBox(window, 3)->text(), QStringLiteral("設問"));
    QCOMPARE(textBox(window, 4)->text(), QStringLiteral("問題１"));
    QCOMPARE(textBox(window, 5)->text(), QStringLiteral("解答１"));
    QCOMPARE(textBox(window, 22)->text(), QStringLiteral("問題１０"));
    QCOMPARE(textBox(window, 23)->text(), QStringLiteral("解答１０"));
    QVERIFY(textBox(window, 4)->isVisible());

    auto* name = window->findChild<QLineEdit*>(QStringLiteral("Textname"));
    auto* buffer = window->findChild<BufferBox*>(QStringLiteral("Textlist"));
    auto* indicator = window->findChild<QLabel*>(QStringLiteral("lblrec"));
    QVERIFY(name && buffer && indicator);
    QCOMPARE(name->text(), QStringLiteral("*.DAT"));
    QCOMPARE(indicator->text(), QStringLiteral("1/新規"));
    // The file name, buffer and record indicator exist and hold values but stay hidden.
    QVERIFY(!name->isVisible());
    QVERIFY(!buffer->isVisible());
    QVERIFY(!indicator->isVisible());

    // The boxes are read-only, black on white, centred, within a border.
    for (int number = 1; number <= 3; ++number) {
        TextBox* box = textBox(window, number);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(box->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(box->frameShape(), QFrame::Box);
    }
    // Header boxes are limited to 14 or 23 characters; card boxes to 72 for a question and 144 for
    // an answer.
    QCOMPARE(textBox(window, 1)->inputLimit(), 14);
    QCOMPARE(textBox(window, 2)->inputLimit(), 14);
    QCOMPARE(textBox(window, 3)->inputLimit(), 23);
    QCOMPARE(textBox(window, 4)->inputLimit(), 72);
    QCOMPARE(textBox(window, 23)->inputLimit(), 144);
    QCOMPARE(textBox(window, 4)->font().pointSizeF(), 18.0);
}

// While it is open it is the program's only window: the desktop lists it among the windows to
// switch to, as the main window, not as a tool window that belongs to another one.
void OneCardTest::isAnOrdinaryTopLevelWindow() {
    // The opener is shown so a window opened with it could take it as owner; the checks confirm it
    // does not.
    QWidget opener;
    opener.show();
    OneCardWindow* window = openWindow(&opener);
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), nullptr);
    QCOMPARE(window->windowType(), Qt::Window);
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window->windowHandle());
    // What the desktop is told: a normal window of its own, no owner to hide behind.
    QCOMPARE(window->windowHandle()->type(), Qt::Window);
    QCOMPARE(window->windowHandle()->transientParent(), nullptr);
    QCOMPARE(window->windowHandle()->modality(), Qt::NonModal);
    QCOMPARE(window->windowState(), Qt::WindowNoState);
}

// Places are given in twips and converted by twipsRect in the test, so rows read like the form's
// own coordinates.
void OneCardTest::controlsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twipsPlace");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");

    QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(480, 360, 2295, 270) << QString() << QString();
    QTest::newRow("Text2") << QStringLiteral("Text2") << QRect(2760, 360, 2295, 270) << QString()
                           << QString();
    QTest::newRow("Text3") << QStringLiteral("Text3") << QRect(5040, 360, 3975, 270) << QString()
                           << QString();
    for (int card = 1; card <= 10; ++card) {
        const QString button = OneCardWindow::buttonName(card);
        // Card buttons step 600 twips from x 480 but are 615 wide, so neighbours overlap by 15:
        // card 10 starts at 480 + 600 * 9 = 5880 and ends at 6495.
        QTest::newRow(qPrintable(button))
            << button << QRect(480 + 600 * (card - 1), 3840, 615, 375) << QString::number(card) << QString();
        const QString slot = OneCardWindow::panelName(card);
        // All ten panels share one rectangle; only the shown one is visible, as the card tests
        // check.
        QTest::newRow(qPrintable(slot)) << slot << QRect(240, 1080, 6495, 2415) << QString() << QString();
    }
    QTest::newRow("Command17") << QStringLiteral("Command17") << QRect(480, 4320, 1695, 375)
                               << QStringLiteral("並べ替え(&K)")
                               << QStringLiteral("データをランダムに並べ替えます。");
    QTest::newRow("Command15") << QStringLiteral("Command15") << QRect(3000, 4320, 1695, 375)
                               << QStringLiteral("すべて問題(&Q)")
                               << QStringLiteral("すべての表示を「問題」にします。");
    QTest::newRow("Command14") << QStringLiteral("Command14") << QRect(4800, 4320, 1695, 375)
                               << QStringLiteral("すべて解答(&A)")
                               << QStringLiteral("すべての表示を「答え」にします。");
    QTest::newRow("Command1") << QStringLiteral("Command1") << QRect(5160, 5040, 1335, 375)
                              << QStringLiteral("戻る(&X)") << QString();
    QTest::newRow("Drive1") << QStringLiteral("Drive1") << QRect(6960, 840, 2295, 300) << QString()
                            << QString();
    QTest::newRow("Dir1") << QStringLiteral("Dir1") << QRect(6960, 1200, 2295, 1350) << QString()
                          << QString();
    QTest::newRow("File1") << QStringLiteral("File1") << QRect(6960, 2640, 2295, 2790) << QString()
                           << QString();
}

void OneCardTest::controlsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twipsPlace);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    OneCardWindow* window = openWindow();
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // Maps the control's origin into window coordinates, so nested controls are compared by their
    // place in the window, not in their parent.
    const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
    QCOMPARE(place, twipsRect(twipsPlace.x(), twipsPlace.y(), twipsPlace.width(), twipsPlace.height()));
    // Caption and tooltip are checked only for buttons; an empty QString in a row expects no text
    // or tip.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), tip);
    }
}

void OneCardTest::edgesAreDrawn() {
    OneCardWindow* window = openWindow();
    const QImage image = window->grab().toImage();
    // A row at 1000 twips down lies below the header boxes, so the edge pixels there belong to the
    // border.
    const int middleY = twips(1000);
    // The white outline at the left and top, the grey lines inside the right and bottom edges.
    QCOMPARE(image.pixelColor(0, middleY), QColor(Qt::white));
    QCOMPARE(image.pixelColor(2, middleY), QColor(Qt::white));
    QCOMPARE(image.pixelColor(window->width() / 2, 1), QColor(Qt::white));
    // 9480 and 5640 are 30 twips inside the 9510 by 5670 window, where the grey inner lines of the
    // right and bottom edges lie.
    QCOMPARE(image.pixelColor(twips(9480), middleY), QColor(192, 192, 192));
    QCOMPARE(image.pixelColor(window->width() / 2, twips(5640)), QColor(192, 192, 192));
}

void OneCardTest::opensWholeOnTheScreen_data() {
    QTest::addColumn<QRect>("openerPlace"); // relative to the screen's available area
    QTest::newRow("small opener at the top left corner") << QRect(0, 0, 100, 80);
    // A negative x marks the row whose opener is moved so that half of it hangs past the screen's
    // right edge.
    QTest::newRow("opener half off the right edge") << QRect(-1, 200, 400, 300);
}

void OneCardTest::opensWholeOnTheScreen() {
    // Centred on such an opener the window would start off the screen; it opens whole instead.
    QFETCH(QRect, openerPlace);
    const QRect desk = QApplication::primaryScreen()->availableGeometry();
    QRect place = openerPlace.translated(desk.topLeft());
    // For the 400-wide row, the right edge lands 200 pixels past desk.right(), so the centre of
    // the opener sits on the screen edge.
    if (openerPlace.x() < 0)
        place.moveRight(desk.right() + place.width() / 2);
    QWidget opener;
    opener.setGeometry(place);
    opener.show();
    OneCardWindow* window = openWindow(&opener);
    // The failure text shows where the window ended up and its size.
    QVERIFY2(desk.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(window->x())
                                                                    .arg(window->y())
                                                                    .arg(window->width())
                                                                    .arg(window->height())));
}

void OneCardTest::opensCentredOnItsOpener_data() {
    QTest::addColumn<bool>("withOpener");
    QTest::newRow("opened by a window") << true;
    QTest::newRow("opened by none") << false;
}

void OneCardTest::opensCentredOnItsOpener() {
    QFETCH(bool, withOpener);
    const QRect desk = QApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    // The opener covers 7/8 of the available area, offset from its corner, so its centre differs
    // from the screen's centre and the two rows check different targets.
    opener.setGeometry(desk.x() + 40, desk.y() + 30, desk.width() * 7 / 8, desk.height() * 7 / 8);
    opener.show();
    OneCardWindow* window = openWindow(withOpener ? &opener : nullptr);
    const QRect area =
        withOpener ? opener.frameGeometry() : QApplication::primaryScreen()->availableGeometry();
    // Without an opener the expected centre is that of the primary screen's available area.
    const QPoint offset = window->geometry().center() - area.center();
    // One pixel of slack allows for integer rounding when halving odd sizes.
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void OneCardTest::cardButtonShowsItsCardAlone_data() {
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("panelName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    const char16_t* captions[] = {u"　　　問題　１　　　", u"　　　問題　２　　　", u"　　　問題　３　　　",
                                  u"　　　問題　４　　　", u"　　　問題　５　　　", u"　　　問題　６　　　",
                                  u"　　　問題　７　　　", u"　　　問題　８　　　", u"　　　問題　９　　　",
                                  u"　　　問題１０　　　"};
    const char16_t* labels[] = {u"問題　１", u"問題　２", u"問題　３", u"問題　４", u"問題　５",
                                u"問題　６", u"問題　７", u"問題　８", u"問題　９", u"問題　１０"};
    // Cards 6 and 7 are deliberately crossed: card 6 uses Command10 and SSTab7, card 7 uses
    // Command9 and SSTab6, matching what the window is expected to name them.
    const char* buttons[] = {"Command4",  "Command5", "Command6",  "Command7",  "Command8",
                             "Command10", "Command9", "Command11", "Command12", "Command13"};
    const char* panels[] = {"SSTab1", "SSTab2", "SSTab3", "SSTab4", "SSTab5",
                            "SSTab7", "SSTab6", "SSTab8", "SSTab9", "SSTab10"};
    // Row i holds card i + 1, so each array is read at index card - 1.
    for (int card = 1; card <= 10; ++card) {
        const auto i = static_cast<size_t>(card - 1);
        QTest::addRow("button %d", card)
            << card << QString::fromLatin1(buttons[i]) << QString::fromLatin1(panels[i])
            << QString::fromUtf16(captions[i]) << QString::fromUtf16(labels[i]);
    }
}

// With a file of 23 lines loaded, card k's question box holds line 3 + k and its answer box
// line 13 + k.
void OneCardTest::cardButtonShowsItsCardAlone() {
    QFETCH(int, card);
    QFETCH(QString, button);
    QFETCH(QString, panelName);
    QFETCH(QString, caption);
    QFETCH(QString, label);

    // page() gives the standard 23-line page: title, subtitle, prompt, then ten questions and ten
    // answers.
    const QStringList lines = TempDataFolder::page();
    m_folder->writeLines(QStringLiteral("cards.dat"), lines);
    OneCardWindow* window = openWindow();
    load(window, QStringLiteral("cards.dat"));
    clickButton(window, button);

    QCOMPARE(visiblePanels(window), QStringList{panelName});
    auto* slot = window->findChild<CardSlot*>(panelName);
    QCOMPARE(slot->card(), card);
    QCOMPARE(slot->tabBar()->tabText(CardSlot::QuestionFace), caption);
    QCOMPARE(slot->tabBar()->tabText(CardSlot::AnswerFace), QStringLiteral("　　　　答え　　　　"));
    // Zero-based: card 1 reads index 3 and its answer index 13; card 10 reads indexes 12 and 22.
    QCOMPARE(slot->questionBox()->text(), lines.at(3 + card - 1));
    QCOMPARE(slot->answerBox()->text(), lines.at(13 + card - 1));
    // Box names follow 2k + 2 and 2k + 3: card 1 owns Text4/Text5, card 10 Text22/Text23.
    QCOMPARE(slot->questionBox()->objectName(), QStringLiteral("Text%1").arg(2 * card + 2));
    QCOMPARE(slot->answerBox()->objectName(), QStringLiteral("Text%1").arg(2 * card + 3));
    QVERIFY(slot->questionBox()->isVisible());

    // Only one of the panel's labels may be visible, and it must carry this card's number.
    QStringList faceLabels;
    for (QLabel* shown : slot->findChildren<QLabel*>()) {
        if (shown->isVisible())
            faceLabels << shown->text();
    }
    QCOMPARE(faceLabels, QStringList{label});
}

void OneCardTest::faceSurvivesSwitchingCards() {
    OneCardWindow* window = openWindow();
    clickButton(window, OneCardWindow::buttonName(3));
    clickTab(panel(window, 3), CardSlot::AnswerFace);
    QCOMPARE(panel(window, 3)->currentIndex(), int(CardSlot::AnswerFace));
    QVERIFY(panel(window, 3)->answerBox()->isVisible());

    // Card 5 has not been turned, so it still shows its question while card 3 is hidden.
    clickButton(window, OneCardWindow::buttonName(5));
    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab5")});
    QCOMPARE(panel(window, 5)->currentIndex(), int(CardSlot::QuestionFace));
    // Card 3 keeps the answer face it was turned to while hidden, and its placeholder answer
    // shows.
    clickButton(window, OneCardWindow::buttonName(3));
    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab3")});
    QCOMPARE(panel(window, 3)->currentIndex(), int(CardSlot::AnswerFace));
    QVERIFY(panel(window, 3)->answerBox()->isVisible());
    QCOMPARE(panel(window, 3)->answerBox()->text(), QStringLiteral("解答３"));
}

void OneCardTest::allCardsButtonsReachHiddenCards_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("face");
    QTest::newRow("すべて解答(&A)") << QStringLiteral("Command14") << int(CardSlot::AnswerFace);
    QTest::newRow("すべて問題(&Q)") << QStringLiteral("Command15") << int(CardSlot::QuestionFace);
}

void OneCardTest::allCardsButtonsReachHiddenCards() {
    QFETCH(QString, button);
    QFETCH(int, face);
    OneCardWindow* window = openWindow();
    // Every card starts on the other face, each turned by hand.
    for (int card = 1; card <= 10; ++card) {
        clickButton(window, OneCardWindow::buttonName(card));
        // 1 - face picks the opposite tab, given the two faces are tab indices 0 and 1.
        clickTab(panel(window, card), 1 - face);
    }
    QCOMPARE(faces(window), QList<int>(10, 1 - face));

    // Card 2 is put on show so that the all-cards button is pressed while the other nine are
    // hidden.
    clickButton(window, OneCardWindow::buttonName(2));
    clickButton(window, button);
    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab2")});
    // Showing card 8 afterwards proves the button turned cards that were hidden when it was
    // pressed.
    clickButton(window, OneCardWindow::buttonName(8));
    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab8")});
    QCOMPARE(panel(window, 8)->currentIndex(), face);
    QCOMPARE(faces(window), QList<int>(10, face));
}

void OneCardTest::loadKeepsTheCardOnShowOnItsQuestion() {
    const QStringList lines = TempDataFolder::page(QStringLiteral("N"));
    m_folder->writeLines(QStringLiteral("new.dat"), lines);
    OneCardWindow* window = openWindow();
    clickButton(window, OneCardWindow::buttonName(4));
    clickTab(panel(window, 4), CardSlot::AnswerFace);
    // Card 9 is turned while hidden, so the load must reset faces beyond the card on show.
    clickTab(panel(window, 9), CardSlot::AnswerFace);

    load(window, QStringLiteral("new.dat"));
    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab4")});
    // The card on show stays card 4 across the load; only its face and text change.
    QCOMPARE(window->cardOnShow(), 4);
    QCOMPARE(faces(window), QList<int>(10, CardSlot::QuestionFace));
    QCOMPARE(panel(window, 4)->questionBox()->text(), QStringLiteral("N問4"));
    QVERIFY(panel(window, 4)->questionBox()->isVisible());
    QCOMPARE(textBox(window, 1)->text(), QStringLiteral("Nタイトル"));
    QCOMPARE(textBox(window, 2)->text(), QStringLiteral("N副題"));
    QCOMPARE(textBox(window, 3)->text(), QStringLiteral("N設問文"));
    // After a load the indicator reads "1/1", where it read "1/新規" before.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblrec"))->text(), QStringLiteral("1/1"));
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("Textname"))->text(), QStringLiteral("new.dat"));
    // A good load raises no message.
    QVERIFY(m_messages->shown.isEmpty());
}

// One word of 1 MB in question 1 loads at once; the large card shows the start of it, wrapped at
// the box's edge, and keeps the whole text.
void OneCardTest::longFieldShowsItsStart() {
    QStringList lines = TempDataFolder::page();
    // 1 << 20 is 1,048,576 characters with no break, so the box can only wrap it mid-word.
    const QString word = unbrokenWord(1 << 20);
    lines[3] = word;
    m_folder->writeLines(QStringLiteral("long.dat"), lines);
    OneCardWindow* window = openWindow();
    load(window, QStringLiteral("long.dat"));

    TextBox* question = panel(window, 1)->questionBox();
    QVERIFY(question->isVisible());
    QVERIFY(question->text() == word);
    // topLine reports the first visual line of the box: its text, width and how many lines the
    // text takes.
    const TopLine top = topLine(question);
    QVERIFY(top.lines > 1);
    QVERIFY(!top.text.isEmpty());
    // The first visual line must be a prefix of the word and fit the viewport, showing it wrapped
    // at the box's edge.
    QVERIFY2(word.startsWith(top.text), qPrintable(top.text));
    QVERIFY(top.width <= question->viewport()->width());
    QCOMPARE(panel(window, 1)->answerBox()->text(), QStringLiteral("P答1"));
}

void OneCardTest::loadWritesTheWorkingCopy() {
    m_folder->writeLines(QStringLiteral("words.dat"), TempDataFolder::page());
    const QByteArray bytes = m_folder->readBytes(QStringLiteral("words.dat"));
    OneCardWindow* window = openWindow();
    load(window, QStringLiteral("words.dat"));
    // The working copy kpri.da1 gets the loaded file's exact bytes followed by one CRLF, while the
    // source file stays byte for byte as written.
    QCOMPARE(m_folder->readBytes(QStringLiteral("kpri.da1")), bytes + "\r\n");
    QCOMPARE(m_folder->readBytes(QStringLiteral("words.dat")), bytes);
}

// The window shows no messages of its own: a file gone since the list was filled just leaves it.
void OneCardTest::vanishedFileIsDroppedFromTheListQuietly() {
    m_folder->writeLines(QStringLiteral("gone.dat"), TempDataFolder::page());
    OneCardWindow* window = openWindow();
    // The file is removed after the window's list was filled, so the list still offers it.
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("gone.dat"))));
    // clickFile is used directly, not load(), because load() would refill the list and the file
    // would no longer be there.
    clickFile(window, QStringLiteral("gone.dat"));
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(window->isVisible());
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    // rowOf returns -1 once the entry has left the list.
    QCOMPARE(files->rowOf(QStringLiteral("gone.dat")), -1);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblrec"))->text(), QStringLiteral("1/0"));
}

// A file whose first page is cut short shows, in the fields it does not reach, what the
// earlier load in the same window left in the table.
void OneCardTest::shortFileKeepsEarlierFields() {
    const QStringList full = TempDataFolder::page(QStringLiteral("A"));
    // Keeping the first five lines leaves title, subtitle, prompt, question 1 and question 2.
    const QStringList shortPage = TempDataFolder::page(QStringLiteral("B")).mid(0, 5);
    m_folder->writeLines(QStringLiteral("a.dat"), full);
    m_folder->writeLines(QStringLiteral("b.dat"), shortPage);
    OneCardWindow* window = openWindow();
    load(window, QStringLiteral("a.dat"));
    // Both loads go through the same window and the same table, so b.dat overwrites only what its
    // five lines reach.
    load(window, QStringLiteral("b.dat"));

    QCOMPARE(textBox(window, 1)->text(), QStringLiteral("Bタイトル"));
    QCOMPARE(textBox(window, 4)->text(), QStringLiteral("B問1"));
    QCOMPARE(textBox(window, 6)->text(), QStringLiteral("B問2"));
    // Fields fill in file order, questions before answers, so Text8 (question 3) and every answer
    // keep a.dat's values.
    QCOMPARE(textBox(window, 8)->text(), QStringLiteral("A問3"));
    QCOMPARE(textBox(window, 5)->text(), QStringLiteral("A答1"));
    QCOMPARE(textBox(window, 23)->text(), QStringLiteral("A答10"));
}

// The one-card window's table outlives the window: after a load, a return to the main window
// and a new one-card window, the placeholders show until a load whose short first page reveals
// the first load's fields in the rest.
void OneCardTest::tableOutlivesTheWindow() {
    // b.dat keeps five lines, as in shortFileKeepsEarlierFields, so its load reveals which fields
    // still hold a.dat's text.
    m_folder->writeLines(QStringLiteral("a.dat"), TempDataFolder::page(QStringLiteral("A")));
    m_folder->writeLines(QStringLiteral("b.dat"), TempDataFolder::page(QStringLiteral("B")).mid(0, 5));
    // This test uses its own tables and switcher instead of m_table, so the table under test is
    // the one the switcher hands to each one-card window.
    StudyTables tables;
    WindowSwitcher switcher(tables);
    QSignalSpy ended(&switcher, &WindowSwitcher::programEnded);
    switcher.start();
    // Ticking the opening window moves the switcher on to the main window; settle lets the pending
    // events run.
    switcher.opening()->tick();
    settle();

    clickButton(switcher.mainWindow(), QStringLiteral("Command5"));
    settle();
    // QPointer turns null when the window is deleted, which is how the return is seen to destroy
    // it.
    QPointer<OneCardWindow> first = switcher.oneCardWindow();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    showFolder(first, m_folder->path());
    clickFile(first, QStringLiteral("a.dat"));
    QCOMPARE(textBox(first, 4)->text(), QStringLiteral("A問1"));

    clickButton(first, QStringLiteral("Command1"));
    settle();
    QVERIFY(first.isNull());
    MainWindow* main = switcher.mainWindow();
    QVERIFY(main);
    // Nothing loaded in the one-card window reaches the main window.
    QCOMPARE(textBox(main, 1)->text(), QStringLiteral("タイトル"));
    QCOMPARE(textBox(main, 4)->text(), QStringLiteral("問題１"));

    // Command5 on the main window opens a one-card window again; it must be a new one, since the
    // first was destroyed.
    clickButton(main, QStringLiteral("Command5"));
    settle();
    OneCardWindow* second = switcher.oneCardWindow();
    QVERIFY(second);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    // The new window shows placeholders, though its table still holds a.dat's text, as the next
    // load reveals.
    QCOMPARE(textBox(second, 1)->text(), QStringLiteral("タイトル"));
    QCOMPARE(textBox(second, 4)->text(), QStringLiteral("問題１"));
    QCOMPARE(textBox(second, 23)->text(), QStringLiteral("解答１０"));
    QCOMPARE(second->findChild<QLabel*>(QStringLiteral("lblrec"))->text(), QStringLiteral("1/新規"));

    showFolder(second, m_folder->path());
    // Loading b.dat fills five fields; Text8 and Text23 still show a.dat's third question and
    // tenth answer.
    clickFile(second, QStringLiteral("b.dat"));
    QCOMPARE(textBox(second, 1)->text(), QStringLiteral("Bタイトル"));
    QCOMPARE(textBox(second, 6)->text(), QStringLiteral("B問2"));
    QCOMPARE(textBox(second, 8)->text(), QStringLiteral("A問3"));
    QCOMPARE(textBox(second, 23)->text(), QStringLiteral("A答10"));
    QCOMPARE(second->findChild<QLabel*>(QStringLiteral("lblrec"))->text(), QStringLiteral("1/1"));
    // The switcher must not have ended the program at any step.
    QCOMPARE(ended.count(), 0);
    // Windows are destroyed here, while the local tables and switcher are still alive; cleanup's
    // later call then finds none left.
    destroyProgramWindows();
}

void OneCardTest::shuffleKeepsCardAndFaces() {
    const QStringList lines = TempDataFolder::page();
    m_folder->writeLines(QStringLiteral("cards.dat"), lines);
    OneCardWindow* window = openWindow();
    load(window, QStringLiteral("cards.dat"));
    // Card 7's button shows SSTab6, per the crossed names in cardButtonShowsItsCardAlone_data.
    clickButton(window, OneCardWindow::buttonName(7));
    clickButton(window, QStringLiteral("Command14"));
    // The shuffle runs after every card is turned to its answer, so it must keep both the card on
    // show and the faces.
    clickButton(window, QStringLiteral("Command17"));

    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("Textname"))->text(),
             QStringLiteral("並べ替え済み"));
    // After the shuffle the name field and indicator change, "1/2" in place of "1/1".
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblrec"))->text(), QStringLiteral("1/2"));
    QCOMPARE(visiblePanels(window), QStringList{QStringLiteral("SSTab6")});
    QCOMPARE(faces(window), QList<int>(10, CardSlot::AnswerFace));
    QCOMPARE(textBox(window, 1)->text(), lines.at(0));
    // Each question keeps its own answer; together they are the file's ten pairs.
    QStringList questions;
    for (int card = 1; card <= 10; ++card) {
        const QString question = panel(window, card)->questionBox()->text();
        const QString answer = panel(window, card)->answerBox()->text();
        // page() builds each answer from its question with 問 replaced by 答, so the pair matching
        // proves the shuffle moved pairs together.
        QCOMPARE(answer, QString(question).replace(QStringLiteral("問"), QStringLiteral("答")));
        questions << question;
    }
    // Sorting both lists compares them as collections, ignoring the order the shuffle chose.
    questions.sort();
    QStringList expected = lines.mid(3, 10);
    expected.sort();
    QCOMPARE(questions, expected);
}

void OneCardTest::shuffleWithoutLoadShowsTheMessage() {
    m_folder->writeLines(QStringLiteral("cards.dat"), TempDataFolder::page());
    OneCardWindow* window = openWindow();
    // Shuffling with no file loaded must raise exactly one message and change nothing else.
    clickButton(window, QStringLiteral("Command17"));
    QCOMPARE(m_messages->shown.size(), 1);
    // The message text and caption are compared exactly, so a change in wording breaks this test.
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("並べ替えるデータが読み込まれていません"));
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("zelk"));
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("Textname"))->text(), QStringLiteral("*.DAT"));
    QCOMPARE(textBox(window, 4)->text(), QStringLiteral("問題１"));
    QVERIFY(window->isVisible());
}

void OneCardTest::escapeDoesNotLeave() {
    OneCardWindow* window = openWindow();
    QSignalSpy leaving(window, &OneCardWindow::returnRequested);
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape is also sent to the file list, in case a focused child would pass the key up to the
    // window.
    QTest::keyClick(window->findChild<QWidget*>(QStringLiteral("File1")), Qt::Key_Escape);
    // settle lets any delayed reaction run before the count is read.
    settle();
    QCOMPARE(leaving.count(), 0);
    QVERIFY(window->isVisible());
}

void OneCardTest::returnButtonAsksToLeave() {
    OneCardWindow* window = openWindow();
    QSignalSpy leaving(window, &OneCardWindow::returnRequested);
    // One click yields exactly one returnRequested; the window's closing is left to whoever
    // listens.
    clickButton(window, QStringLiteral("Command1"));
    QCOMPARE(leaving.count(), 1);
}

// Alt+X is the button's letter: it asks to leave within the key press, with no wait for the
// pressed look, so the main window opens at once.
void OneCardTest::altXLeavesAtOnce() {
    OneCardWindow* window = openWindow();
    // The window must be active for the Alt+X shortcut to reach it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QSignalSpy leaving(window, &OneCardWindow::returnRequested);
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(leaving.count(), 1);
    // A plain X without Alt must not count as a second request.
    QTest::keyClick(window, Qt::Key_X);
    QCOMPARE(leaving.count(), 1);
}

// QTEST_MAIN builds the QApplication the widget tests need and runs every private slot of
// OneCardTest.
QTEST_MAIN(OneCardTest)
#include "tst_one_card.moc"
