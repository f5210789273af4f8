#include "core/CardPage.h"
#include "core/PageTable.h"
#include "support/TestSupport.h"
#include "windows/common/Fonts.h"
#include "windows/editor/EditorWindow.h"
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
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace zelk;
using namespace zelk::test;

namespace {

// What a screen reader says of a widget on which the keyboard lands: its own name, or, for a
// widget that speaks through a child (a tab strip's current tab), that child's.
QString spoken(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    QString name = face->text(QAccessible::Name);
    if (name.isEmpty()) {
        if (QAccessibleInterface* child = face->focusChild())
            name = child->text(QAccessible::Name);
    }
    return name.trimmed();
}

QString describe(QWidget* widget) {
    QString path = widget->objectName();
    for (QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            path = up->objectName() + QLatin1Char('/') + path;
    }
    return QStringLiteral("%1 (%2)").arg(path, QString::fromLatin1(widget->metaObject()->className()));
}

bool activate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The widgets the Tab key visits in the window, in order, from its first focus round to it again.
QList<QWidget*> tabStops(QWidget* window) {
    QList<QWidget*> stops;
    QWidget* first = QApplication::focusWidget();
    if (!first)
        return stops;
    stops << first;
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first || now->window() != window)
            break;
        if (!stops.contains(now))
            stops << now;
    }
    return stops;
}

QString fullWidth(int number) {
    return CardSlot::fullWidthNumber(number);
}

// The name a card's strip must carry for the face on show: number, face and text.
QString expectedCardName(CardSlot* card) {
    const bool question = card->currentIndex() == CardSlot::QuestionFace;
    const QString text = (question ? card->questionBox() : card->answerBox())->text();
    return (question ? QStringLiteral("問題　%1：%2") : QStringLiteral("答え　%1：%2"))
        .arg(fullWidth(card->card()), text);
}

CardSlot* cardIn(QWidget* window, int card) {
    return window->findChild<CardSlot*>(OneCardWindow::panelName(card));
}

void clickFileName(QWidget* window, const QString& name) {
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    QVERIFY(files);
    const QList<QListWidgetItem*> items = files->findItems(name, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(name));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(items.first()).center());
}

} // namespace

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

private:
    QWidget* open(const QString& kind);

    QString m_startFolder;
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<PageTable> m_table;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<QWidget> m_window;
    ScriptedMessages* m_messages = nullptr;
};

void AccessibilityTest::initTestCase() {
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
    m_startFolder = QDir::currentPath();
}

void AccessibilityTest::init() {
    m_messages = &ScriptedMessages::install();
    m_folder = std::make_unique<TempDataFolder>();
    m_folder->writeLines(QStringLiteral("a.dat"), TempDataFolder::page(QStringLiteral("A")));
    m_folder->writeLines(QStringLiteral("b.dat"), TempDataFolder::page(QStringLiteral("B")));
    m_table = std::make_unique<PageTable>();
    QDir::setCurrent(m_folder->path());
}

void AccessibilityTest::cleanup() {
    m_window.reset();
    m_owner.reset();
    settle();
    QDir::setCurrent(m_startFolder);
    m_table.reset();
    m_folder.reset();
    setMessagePort(nullptr);
}

QWidget* AccessibilityTest::open(const QString& kind) {
    if (kind == QLatin1String("main")) {
        m_window = std::make_unique<MainWindow>(*m_table);
    } else if (kind == QLatin1String("one-card")) {
        m_window = std::make_unique<OneCardWindow>(*m_table, nullptr);
    } else if (kind == QLatin1String("editor") || kind == QLatin1String("about")) {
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

void AccessibilityTest::everyTabStopHasAName_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("sidePanelTab");
    QTest::addColumn<QStringList>("mustVisit");
    const auto cards = [] {
        QStringList names;
        for (int card = 1; card <= 10; ++card)
            names << OneCardWindow::panelName(card);
        return names;
    }();
    QTest::newRow("main, study tab") << QStringLiteral("main") << 0
                                     << (cards + QStringList{QStringLiteral("Text1"), QStringLiteral("Text3"),
                                                             QStringLiteral("File1"),
                                                             QStringLiteral("Command1")});
    QTest::newRow("main, edit tab") << QStringLiteral("main") << 1 << QStringList{QStringLiteral("Command3")};
    QTest::newRow("main, print tab") << QStringLiteral("main") << 2
                                     << QStringList{QStringLiteral("VScroll1"), QStringLiteral("HScroll1"),
                                                    QStringLiteral("Command4")};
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

void AccessibilityTest::everyTabStopHasAName() {
    QFETCH(QString, kind);
    QFETCH(int, sidePanelTab);
    QFETCH(QStringList, mustVisit);
    QWidget* window = open(kind);
    if (sidePanelTab >= 0)
        window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(sidePanelTab);

    const QList<QWidget*> stops = tabStops(window);
    QVERIFY(!stops.isEmpty());
    QStringList visited;
    for (QWidget* stop : stops) {
        QVERIFY2(!spoken(stop).isEmpty(), qPrintable(describe(stop) + QStringLiteral(" has no name")));
        // A card is visited on its tab strip.
        auto* owner = qobject_cast<CardSlot*>(stop->parentWidget());
        visited << (owner && stop == owner->tabBar() ? owner->objectName() : stop->objectName());
    }
    for (const QString& name : mustVisit)
        QVERIFY2(visited.contains(name),
                 qPrintable(name + QStringLiteral(" is no Tab stop: ") + visited.join(u' ')));
}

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
        QVERIFY(!action->toolTip().isEmpty());
        ++buttons;
    }
    QCOMPARE(buttons, 4);
}

void AccessibilityTest::cardButtonsNameTheirCard() {
    QWidget* window = open(QStringLiteral("one-card"));
    for (int card = 1; card <= 10; ++card) {
        auto* button = window->findChild<QAbstractButton*>(OneCardWindow::buttonName(card));
        QCOMPARE(button->text(), QString::number(card));
        QCOMPARE(spoken(button), QStringLiteral("問題　") + fullWidth(card));
    }
}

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
    const auto turn = [&] {
        // The keyboard turns a card on its strip.
        strip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(strip, face == CardSlot::AnswerFace ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(slot->currentIndex(), face);
    };

    // Placeholders of a fresh window.
    turn();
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

    // A shuffle keeps the faces; the names follow the new texts.
    auto* files = window->findChild<FileList*>(QStringLiteral("File1"));
    QCOMPARE(files->selectedName(), QStringLiteral("b.dat"));
    auto& study = oneCard ? oneCard->study() : static_cast<MainWindow*>(window)->study();
    study.shuffle();
    QVERIFY(m_messages->shown.isEmpty());
    turn();
    QCOMPARE(names(), QStringList(2, expectedCardName(slot)));
    // A different text on the face comes with a different name (the shuffle may leave a card).
    study.cardBox(card, face)->setText(QStringLiteral("新しい"));
    QCOMPARE(names().first(), (face ? QStringLiteral("答え　%1：新しい") : QStringLiteral("問題　%1：新しい"))
                                  .arg(fullWidth(card)));
}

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
    if (qobject_cast<QScrollBar*>(shown))
        window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(2);
    if (auto* slot = qobject_cast<CardSlot*>(shown)) {
        slot->setCurrentIndex(face);
        target = slot->tabBar();
    }
    // Somewhere else first: the window's first focus may be this very control.
    window->findChild<QWidget*>(QStringLiteral("File1"))->setFocus(Qt::TabFocusReason);
    QVERIFY(!target->hasFocus());
    const QImage before = shown->grab().toImage();

    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    const QImage focused = shown->grab().toImage();
    QCOMPARE(focused.size(), before.size());
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != focused.pixel(x, y);
    }
    // A frame round the text or the label, not a speck.
    QVERIFY2(changed >= 20, qPrintable(QString::number(changed)));

    window->findChild<QWidget*>(QStringLiteral("File1"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(shown->grab().toImage(), before);
}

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
    for (int i = 0; i < 10 && QApplication::focusWidget() != scrollBar; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scrollBar);
    QCOMPARE(spoken(scrollBar), label);

    auto* value = window->findChild<QLineEdit*>(box);
    // Right and Down move towards the right and bottom ends (+10), Left and Up towards −10.
    QTest::keyClick(scrollBar, Qt::Key(towardsPlus));
    QCOMPARE(scrollBar->value(), 1);
    QCOMPARE(value->text(), QStringLiteral("1"));
    QTest::keyClick(scrollBar, Qt::Key(towardsMinus));
    QTest::keyClick(scrollBar, Qt::Key(towardsMinus));
    QCOMPARE(value->text(), QStringLiteral("-1"));
    QTest::keyClick(scrollBar, Qt::Key_End);
    QCOMPARE(value->text(), QStringLiteral("10"));
}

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
    QTest::qWait(200);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, StudyCards::shuffleFailureText());

    // With one it writes the working copy.
    clickFileName(window, QStringLiteral("a.dat"));
    window->findChild<TabPanel*>(QStringLiteral("SSTab11"))->setCurrentIndex(tab);
    const QByteArray loaded = m_folder->readBytes(QStringLiteral("kpri.da1"));
    QTest::keyClick(window, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(window->findChild<QLineEdit*>(QStringLiteral("Textname"))->text(),
                 QStringLiteral("並べ替え済み"));
    QVERIFY(m_folder->readBytes(QStringLiteral("kpri.da1")) != loaded);
    QCOMPARE(m_messages->shown.size(), 1);
}

void AccessibilityTest::escapeClosesHelp() {
    QWidget* help = open(QStringLiteral("help"));
    QVERIFY(help->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
