/*
 * Qt Test suite that checks the program's windows for screen-reader and keyboard use. init()
 * builds a fresh temporary data folder holding two pages, a.dat and b.dat, and makes it the
 * current directory; open() then builds one window of a named kind over it, and cleanup() tears
 * everything down in reverse. The helpers in the anonymous namespace read accessible names through
 * QAccessible, walk the Tab chain, list focusable controls and record accessibility events into a
 * file-level list. Each data-driven slot pairs a window kind with the names, orders or
 * announcements it expects, and initTestCase switches platform accessibility on so that interfaces
 * and events exist as they would under a screen reader.
 */
#include "core/CardPage.h"
#include "core/PageTable.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"
#include "windows/common/Fonts.h"
#include "windows/common/ShuffleRandom.h"
#include "windows/editor/EditorWindow.h"
#include "windows/files/DriveList.h"
#include "windows/files/FileList.h"
#include "windows/help/HelpWindow.h"
#include "windows/notices/AboutBox.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/TabPanel.h"
#include "windows/widgets/TextBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QtGui/private/qguiapplication_p.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// What a screen reader says of a widget on which the keyboard lands: its own name, or, for a
// widget that speaks through a child (a tab strip's current tab), that child's.
QString spoken(QWidget* widget) {
    // A widget with no accessible interface counts as unnamed and yields an empty string, so the
    // callers' non-empty checks fail on it.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    QString name = face->text(QAccessible::Name);
    // The focus child is asked only when the widget's own name is empty, so a named widget is
    // never read through its child; an unnamed child still gives an empty result.
    if (name.isEmpty()) {
        if (QAccessibleInterface* child = face->focusChild())
            name = child->text(QAccessible::Name);
    }
    // Trimming makes a name of only spaces count as empty in the checks.
    return name.trimmed();
}

// Builds a failure label from the widget's object name, the names of its ancestors and its class;
// for instance, Command3 inside SSTab11 reads as SSTab11/Command3 followed by its class name in
// parentheses.
QString describe(QWidget* widget) {
    QString path = widget->objectName();
    // Unnamed ancestors add nothing, and the walk stops below the window, so the window's own name
    // never appears in the path.
    for (QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            path = up->objectName() + QLatin1Char('/') + path;
    }
    return QStringLiteral("%1 (%2)").arg(path, QString::fromLatin1(widget->metaObject()->className()));
}

// Shows the window, asks for activation and waits; a false result is only reported as a warning by
// open(), and the test goes on.
bool activate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The widgets the Tab key visits in the window, in order, from its first focus round to it again.
// A page with links keeps the keyboard while Tab goes from link to link.
QList<QWidget*> tabStops(QWidget* window) {
    QList<QWidget*> stops;
    // The walk starts wherever the window put the keyboard on activation; with no focus widget the
    // list is empty, which the callers treat as a failure.
    QWidget* first = QApplication::focusWidget();
    if (!first)
        return stops;
    stops << first;
    bool left = false;
    // The cap of 400 presses keeps a control that swallows Tab for good from hanging the test.
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // left turns true once focus has been anywhere other than the first stop. Coming back to
        // first ends the walk only after that, so a browser that keeps focus while Tab steps over
        // its links, and so reports first after each press, is pressed again rather than ending
        // the list at once.
        left = left || now != first;
        // The walk also ends when focus is lost or moves into another window.
        if (!now || (now == first && left) || now->window() != window)
            break;
        // A stop met again is listed once, at its first visit, so the list keeps first-visit
        // order.
        if (!stops.contains(now))
            stops << now;
    }
    return stops;
}

// A Tab stop by the name a reader of the window knows it by: a panel's tab strip by its panel.
QString stopName(QWidget* stop) {
    // A TabPanel's own tab strip is reported by the panel's object name, so the expected orders
    // can name a card as SSTab1 instead of naming its bar; every other stop keeps its own object
    // name.
    auto* panel = qobject_cast<TabPanel*>(stop->parentWidget());
    return panel && stop == panel->tabBar() ? panel->objectName() : stop->objectName();
}

// Every control in the window that the keyboard or a click can put the focus on, as it stands.
QList<QWidget*> focusableControls(QWidget* window) {
    QList<QWidget*> controls;
    // findChildren searches the whole tree; isVisibleTo(window) leaves out controls on hidden tab
    // pages, which is why everyFocusableControlHasAName shows each page in turn.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() && widget->isVisibleTo(window))
            controls << widget;
    }
    return controls;
}

// The accessibility events the program sends, with the texts of their object as they were then.
struct SentEvent {
    // The fields keep the event type, the object it was sent for and that object's name and
    // description.
    QAccessible::Event type;
    QObject* object;
    QString name;
    QString description;
};
// Filled by keepEvent while it is installed as the update handler; changesAreAnnounced clears it
// before and after each capture.
QList<SentEvent> sentEvents;

// Texts are copied when the event is sent, because a card's name changes again right after an
// announcement; the object pointer is only compared later, never dereferenced.
void keepEvent(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    sentEvents.append({event->type(), event->object(), face ? face->text(QAccessible::Name) : QString(),
                       face ? face->text(QAccessible::Description) : QString()});
}

// Card names carry the number in the form CardSlot::fullWidthNumber gives, and this helper
// forwards to it.
QString fullWidth(int number) {
    return CardSlot::fullWidthNumber(number);
}

// The name a card's strip must carry for the face on show: number, face and text.
QString expectedCardName(CardSlot* card) {
    // The prefix depends on the face shown, and the text comes from that face's box. For example,
    // card 6 on its answer face with box text T gives the answer prefix, fullWidth(6), the colon
    // and T.
    const bool question = card->currentIndex() == CardSlot::QuestionFace;
    const QString text = (question ? card->questionBox() : card->answerBox())->text();
    return (question ? QStringLiteral("問題　%1：%2") : QStringLiteral("答え　%1：%2"))
        .arg(fullWidth(card->card()), text);
}

// Both window kinds name their card panels by OneCardWindow::panelName, so one lookup serves both;
// it returns null if the card is absent.
CardSlot* cardIn(QWidget* window, int card) {
    return window->findChild<CardSlot*>(OneCardWindow::panelName(card));
}

// Clicks the centre of the file's row in the list's viewport, as a user would. A failed QVERIFY
// here returns from this helper only, and the calling test goes on already marked failed.
void clickFileName(QWidget* window, const QString& name) {
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    QVERIFY(files);
    const int row = files->rowOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->rowRect(row).center());
}

} // namespace

// Qt Test object with one private slot per test; a slot ending in _data supplies the rows for the
// slot of the same name, and the members hold the per-test folder, table and window.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyTabStopHasAName_data();
    void everyTabStopHasAName();
    void toolbarButtonsAreNamedByTheirTips();
    void cardButtonsNameTheirCard();
    void cardNamesFollowTheText_data();
    void cardNamesFollowTheText();
    void focusIsDrawn_data();
    void focusIsDrawn();
    void positionBarsTakeTabAndArrows_data();
    void positionBarsTakeTabAndArrows();
    void studyKeysWorkFromEveryTab_data();
    void studyKeysWorkFromEveryTab();
    void escapeClosesHelp();
    void everyFocusableControlHasAName_data();
    void everyFocusableControlHasAName();
    void controlsSayWhatTheyAre_data();
    void controlsSayWhatTheyAre();
    void aboutBoxIsReadWhole();
    void helpPageReadsAsText_data();
    void helpPageReadsAsText();
    void helpKeysOnItsFirstPageWork();
    void tabOrder_data();
    void tabOrder();
    void changesAreAnnounced_data();
    void changesAreAnnounced();

private:
    // Builds the window of the given kind, keeps it in m_window and tries to make it active.
    QWidget* open(const QString& kind);

    // The working directory at start, put back in cleanup() before the temporary folder is
    // removed.
    QString m_startFolder;
    // Per-test folder holding a.dat and b.dat; it is the current directory while a test runs.
    std::unique_ptr<TempDataFolder> m_folder;
    // Page table handed by reference to the main and one-card windows.
    std::unique_ptr<PageTable> m_table;
    // Shown parent widget for the editor and the about box; it stays null for the other kinds.
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<QWidget> m_window;
    // Points at the messages object installed in init(); tests read its shown list to count the
    // messages displayed.
    ScriptedMessages* m_messages = nullptr;
};

void AccessibilityTest::initTestCase() {
    installFontSubstitutions();
    // Events reach the test's handler only while accessibility is on, as with a screen reader.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    // Without a platform accessibility object no interface or event could be checked, so the whole
    // run stops here.
    QVERIFY(platform);
    platform->setActive(true);
    // Escape closing the help window, or a window being destroyed, must not end the application
    // between tests.
    QApplication::setQuitOnLastWindowClosed(false);
    m_startFolder = QDir::currentPath();
}

void AccessibilityTest::init() {
    // A fresh scripted message object per test, so message counts start at zero.
    m_messages = &ScriptedMessages::install();
    m_folder = std::make_unique<TempDataFolder>();
    // b.dat supplies the texts checked on cards; a.dat is the file whose load is announced and
    // whose selection writes the working copy.
    m_folder->writeLines(QStringLiteral("a.dat"), TempDataFolder::page(QStringLiteral("A")));
    m_folder->writeLines(QStringLiteral("b.dat"), TempDataFolder::page(QStringLiteral("B")));
    m_table = std::make_unique<PageTable>();
    // Later steps click a.dat and b.dat in File1 and read kpri.da1 from this folder, so the folder
    // is made the current directory before any window opens.
    QDir::setCurrent(m_folder->path());
}

void AccessibilityTest::cleanup() {
    // The window is destroyed before the owner widget it was built with.
    m_window.reset();
    m_owner.reset();
    settle();
    // The start folder is made current again before the temporary folder is removed, so the
    // process never sits in a deleted directory.
    QDir::setCurrent(m_startFolder);
    m_table.reset();
    m_folder.reset();
    // Clears the message port and the shuffle source, either of which a test may have replaced, so
    // the next test starts from the defaults.
    setMessagePort(nullptr);
    setShuffleRandom(nullptr);
}

// Any kind other than main, one-card, editor or about opens the help window; the window is
// returned even when it did not become active.
QWidget* AccessibilityTest::open(const QString& kind) {
    if (kind == QLatin1String("main")) {
        m_window = std::make_unique<MainWindow>(*m_table);
    } else if (kind == QLatin1String("one-card")) {
        m_window = std::make_unique<OneCardWindow>(*m_table, nullptr);
    } else if (kind == QLatin1String("editor") || kind == QLatin1String("about")) {
        // The editor and about dialogs get a shown 800 by 600 owner widget to open over.
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(800, 600);
        m_owner->show();
        if (kind == QLatin1String("editor"))
            m_window = std::make_unique<EditorWindow>(m_owner.get());
        else
            m_window = std::make_unique<AboutBox>(m_owner.get());
    } else {
        m_window = std::make_unique<HelpWindow>();
    }
    if (!activate(m_window.get()))
        qWarning("the %s window did not become active", qPrintable(kind));
    return m_window.get();
}

// Each row gives a window kind, the side-panel page to show first (-1 for none) and names that
// must appear among the Tab stops.
void AccessibilityTest::everyTabStopHasAName_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("sidePanelTab");
    QTest::addColumn<QStringList>("mustVisit");
    // The ten card panel names, from OneCardWindow::panelName(1) to panelName(10).
    const auto cards = [] {
        QStringList names;
        for (int card = 1; card <= 10; ++card)
            names << OneCardWindow::panelName(card);
        return names;
    }();
    // On the study page the main window must reach every card, Text1, Text3, File1 and Command1.
    QTest::newRow("main, study tab") << QStringLiteral("main") << 0
                                     << (cards + QStringList{QStringLiteral("Text1"), QStringLiteral("Text3"),
                                                             QStringLiteral("File1"),
                                                             QStringLiteral("Command1")});
    QTest::newRow("main, edit tab") << QStringLiteral("main") << 1 << QStringList{QStringLiteral("Command3")};
    QTest::newRow("main, print tab") << QStringLiteral("main") << 2
                                     << QStringList{QStringLiteral("VScroll1"), QStringLiteral("HScroll1"),
                                                    QStringLiteral("Command4")};
    // In the one-card view, only the card on show, SSTab1, is required among the cards.
    QTest::newRow("one-card") << QStringLiteral("one-card") << -1
                              << QStringList{QStringLiteral("SSTab1"), QStringLiteral("Text2"),
                                             QStringLiteral("Command10"), QStringLiteral("File1")};
    QTest::newRow("editor") << QStringLiteral("editor") << -1
                            << QStringList{QStringLiteral("Dir1"), QStringLiteral("File1"),
                                           QStringLiteral("Text1"), QStringLiteral("Text2"),
                                           QStringLiteral("Command2")};
    QTest::newRow("about") << QStringLiteral("about") << -1 << QStringList{QStringLiteral("Command1")};
    QTest::newRow("help") << QStringLiteral("help") << -1 << QStringList{QStringLiteral("helpBrowser")};
}

// Walks the Tab chain once; every stop must speak a name, and each required name must be among the
// stops.
void AccessibilityTest::everyTabStopHasAName() {
    QFETCH(QString, kind);
    QFETCH(int, sidePanelTab);
    QFETCH(QStringList, mustVisit);
    QWidget* window = open(kind);
    // The side-panel page is chosen before the walk, because controls on hidden pages are not Tab
    // stops.
    if (sidePanelTab >= 0)
        window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(sidePanelTab);

    const QList<QWidget*> stops = tabStops(window);
    QVERIFY(!stops.isEmpty());
    QStringList visited;
    for (QWidget* stop : stops) {
        // The failure message names the stop by its named ancestors and class, so an unnamed
        // control can be found.
        QVERIFY2(!spoken(stop).isEmpty(), qPrintable(describe(stop) + QStringLiteral(" has no name")));
        // A card is visited on its tab strip.
        visited << stopName(stop);
    }
    // Only the presence of these names is checked here; tabOrder checks the exact order.
    for (const QString& name : mustVisit)
        QVERIFY2(visited.contains(name),
                 qPrintable(name + QStringLiteral(" is no Tab stop: ") + visited.join(u' ')));
}

// Each non-separator button on Toolbar1 must speak exactly its action's tooltip, and there must be
// four such buttons.
void AccessibilityTest::toolbarButtonsAreNamedByTheirTips() {
    QWidget* window = open(QStringLiteral("main"));
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    int buttons = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = bar->widgetForAction(action);
        QVERIFY(button);
        QCOMPARE(spoken(button), action->toolTip());
        // The comparison alone would pass if both texts were empty, so the tooltip is also
        // required to be non-empty.
        QVERIFY(!action->toolTip().isEmpty());
        ++buttons;
    }
    QCOMPARE(buttons, 4);
}

// A button shows a plain number but speaks the question prefix with the full-width number of its
// card.
void AccessibilityTest::cardButtonsNameTheirCard() {
    QWidget* window = open(QStringLiteral("one-card"));
    for (int card = 1; card <= 10; ++card) {
        auto* button = window->findChild<QAbstractButton*>(OneCardWindow::buttonName(card));
        QCOMPARE(button->text(), QString::number(card));
        QCOMPARE(spoken(button), QStringLiteral("問題　") + fullWidth(card));
    }
}

// Twelve rows: two window kinds, with cards 1, 6 and 10, each on both faces.
void AccessibilityTest::cardNamesFollowTheText_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("face");
    for (const char* kind : {"main", "one-card"}) {
        for (int card : {1, 6, 10}) {
            for (int face : {0, 1}) {
                QTest::addRow("%s, card %d, %s", kind, card, face ? "answer" : "question")
                    << QString::fromLatin1(kind) << card << face;
            }
        }
    }
}

void AccessibilityTest::cardNamesFollowTheText() {
    QFETCH(QString, kind);
    QFETCH(int, card);
    QFETCH(int, face);
    QWidget* window = open(kind);
    auto* oneCard = qobject_cast<OneCardWindow*>(window);
    // The one-card view shows one card at a time, so the card under test is brought into view
    // first.
    if (oneCard)
        oneCard->showCard(card);
    CardSlot* slot = cardIn(window, card);
    QTabBar* strip = slot->tabBar();

    // The strip's name, and that of its current tab, which a screen reader speaks on focus.
    const auto names = [strip] {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(strip);
        QAccessibleInterface* tab = bar->child(strip->currentIndex());
        return QStringList{bar->text(QAccessible::Name), tab ? tab->text(QAccessible::Name) : QString()};
    };
    // Right must turn the card to its answer and Left to its question, so the answer tab lies
    // right of the question tab; the face is then checked.
    const auto turn = [&] {
        // The keyboard turns a card on its strip.
        strip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(strip, face == CardSlot::AnswerFace ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(slot->currentIndex(), face);
    };

    // Placeholders of a fresh window.
    turn();
    // Both %1 take the same number, so card 6 on its question face gives the question prefix,
    // fullWidth(6), the colon, then the question placeholder with fullWidth(6) again.
    const QString placeholder =
        (face ? QStringLiteral("答え　%1：解答%1") : QStringLiteral("問題　%1：問題%1")).arg(fullWidth(card));
    QCOMPARE(names(), QStringList(2, placeholder));

    // A load, which turns every card to its question; the face is turned again after it.
    clickFileName(window, QStringLiteral("b.dat"));
    turn();
    const int line = face ? 13 + card : 3 + card;
    const QString loaded = expectedCardName(slot);
    QVERIFY2(loaded.endsWith(TempDataFolder::page(QStringLiteral("B")).at(line - 1)), qPrintable(loaded));
    QCOMPARE(names(), QStringList(2, loaded));

    // A shuffle keeps the faces; the names follow the new texts, told first what happened while
    // the keyboard stays on the card.
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    // The shuffle below works on the loaded file, so b.dat must still be selected.
    QCOMPARE(files->selectedName(), QStringLiteral("b.dat"));
    // Both window kinds expose the same StudyCards object through study().
    auto& study = oneCard ? oneCard->study() : static_cast<MainWindow*>(window)->study();
    study.shuffle();
    // With a file loaded, the shuffle shows no message.
    QVERIFY(m_messages->shown.isEmpty());
    turn();
    // After the shuffle, with the keyboard on the card, the name starts with the shuffle notice
    // and then gives the card's new text.
    QCOMPARE(names(), QStringList(2, StudyCards::shuffledText() + expectedCardName(slot)));
    // A different text on the face comes with a different name (the shuffle may leave a card).
    study.cardBox(card, face)->setText(QStringLiteral("新しい"));
    QCOMPARE(names().first(), (face ? QStringLiteral("答え　%1：新しい") : QStringLiteral("問題　%1：新しい"))
                                  .arg(fullWidth(card)));
}

// face -1 marks rows whose control is not a card, so no face is set.
void AccessibilityTest::focusIsDrawn_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("face");
    QTest::newRow("main, card 1, question") << QStringLiteral("main") << QStringLiteral("SSTab1") << 0;
    QTest::newRow("main, card 10, answer") << QStringLiteral("main") << QStringLiteral("SSTab10") << 1;
    QTest::newRow("one-card, card 1, answer") << QStringLiteral("one-card") << QStringLiteral("SSTab1") << 1;
    QTest::newRow("main, title box") << QStringLiteral("main") << QStringLiteral("Text1") << -1;
    QTest::newRow("main, prompt box") << QStringLiteral("main") << QStringLiteral("Text3") << -1;
    QTest::newRow("one-card, subtitle box") << QStringLiteral("one-card") << QStringLiteral("Text2") << -1;
    QTest::newRow("main, horizontal position bar")
        << QStringLiteral("main") << QStringLiteral("HScroll1") << -1;
    QTest::newRow("main, vertical position bar")
        << QStringLiteral("main") << QStringLiteral("VScroll1") << -1;
}

void AccessibilityTest::focusIsDrawn() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, face);
    QWidget* window = open(kind);
    QWidget* shown = window->findChild<QWidget*>(name);
    QVERIFY(shown);
    QWidget* target = shown;
    // The position bars live on the side panel's print page, index 2, which must be shown before
    // they can be focused.
    if (qobject_cast<QScrollBar*>(shown))
        window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(2);
    // For a card the face is set and the focus goes to its tab strip, but the picture taken is of
    // the whole card, where the focus frame is drawn.
    if (auto* slot = qobject_cast<CardSlot*>(shown)) {
        slot->setCurrentIndex(face);
        target = slot->tabBar();
    }
    // Somewhere else first: the window's first focus may be this very control.
    window->findChild<QWidget*>(QStringLiteral("File1"))->setFocus(Qt::TabFocusReason);
    QVERIFY(!target->hasFocus());
    // Taken with focus elsewhere, this picture is the reference for both later comparisons.
    const QImage before = shown->grab().toImage();

    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    const QImage focused = shown->grab().toImage();
    QCOMPARE(focused.size(), before.size());
    // Counts the pixels that differ between the unfocused and the focused picture; the two grabs
    // are the same size.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != focused.pixel(x, y);
    }
    // A frame round the text or the label, not a speck.
    QVERIFY2(changed >= 20, qPrintable(QString::number(changed)));

    // Moving focus away must restore the exact unfocused picture, so no frame is left behind.
    window->findChild<QWidget*>(QStringLiteral("File1"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(shown->grab().toImage(), before);
}

// Each row gives the bar, the label it speaks, the line edit that mirrors its value, and the keys
// that step it up and down.
void AccessibilityTest::positionBarsTakeTabAndArrows_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("towardsPlus");
    QTest::addColumn<int>("towardsMinus");
    QTest::newRow("horizontal") << QStringLiteral("HScroll1") << QStringLiteral("横")
                                << QStringLiteral("Text24") << int(Qt::Key_Right) << int(Qt::Key_Left);
    QTest::newRow("vertical") << QStringLiteral("VScroll1") << QStringLiteral("縦")
                              << QStringLiteral("Text25") << int(Qt::Key_Down) << int(Qt::Key_Up);
}

void AccessibilityTest::positionBarsTakeTabAndArrows() {
    QFETCH(QString, bar);
    QFETCH(QString, label);
    QFETCH(QString, box);
    QFETCH(int, towardsPlus);
    QFETCH(int, towardsMinus);
    QWidget* window = open(QStringLiteral("main"));
    auto* panel = window->findChild<TabPanel*>(QStringLiteral("SSTab11"));
    // To the print tab with the keyboard: its strip, then Right twice.
    panel->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->tabBar(), Qt::Key_Right);
    QTest::keyClick(panel->tabBar(), Qt::Key_Right);
    QCOMPARE(panel->currentIndex(), 2);

    auto* scrollBar = window->findChild<QScrollBar*>(bar);
    // Up to ten Tab presses from the strip must reach the bar; the comparison after the loop fails
    // if they do not.
    for (int i = 0; i < 10 && QApplication::focusWidget() != scrollBar; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scrollBar);
    QCOMPARE(spoken(scrollBar), label);

    auto* value = window->findChild<QLineEdit*>(box);
    // Right and Down move towards the right and bottom ends (+10), Left and Up towards −10.
    QTest::keyClick(scrollBar, Qt::Key(towardsPlus));
    // The bar starts at 0 and steps by 1: one step up gives 1, two steps down give -1, and End
    // jumps to the top end, 10.
    QCOMPARE(scrollBar->value(), 1);
    QCOMPARE(value->text(), QStringLiteral("1"));
    QTest::keyClick(scrollBar, Qt::Key(towardsMinus));
    QTest::keyClick(scrollBar, Qt::Key(towardsMinus));
    QCOMPARE(value->text(), QStringLiteral("-1"));
    QTest::keyClick(scrollBar, Qt::Key_End);
    QCOMPARE(value->text(), QStringLiteral("10"));
}

// One row per side-panel page, named by the page's caption.
void AccessibilityTest::studyKeysWorkFromEveryTab_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("学習") << 0;
    QTest::newRow("編集") << 1;
    QTest::newRow("印刷") << 2;
}

void AccessibilityTest::studyKeysWorkFromEveryTab() {
    QFETCH(int, tab);
    auto* window = static_cast<MainWindow*>(open(QStringLiteral("main")));
    window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(tab);
    // Reads the face shown by each of the ten cards, in card order.
    const auto faces = [window] {
        QList<int> result;
        for (int card = 1; card <= 10; ++card)
            result << cardIn(window, card)->currentIndex();
        return result;
    };

    // A button's own accelerator presses it with a short delay, as a click shows.
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(faces(), QList<int>(10, CardSlot::AnswerFace));
    QTest::keyClick(window, Qt::Key_Q, Qt::AltModifier);
    QTRY_COMPARE(faces(), QList<int>(10, CardSlot::QuestionFace));

    // Without a loaded file the shuffle says so, once.
    QTest::keyClick(window, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(m_messages->shown.size(), 1);
    // Waiting 200 ms and counting again catches a second, delayed press of the same accelerator.
    QTest::qWait(200);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, StudyCards::shuffleFailureText());

    // With one it writes the working copy.
    clickFileName(window, QStringLiteral("a.dat"));
    // The page is chosen again after the click, so the shortcut is pressed from the page under
    // test.
    window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(tab);
    // The bytes of kpri.da1 after the load; the shuffle must rewrite them.
    const QByteArray loaded = m_folder->readBytes(QStringLiteral("kpri.da1"));
    QTest::keyClick(window, Qt::Key_K, Qt::AltModifier);
    // The Textname box shows the shuffled mark once the shuffle has run.
    QTRY_COMPARE(window->findChild<QLineEdit*>(QStringLiteral("Textname"))->text(),
                 QStringLiteral("並べ替え済み"));
    QVERIFY(m_folder->readBytes(QStringLiteral("kpri.da1")) != loaded);
    // The only message is still the earlier failure; a shuffle with a file adds none.
    QCOMPARE(m_messages->shown.size(), 1);
}

void AccessibilityTest::escapeClosesHelp() {
    QWidget* help = open(QStringLiteral("help"));
    QVERIFY(help->isVisible());
    // Escape goes to the focused widget, or to the window itself if nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
}

void AccessibilityTest::everyFocusableControlHasAName_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"main", "one-card", "editor", "about", "help"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void AccessibilityTest::everyFocusableControlHasAName() {
    QFETCH(QString, kind);
    QWidget* window = open(kind);
    // Every state in which other controls show: each side-panel tab, each card of the one-card view.
    QList<std::function<void()>> states{[] {}};
    if (auto* panel = window->findChild<TabPanel*>(QStringLiteral("SSTab11"))) {
        for (int tab : {1, 2})
            states << [panel, tab] { panel->setCurrentIndex(tab); };
    }
    if (auto* oneCard = qobject_cast<OneCardWindow*>(window)) {
        for (int card = 2; card <= 10; ++card)
            states << [oneCard, card] { oneCard->showCard(card); };
    }
    QStringList checked;
    for (const auto& state : states) {
        state();
        // Controls are gathered again in each state, because what is visible changes; a control
        // seen in several states is checked each time.
        for (QWidget* control : focusableControls(window)) {
            QVERIFY2(!spoken(control).isEmpty(),
                     qPrintable(describe(control) + QStringLiteral(" has no name")));
            checked << control->objectName();
        }
    }
    // The controls that once went unnamed are among them where the window has them.
    for (const QString& name : {QStringLiteral("Textname"), QStringLiteral("Drive1")}) {
        if (window->findChild<QWidget*>(name) && window->findChild<QWidget*>(name)->isVisibleTo(window))
            QVERIFY2(checked.contains(name), qPrintable(name));
    }
}

// Seven rows: the drive list and its drop-down in three window kinds, plus the file-name box of
// the main window.
void AccessibilityTest::controlsSayWhatTheyAre_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The drive list by what it is, its entry as its value; its drop-down by what it lists.
    for (const char* kind : {"main", "one-card", "editor"}) {
        QTest::addRow("%s, drive list", kind)
            << QString::fromLatin1(kind) << QStringLiteral("Drive1") << QStringLiteral("ドライブ");
        QTest::addRow("%s, drive list's drop-down", kind)
            << QString::fromLatin1(kind) << QStringLiteral("Drive1/list") << QStringLiteral("ドライブ一覧");
    }
    QTest::newRow("main, file-name box")
        << QStringLiteral("main") << QStringLiteral("Textname") << QStringLiteral("データファイル名");
}

void AccessibilityTest::controlsSayWhatTheyAre() {
    QFETCH(QString, kind);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* window = open(kind);
    auto* drive = window->findChild<DriveList*>(QStringLiteral("Drive1"));
    QVERIFY(drive);
    // Drive1/list is no object name but picks the drive list's drop-down view.
    QWidget* widget =
        control == QLatin1String("Drive1/list") ? drive->view() : window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QCOMPARE(face->text(QAccessible::Name), name);
    // The drive list must read as a combo box whose value is its current entry, which must not be
    // empty.
    if (widget == drive) {
        QCOMPARE(face->role(), QAccessible::ComboBox);
        QVERIFY(!drive->currentText().isEmpty());
        QCOMPARE(face->text(QAccessible::Value), drive->currentText());
        // The drop-down hangs below the list in the tree, as a reader walks it.
        QCOMPARE(face->childCount(), 1);
        QCOMPARE(face->child(0)->object(), drive->view());
        QCOMPARE(face->child(0)->text(QAccessible::Name), QStringLiteral("ドライブ一覧"));
    }
    // Only the file-name box is a line edit here: after a.dat loads, its name stays the same and
    // its value becomes the file name.
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        // The name stays while the box shows a loaded file's name.
        clickFileName(window, QStringLiteral("a.dat"));
        QCOMPARE(box->text(), QStringLiteral("a.dat"));
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("a.dat"));
    }
}

// The box's description must contain the texts of Label1, Label2 and Label3 in that order.
void AccessibilityTest::aboutBoxIsReadWhole() {
    QWidget* box = open(QStringLiteral("about"));
    const QString description = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
    // Every text the box shows, in the order it shows them.
    qsizetype from = 0;
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        const qsizetype at = description.indexOf(label->text(), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 \"%2\" is not in \"%3\"")
                                         .arg(QLatin1String(name), label->text(), description)));
        // The next search starts after the text just found, so the labels must appear in order and
        // cannot overlap.
        from = at + label->text().size();
    }
}

// One row per help page.
void AccessibilityTest::helpPageReadsAsText_data() {
    QTest::addColumn<QString>("page");
    // Pages with tables, pictures and lists.
    for (const char* page : {"index.html", "cards.html", "datafile.html", "editor.html", "print.html"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void AccessibilityTest::helpPageReadsAsText() {
    QFETCH(QString, page);
    auto* help = static_cast<HelpWindow*>(open(QStringLiteral("help")));
    QTextBrowser* browser = help->browser();
    browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
    // An empty document means the page did not load from the resources.
    QVERIFY(!browser->document()->isEmpty());

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(browser);
    // A reader must be offered the page as a document with a text interface that reads back every
    // character counted.
    QCOMPARE(face->role(), QAccessible::Document);
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY(text);
    const QString whole = text->text(0, text->characterCount());
    QCOMPARE(whole.size(), text->characterCount());
    // None of these characters may reach a reader; the failure message shows the code found, in
    // hex.
    for (char16_t unreadable : {u'\xfdd0', u'\xfdd1', u'\xfffc', u'\x2029'})
        QVERIFY2(!whole.contains(QChar(unreadable)), qPrintable(QString::number(unreadable, 16)));
    // What the page shows, pictures left out.
    QString shown = browser->document()->toPlainText();
    shown.replace(QChar(QChar::ObjectReplacementCharacter), QLatin1Char(' '));
    QString read = whole;
    read.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    QCOMPARE(read, shown);

    // A reader asking for a line anywhere in it gets that line as the page shows it: a heading, a
    // table cell, a paragraph.
    QList<std::pair<int, QString>> lines;
    int offset = 0;
    for (const QString& line : whole.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append({offset, line});
        offset += int(line.size()) + 1;
    }
    // More than three non-blank lines keep the first, second and last lines checked below apart.
    QVERIFY(lines.size() > 3);
    int start = 0;
    int end = 0;
    // Asks for the line at the middle of each chosen line: a 10-character line at offset 40 is
    // asked at 45, and the answer must be that line, starting at 40.
    for (const auto& [at, line] : {lines.at(0), lines.at(1), lines.last()}) {
        const int middle = at + int(line.size()) / 2;
        QCOMPARE(text->textAtOffset(middle, QAccessible::LineBoundary, &start, &end).trimmed(),
                 line.trimmed());
        QCOMPARE(start, at);
    }
    // The arrow keys move a caret down the page, which a reader follows.
    browser->setFocus(Qt::TabFocusReason);
    // With the caret at the start, two Down presses must move the reported caret position past 0.
    browser->moveCursor(QTextCursor::Start);
    QCOMPARE(text->cursorPosition(), 0);
    QTest::keyClick(browser, Qt::Key_Down);
    QTest::keyClick(browser, Qt::Key_Down);
    QVERIFY(text->cursorPosition() > 0);
}

void AccessibilityTest::helpKeysOnItsFirstPageWork() {
    auto* help = static_cast<HelpWindow*>(open(QStringLiteral("help")));
    QTextBrowser* browser = help->browser();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(browser)->textInterface();
    // The first page must name every key the help window answers to; the key names are read as
    // UTF-8, because two of them contain arrows.
    const QString firstPage = text->text(0, text->characterCount());
    for (const char* key : {"Tab", "Enter", "Alt+←", "Alt+→", "Alt+Home", "Esc"})
        QVERIFY2(firstPage.contains(QString::fromUtf8(key)), key);

    // The page has the keyboard first; Tab reaches its first link, Return follows it.
    QCOMPARE(QApplication::focusWidget(), browser);
    QTest::keyClick(browser, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), browser);
    QVERIFY(browser->textCursor().hasSelection());
    const QUrl home = browser->source();
    // Return follows the selected link, so the source must change.
    QTest::keyClick(browser, Qt::Key_Return);
    QVERIFY(browser->source() != home);
    const QUrl linked = browser->source();
    // Alt+← and Alt+→ go back and forth; Alt+Home to the contents, wherever the keyboard is.
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(browser->source(), home);
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(browser->source(), linked);
    auto* homeButton = help->findChild<QWidget*>(QStringLiteral("helpHomeButton"));
    // Alt+Home is pressed with the keyboard on the home button, so the shortcut must work away
    // from the page as well.
    homeButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(homeButton, Qt::Key_Home, Qt::AltModifier);
    QCOMPARE(browser->source(), home);
    // A button with the keyboard is pressed with Space: back to the page before the contents.
    auto* backButton = help->findChild<QWidget*>(QStringLiteral("helpBackButton"));
    backButton->setFocus(Qt::TabFocusReason);
    QVERIFY(backButton->hasFocus());
    QTest::keyClick(backButton, Qt::Key_Space);
    QCOMPARE(browser->source(), linked);
}

// Each row gives a window kind, the side-panel page to show first, and the exact list of stop
// names from the first focus round to it again.
void AccessibilityTest::tabOrder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("sidePanelTab");
    QTest::addColumn<QStringList>("order");
    QStringList cards;
    QStringList cardButtons;
    for (int card = 1; card <= 10; ++card) {
        cards << OneCardWindow::panelName(card);
        cardButtons << OneCardWindow::buttonName(card);
    }
    // The three file lists and the three header boxes end several of the orders below.
    const QStringList lists{QStringLiteral("Drive1"), QStringLiteral("Dir1"), QStringLiteral("File1")};
    const QStringList header{QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text3")};
    // From the window's first focus round to it again; as the eye reads: the top band, the
    // cards, the side panel, the lists.
    QTest::newRow("main, study tab") << QStringLiteral("main") << 0
                                     << cards +
                                            QStringList{
                                                QStringLiteral("SSTab11"), QStringLiteral("Command17"),
                                                QStringLiteral("Command1"), QStringLiteral("Command2")} +
                                            lists + QStringList{QStringLiteral("Command5")} + header;
    QTest::newRow("main, edit tab") << QStringLiteral("main") << 1
                                    << cards +
                                           QStringList{QStringLiteral("SSTab11"),
                                                       QStringLiteral("Command3")} +
                                           lists + QStringList{QStringLiteral("Command5")} + header;
    QTest::newRow("main, print tab") << QStringLiteral("main") << 2
                                     << cards +
                                            QStringList{QStringLiteral("SSTab11"), QStringLiteral("Command4"),
                                                        QStringLiteral("VScroll1"),
                                                        QStringLiteral("HScroll1")} +
                                            lists + QStringList{QStringLiteral("Command5")} + header;
    // The card on show, the buttons below it row by row, the lists, then the top band.
    QTest::newRow("one-card") << QStringLiteral("one-card") << -1
                              << QStringList{QStringLiteral("SSTab1")} + cardButtons +
                                     QStringList{QStringLiteral("Command17"), QStringLiteral("Command15"),
                                                 QStringLiteral("Command14"), QStringLiteral("Command1")} +
                                     lists + header;
    QTest::newRow("editor") << QStringLiteral("editor") << -1
                            << lists + QStringList{QStringLiteral("Command1"), QStringLiteral("Text1"),
                                                   QStringLiteral("Command3"), QStringLiteral("sakujyo"),
                                                   QStringLiteral("Command2"), QStringLiteral("Text2")};
    QTest::newRow("about") << QStringLiteral("about") << -1 << QStringList{QStringLiteral("Command1")};
    // With a page to go back and one to go forward to: the page first, then the three buttons.
    QTest::newRow("help") << QStringLiteral("help") << -1
                          << QStringList{QStringLiteral("helpBrowser"), QStringLiteral("helpBackButton"),
                                         QStringLiteral("helpForwardButton"),
                                         QStringLiteral("helpHomeButton")};
}

void AccessibilityTest::tabOrder() {
    QFETCH(QString, kind);
    QFETCH(int, sidePanelTab);
    QFETCH(QStringList, order);
    QWidget* window = open(kind);
    if (sidePanelTab >= 0)
        window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(sidePanelTab);
    // Two pages and one step back leave both a back and a forward page, so all three buttons are
    // enabled Tab stops; the page must keep the keyboard through this.
    if (auto* help = qobject_cast<HelpWindow*>(window)) {
        help->browser()->setSource(QUrl(QStringLiteral("qrc:/help/cards.html")));
        help->browser()->setSource(QUrl(QStringLiteral("qrc:/help/editor.html")));
        help->browser()->backward();
        QCOMPARE(QApplication::focusWidget(), help->browser());
    }
    QStringList visited;
    for (QWidget* stop : tabStops(window))
        visited << stopName(stop);
    // Unlike everyTabStopHasAName, the whole list must match, order included.
    QCOMPARE(visited, order);
}

// Eight rows: in each window kind, a shuffle, turning every card to answers, turning every card to
// questions, and a load.
void AccessibilityTest::changesAreAnnounced_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("said");
    for (const char* kind : {"main", "one-card"}) {
        const QString window = QString::fromLatin1(kind);
        // The main window listens on card 7, the one-card view on card 3; both are shown without
        // scrolling.
        const int card = window == QLatin1String("main") ? 7 : 3;
        QTest::addRow("%s, shuffle", kind)
            << window << QStringLiteral("shuffle") << card << StudyCards::shuffledText();
        QTest::addRow("%s, all answers", kind)
            << window << QStringLiteral("answers") << card << StudyCards::turnedText(CardSlot::AnswerFace);
        QTest::addRow("%s, all questions", kind) << window << QStringLiteral("questions") << card
                                                 << StudyCards::turnedText(CardSlot::QuestionFace);
        // A load is started from the file list, which keeps the keyboard: it hears card 1's text
        // in the main window, the card on show in the one-card view.
        QTest::addRow("%s, load", kind) << window << QStringLiteral("load") << (card == 7 ? 1 : card)
                                        << StudyCards::loadedText(QStringLiteral("a.dat"));
    }
}

// Records the accessibility events of one operation and checks that the control holding the
// keyboard announces what happened, followed by the card's new text.
void AccessibilityTest::changesAreAnnounced() {
    QFETCH(QString, kind);
    QFETCH(QString, operation);
    QFETCH(int, card);
    QFETCH(QString, said);
    QWidget* window = open(kind);
    auto* oneCard = qobject_cast<OneCardWindow*>(window);
    StudyCards& study = oneCard ? oneCard->study() : static_cast<MainWindow*>(window)->study();
    if (oneCard)
        oneCard->showCard(card);
    // b.dat is loaded first, so every operation has a file and the later move to a.dat is a real
    // change.
    clickFileName(window, QStringLiteral("b.dat"));
    // Cards are turned to answers first, so turning them all to questions changes the text.
    if (operation == QLatin1String("questions"))
        study.turnAll(CardSlot::AnswerFace);
    CardSlot* slot = cardIn(window, card);
    // A load keeps the keyboard on the file list; every other operation is heard on the card's
    // strip.
    QWidget* focus = window->findChild<QWidget*>(QStringLiteral("File1"));
    if (operation != QLatin1String("load"))
        focus = slot->tabBar();
    focus->setFocus(Qt::TabFocusReason);
    QVERIFY(focus->hasFocus());
    const QString before = expectedCardName(slot);

    // The previous handler is kept, so it can be put back once the events are captured.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(keepEvent);
    sentEvents.clear();
    if (operation == QLatin1String("shuffle")) {
        // Every pair moves, so the card's text is new.
        const std::array<int, 10> order{13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
        setShuffleRandom(std::make_unique<ScriptedRandom>(ScriptedRandom::forPermutation(order)));
        QTest::keyClick(window, Qt::Key_K, Qt::AltModifier);
        QTRY_VERIFY(expectedCardName(slot) != before);
    } else if (operation == QLatin1String("load")) {
        // Up in the file list moves the selection from b.dat to a.dat, which loads it.
        QTest::keyClick(focus, Qt::Key_Up);
        QCOMPARE(window->findChild<FileList*>(QStringLiteral("File1"))->selectedName(),
                 QStringLiteral("a.dat"));
    } else {
        QTest::keyClick(window, operation == QLatin1String("answers") ? Qt::Key_A : Qt::Key_Q,
                        Qt::AltModifier);
        QTRY_VERIFY(expectedCardName(slot) != before);
    }
    // The handler is put back before any check, so a failing check cannot leave it installed for
    // later tests.
    QAccessible::installUpdateHandler(previous);
    const QList<SentEvent> events = sentEvents;
    sentEvents.clear();

    // On the control with the keyboard: what happened, then what the card says now.
    const QString expected = said + expectedCardName(slot);
    // A card's strip carries it in its name, other controls in their description.
    const bool onCard = focus == slot->tabBar();
    // Looks for an event on the focused control: a name change to the expected text for a card
    // strip, or a description change for any other control.
    const auto heard = std::find_if(events.begin(), events.end(), [&](const SentEvent& event) {
        return event.object == focus &&
               (onCard ? event.type == QAccessible::NameChanged && event.name == expected
                       : event.type == QAccessible::DescriptionChanged && event.description == expected);
    });
    // Lists every event sent for the focused control as type number, name and description, for the
    // failure message.
    QStringList texts;
    for (const SentEvent& event : events) {
        if (event.object == focus)
            texts << QStringLiteral("%1 %2 / %3").arg(int(event.type)).arg(event.name, event.description);
    }
    QVERIFY2(heard != events.end(), qPrintable(expected + QStringLiteral(" not among: ") + texts.join(u'|')));

    // Once the keyboard moves on, the control is heard as before.
    window->findChild<QWidget*>(QStringLiteral("Dir1"))->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(focus);
    QVERIFY(!face->text(QAccessible::Description).contains(said));
    QVERIFY(!face->text(QAccessible::Name).contains(said));
    if (onCard)
        QCOMPARE(face->text(QAccessible::Name), expectedCardName(slot));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
