#include "windows/study/OneCardWindow.h"

#include "core/PageTable.h"
#include "windows/common/TabStops.h"
#include "windows/common/WindowPlacement.h"
#include "windows/files/DataLists.h"
#include "windows/files/DriveList.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/study/BufferBox.h"
#include "windows/study/CardNames.h"
#include "windows/study/CardSlot.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/Buttons.h"
#include "windows/widgets/DrawnShapes.h"
#include "windows/widgets/TextBox.h"
#include "windows/widgets/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace zelk {

namespace {

constexpr int WindowWidth = 9510;
constexpr int WindowHeight = 5670;

} // namespace

QString OneCardWindow::panelName(int card) {
    return cardPanelName(card);
}

QString OneCardWindow::buttonName(int card) {
    // Buttons "1" to "5" are Command4 to Command8, "6" and "7" swap their numbers, "8" to "10"
    // are Command11 to Command13.
    const int number = card == 6 ? 10 : card == 7 ? 9 : card + 3;
    return QStringLiteral("Command%1").arg(number);
}

// A plain top-level window without a frame, not a tool window: while it is open it is the
// program's only window, and the desktop's window list and Alt+Tab must still reach it. Without a
// frame it has no title bar to move it by and no edge to resize it by.
OneCardWindow::OneCardWindow(PageTable& table, QWidget* opener)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_table(table) {
    setObjectName(QStringLiteral("zelk1"));
    setWindowTitle(QStringLiteral("１カードモード"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);
    setFixedSize(twipsSize(WindowWidth, WindowHeight));

    // The edges: a white outline 3 pixels wide, light grey lines along the right and bottom.
    auto* client = new DrawnShapes(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(rect());
    const QColor grey(192, 192, 192);
    client->addOutline(twipsRect(0, 0, 9495, 5655), Qt::white, 3);
    client->addLine(QLine(twipsPoint(9480, 0), twipsPoint(9480, 5640)), grey, 3);
    client->addLine(QLine(twipsPoint(0, 5640), twipsPoint(9480, 5640)), grey, 3);

    buildHeader(client);
    buildCards(client);
    buildButtons(client);
    buildLists(client);

    Textname = StudyCards::makeFileNameBox(client, twipsRect(7800, 1200, 1455, 270));
    Textname->setHidden(true);

    Textlist = StudyCards::makeBufferBox(client, twipsRect(7080, 2880, 2175, 735));
    lblrec = StudyCards::makePageIndicator(client, twipsRect(7320, 2880, 795, 195));

    m_study = new StudyCards(table,
                             {.header = m_header,
                              .cards = m_cards,
                              .fileName = Textname,
                              .buffer = Textlist,
                              .indicator = lblrec,
                              .lists = m_lists},
                             this);
    m_study->reportsLoadFailures = false;

    // The opening steps, in their order.
    m_study->open();
    Textname->setText(StudyCards::noFileText());
    showCard(1);

    // Tab runs as the eye reads the window: the top band, the card on show, the buttons below it
    // row by row, then the lists at the right. The keyboard starts on the card.
    QList<QWidget*> stops(m_header.begin(), m_header.end());
    for (CardSlot* card : m_cards)
        stops << card->tabBar();
    stops << QList<QWidget*>(m_cardButtons.begin(), m_cardButtons.end());
    stops << QList<QWidget*>{Command17,     Command15,      Command14,    Command1,
                             m_lists.drive, m_lists.folder, m_lists.files};
    chainTabStops(stops);
    m_cards[0]->tabBar()->setFocus();

    centerWindow(this, opener);
}

void OneCardWindow::buildHeader(QWidget* client) {
    m_header =
        StudyCards::makeHeaderBoxes(client, {twipsRect(480, 360, 2295, 270), twipsRect(2760, 360, 2295, 270),
                                             twipsRect(5040, 360, 3975, 270)});
}

void OneCardWindow::buildCards(QWidget* client) {
    for (int card = 1; card <= 10; ++card) {
        auto* slot = new CardSlot(card, CardGeometry::oneCardWindow(card), client);
        slot->setObjectName(panelName(card));
        slot->move(twipsPoint(240, 1080));
        m_cards[static_cast<size_t>(card - 1)] = slot;
    }
}

void OneCardWindow::buildButtons(QWidget* client) {
    for (int card = 1; card <= 10; ++card) {
        QPushButton* button = makePushButton(buttonName(card), QString::number(card), QString(), client,
                                             twipsRect(480 + 600 * (card - 1), 3840, 615, 375));
        // Its caption is a bare number: spoken, it names the card it shows.
        button->setAccessibleName(CardSlot::questionLabelText(card));
        connect(button, &QPushButton::clicked, this, [this, card] { showCard(card); });
        m_cardButtons[static_cast<size_t>(card - 1)] = button;
    }

    Command17 = makePushButton(QStringLiteral("Command17"), QStringLiteral("並べ替え(&K)"),
                               QStringLiteral("データをランダムに並べ替えます。"), client,
                               twipsRect(480, 4320, 1695, 375));
    connect(Command17, &QPushButton::clicked, this, [this] { m_study->shuffle(); });

    Command15 = makePushButton(QStringLiteral("Command15"), QStringLiteral("すべて問題(&Q)"),
                               QStringLiteral("すべての表示を「問題」にします。"), client,
                               twipsRect(3000, 4320, 1695, 375));
    connect(Command15, &QPushButton::clicked, this, [this] { m_study->turnAll(CardSlot::QuestionFace); });

    Command14 = makePushButton(QStringLiteral("Command14"), QStringLiteral("すべて解答(&A)"),
                               QStringLiteral("すべての表示を「答え」にします。"), client,
                               twipsRect(4800, 4320, 1695, 375));
    connect(Command14, &QPushButton::clicked, this, [this] { m_study->turnAll(CardSlot::AnswerFace); });

    // No Esc binding: only the button itself, or Alt+X, leaves the window.
    Command1 = makePushButton(QStringLiteral("Command1"), QStringLiteral("戻る(&X)"), QString(), client,
                              twipsRect(5160, 5040, 1335, 375));
    connect(Command1, &QPushButton::clicked, this, &OneCardWindow::returnRequested);
}

void OneCardWindow::buildLists(QWidget* client) {
    m_lists = DataLists::create(client);
    const DataLists& lists = m_lists;
    lists.drive->setGeometry(twipsRect(6960, 840, 2295, 300));
    lists.folder->setGeometry(twipsRect(6960, 1200, 2295, 1350));
    lists.files->setGeometry(twipsRect(6960, 2640, 2295, 2790));
}

void OneCardWindow::showCard(int card) {
    m_cardOnShow = card;
    for (CardSlot* slot : m_cards)
        slot->setVisible(slot->card() == card);
}

} // namespace zelk
