/*
 * Builds the main study window: ten card slots in two columns, the drive, folder and file lists in
 * a sunken right column, a side panel with study, edit and print tabs, a toolbar band carrying the
 * title boxes, and a four-panel status bar with the file path, default printer, date and time. The
 * constructor's build steps run in a set order because the Tab chain and the StudyCards object
 * both take widgets made by the earlier steps, and StudyCards then opens the data. Menu, toolbar
 * and button actions either call shuffle and print here or emit signals this class does not handle
 * itself. A print-server query at start-up and each SheetPrint report the default printer back to
 * status panel 2, and a new print is refused while one is running.
 */
#include "windows/study/MainWindow.h"

#include "core/CardPage.h"
#include "core/PageTable.h"
#include "print/DefaultPrinter.h"
#include "windows/common/Fonts.h"
#include "windows/common/MessagePort.h"
#include "windows/common/TabStops.h"
#include "windows/common/WindowPlacement.h"
#include "windows/files/DriveList.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/study/BufferBox.h"
#include "windows/study/CardNames.h"
#include "windows/study/CardSlot.h"
#include "windows/study/SheetPrinting.h"
#include "windows/study/StudyCards.h"
#include "windows/widgets/Buttons.h"
#include "windows/widgets/DrawnShapes.h"
#include "windows/widgets/FocusMark.h"
#include "windows/widgets/Label.h"
#include "windows/widgets/PanelStatusBar.h"
#include "windows/widgets/TabPanel.h"
#include "windows/widgets/TextBox.h"
#include "windows/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <qdrawutil.h>

namespace zelk {

namespace {

// The client area holds every control at its place; the window adds its menu and status bars.
constexpr int ClientWidth = 11655;
// Client width and height are in twips; twips() turns them into pixels for the central widget and
// the window's first size.
constexpr int ClientHeight = 7260;

// A label at its place, as wide and high as its text.
QLabel* plainLabel(const QString& text, QWidget* parent, const QPoint& place) {
    // The label is moved first and then sized to its text, with no width limit of its own.
    QLabel* label = makeLabel(text, {}, parent);
    label->move(place);
    label->adjustSize();
    return label;
}

// A frame with its caption on the top edge. The elements inside are placed relative to the
// frame's corner, caption included, so the edge runs through the caption's middle.
class CaptionFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // The shaded rectangle starts half a text line down: with a 12-pixel line its top edge runs at
    // y 6, through the caption's middle. The caption's box, 6 pixels in and 4 wider than the text,
    // is filled with the window colour to cut that edge behind the text.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int top = metrics.height() / 2;
        qDrawShadeRect(&painter, QRect(0, top, width(), height() - top), palette(), true, 1, 0);
        const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, title());
    }
};

// A print-position bar, a Tab stop: the style draws no focus on a scroll bar, so it marks its
// groove between the arrows itself while it has the keyboard.
class PositionBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    // The mark is drawn after the base paint, so it lies over the groove rather than under it.
    void paintEvent(QPaintEvent* event) override {
        QScrollBar::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        QPainter painter(this);
        drawFocusMark(
            painter, style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this),
            palette());
    }
};

// Puts a text into a status-bar panel of fixed width, in a smaller size of the bar's font when
// the text would not fit otherwise (a long date format).
void setFittedText(QLabel* panel, const QString& text) {
    // Each call starts again from the bar's font, not the panel's last shrunk one, so a shorter
    // text later returns to the full size.
    QFont font = panel->parentWidget() ? panel->parentWidget()->font() : QApplication::font();
    // The room is the panel's fixed maximum width less its frame on both sides and 2 pixels.
    const int room = panel->maximumWidth() - 2 * panel->frameWidth() - 2;
    // The size drops by half points and stops at 6 points, even if the text still does not fit
    // there.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    panel->setFont(font);
    panel->setText(text);
}

} // namespace

MainWindow::MainWindow(PageTable& table, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_table(table) {
    setObjectName(QStringLiteral("zelkmain"));
    setWindowTitle(QStringLiteral("Zelkora"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelkora.svg")));
    // The window is deleted when it closes, so the closed signal is the last thing it sends.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zelkWindow", true);

    // The client area is a DrawnShapes so that buildRightColumn can draw its sunken frame on it.
    auto* client = new DrawnShapes;
    client->setObjectName(QStringLiteral("client"));
    client->resize(twipsSize(ClientWidth, ClientHeight));
    setCentralWidget(client);

    // The order matters: the toolbar is built after the cards and the right column so that it and
    // the header boxes made in it lie above earlier siblings, and every control must exist before
    // the Tab chain and StudyCards below take them.
    buildMenus();
    buildCards(client);
    buildRightColumn(client);
    buildSidePanel(client);
    buildToolbar(client);
    // The status bar fills m_panels, which the connections and the printer display below write to.
    buildStatusBar();

    // Tab runs as the eye reads the window: the top band, the cards, the side panel, the lists.
    // The keyboard starts on card 1.
    QList<QWidget*> stops{Command5, m_header[0], m_header[1], m_header[2]};
    // Each card joins the chain through its tab strip, since its text boxes take focus only by
    // click.
    for (CardSlot* card : m_cards)
        stops << card->tabBar();
    stops << QList<QWidget*>{SSTab11->tabBar(), Command17,      Command1,     Command2,
                             Command3,          Command4,       VScroll1,     HScroll1,
                             m_lists.drive,     m_lists.folder, m_lists.files};
    chainTabStops(stops);
    m_cards[0]->tabBar()->setFocus();

    // The buffer box and the page indicator are made before StudyCards, which takes both.
    Textlist = StudyCards::makeBufferBox(client, twipsRect(6360, 1680, 2175, 3495));
    lblrec = StudyCards::makePageIndicator(client, twipsRect(8520, 360, 795, 195));
    lblrec->setAlignment(Qt::AlignCenter);
    lblrec->setFont(gothicFont(9.75));

    m_study = new StudyCards(table,
                             {.header = m_header,
                              .cards = m_cards,
                              .fileName = Textname,
                              .buffer = Textlist,
                              .indicator = lblrec,
                              .lists = m_lists},
                             this);
    // Panel 1 shows the path of the file StudyCards has shown; a failed shuffle puts the no-file
    // text there instead.
    connect(m_study, &StudyCards::filePathShown, m_panels[0], &QLabel::setText);
    connect(m_study, &StudyCards::shuffleFailed, this,
            [this] { m_panels[0]->setText(StudyCards::noFileText()); });

    // The opening steps, in their order.
    // Panel 2 names only a printer the print server has confirmed, in this run or now: an
    // unreachable server must not hold the opening, and a name from the environment or an
    // lpoptions file may be one the server does not have.
    if (const std::optional<QString> remembered = rememberedDefaultPrinter())
        showDefaultPrinter(*remembered, true);
    else
        showDefaultPrinter(QString(), false);
    // The query runs asynchronously and replaces the remembered or "checking" text once it
    // finishes.
    auto* printerQuery = new PrintServerQuery(this);
    connect(printerQuery, &PrintServerQuery::finished, this, [this, printerQuery] {
        switch (printerQuery->outcome()) {
        // An answer with an empty default name, or a server that is not running, shows "none"
        // rather than "checking".
        case PrintServerQuery::Outcome::Answered:
        case PrintServerQuery::Outcome::NotRunning:
            // Without a server there is no printer to print on.
            showDefaultPrinter(printerQuery->outcome() == PrintServerQuery::Outcome::Answered
                                   ? printerQuery->defaultName()
                                   : QString(),
                               true);
            break;
        case PrintServerQuery::Outcome::NoClient:
            // Nothing can ask the server: the local name is all there is to know.
            showDefaultPrinter(printerQuery->defaultName(), true);
            break;
        default:
            // Silent: still unconfirmed; a later print's answer fills it in.
            break;
        }
        // The query is deleted only after its own finished signal has returned, not while it is
        // still emitting.
        printerQuery->deleteLater();
    });
    printerQuery->start();
    // StudyCards opens only after every widget it writes to is built and connected.
    m_study->open();
    m_helpFileName = QStringLiteral("zelk.chm");

    const int menuHeight = menuBar()->sizeHint().height();
    // The window's first height is the client height plus the menu bar's preferred height and the
    // status bar's fixed 375 twips.
    resize(twips(ClientWidth), twips(ClientHeight) + menuHeight + statusBar()->height());
    // Narrower, the status-bar panels would run into one another; lower, the toolbar would go.
    setMinimumSize(static_cast<PanelStatusBar*>(statusBar())->minimumPanelsWidth(),
                   menuHeight + twips(360) + statusBar()->height());
}

// The toolbar is a child of the client area, not a QMainWindow toolbar, so no layout stretches it;
// it follows the central widget's width but never gets narrower than ClientWidth.
void MainWindow::resizeEvent(QResizeEvent* event) {
    // The toolbar spans the window's width; every other control keeps its place and size.
    Toolbar1->resize(std::max(centralWidget()->width(), twips(ClientWidth)), Toolbar1->height());
    QMainWindow::resizeEvent(event);
}

void MainWindow::buildMenus() {
    // The slot type is generic, so member functions and signals alike can be connected to an
    // entry.
    auto addEntry = [this](QMenu* menu, const QString& name, const QString& text, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    auto addSeparator = [](QMenu* menu, const QString& name) { menu->addSeparator()->setObjectName(name); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("fairume"));
    addEntry(file, QStringLiteral("cardme"), QStringLiteral("１カードモード(&O)"),
             &MainWindow::oneCardRequested);
    addEntry(file, QStringLiteral("narabeme"), QStringLiteral("並べ替え(&K)"), &MainWindow::shuffle);
    addEntry(file, QStringLiteral("insatsume"), QStringLiteral("印刷(&P)"), &MainWindow::print);
    addSeparator(file, QStringLiteral("sen3"));
    addEntry(file, QStringLiteral("endme"), QStringLiteral("終了(&X)"), &MainWindow::confirmExit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("henme"));
    addEntry(edit, QStringLiteral("henshume"), QStringLiteral("ﾃﾞｰﾀ編集(&E)"), &MainWindow::editorRequested);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("helpme"));
    addEntry(help, QStringLiteral("helpme1"), QStringLiteral("ﾍﾙﾌﾟ(&H)"), &MainWindow::helpRequested);
    addSeparator(help, QStringLiteral("sen1"));
    addEntry(help, QStringLiteral("verme"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), &MainWindow::aboutRequested);
}

void MainWindow::buildToolbar(QWidget* client) {
    Toolbar1 = new QToolBar(client);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(0, 0, twips(ClientWidth), twips(360));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);

    struct ToolbarEntry {
        const char16_t* tip;
        const char* icon;
    };
    // Null entries become separators; the index counts them too, so the four buttons carry 1, 2, 4
    // and 6, the numbers toolbarButtonClicked switches on.
    const ToolbarEntry buttons[] = {{u"[ﾌｧｲﾙ]-[並べ替え]", ":/icons/toolbar-shuffle.svg"},
                                    {u"[編集]-[ﾃﾞｰﾀ編集]", ":/icons/toolbar-edit.svg"},
                                    {nullptr, nullptr},
                                    {u"[ﾌｧｲﾙ]-[終了]", ":/icons/toolbar-exit.svg"},
                                    {nullptr, nullptr},
                                    {u"[ﾍﾙﾌﾟ]-[ﾍﾙﾌﾟ]", ":/icons/toolbar-help.svg"}};
    int index = 1;
    for (const ToolbarEntry& entry : buttons) {
        QAction* action = entry.tip ? Toolbar1->addAction(QIcon(QString::fromLatin1(entry.icon)), QString())
                                    : Toolbar1->addSeparator();
        if (entry.tip) {
            action->setToolTip(QString::fromUtf16(entry.tip));
            // A picture alone says nothing to a screen reader: the button is named by its tip.
            Toolbar1->widgetForAction(action)->setAccessibleName(action->toolTip());
        }
        action->setData(index);
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        ++index;
    }
    // Only actions that are triggered reach the switch, and separators are never triggered.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* action) { toolbarButtonClicked(action->data().toInt()); });

    // Command5 is a plain child placed inside the toolbar's band, not a toolbar action, so it
    // keeps its own geometry.
    Command5 = makePushButton(QStringLiteral("Command5"), QStringLiteral("1 Card"), QString());
    Command5->setParent(Toolbar1);
    Command5->setGeometry(twipsRect(1680, 0, 975, 345));
    connect(Command5, &QPushButton::clicked, this, &MainWindow::oneCardRequested);

    // The title, subtitle and prompt boxes stand in the toolbar's band, over it.
    m_header =
        StudyCards::makeHeaderBoxes(client, {twipsRect(3000, 50, 2295, 270), twipsRect(5280, 50, 2295, 270),
                                             twipsRect(7560, 50, 3975, 270)});
}

// Cards 1 to 5 stand at x 240 and cards 6 to 10 at x 4440, each 1320 twips below the one before (a
// 1215-twip panel and a gap of 105): card 7 lands at (4440, 1920). cardPanelName gives card 6 the
// name SSTab7.
void MainWindow::buildCards(QWidget* client) {
    const CardGeometry geometry = CardGeometry::mainWindow();
    for (int card = 1; card <= 10; ++card) {
        auto* slot = new CardSlot(card, geometry, client);
        slot->setObjectName(cardPanelName(card));
        const int x = card <= 5 ? 240 : 4440;
        const int y = 600 + 1320 * ((card - 1) % 5);
        slot->move(twipsPoint(x, y));
        m_cards[static_cast<size_t>(card - 1)] = slot;
    }
}

void MainWindow::buildRightColumn(QWidget* client) {
    // The cast holds because the constructor passes the DrawnShapes it made as the client area.
    auto* shapes = static_cast<DrawnShapes*>(client);
    // A white outline with grey top and left edges drawn over it makes the column look sunken.
    shapes->addOutline(twipsRect(8760, 480, 2775, 6735), Qt::white);
    shapes->addLine(QLine(twipsPoint(8760, 480), twipsPoint(11520, 480)), QColor(128, 128, 128));
    shapes->addLine(QLine(twipsPoint(8760, 480), twipsPoint(8760, 7200)), QColor(128, 128, 128));

    m_lists = DataLists::create(client);
    const DataLists& lists = m_lists;
    lists.drive->setGeometry(twipsRect(8880, 600, 2535, 300));
    lists.drive->setToolTip(QStringLiteral("データのあるドライブを選択して下さい。"));
    lists.folder->setGeometry(twipsRect(8880, 960, 2535, 1350));
    lists.folder->setToolTip(QStringLiteral("データのあるフォルダを選択して、ダブルクリックして下さい。"));
    lists.files->setGeometry(twipsRect(8880, 2390, 2535, 1710));
    lists.files->setToolTip(QStringLiteral("データを選択して下さい。"));

    Textname = StudyCards::makeFileNameBox(client, twipsRect(8880, 4110, 2535, 270));
    Textname->setAlignment(Qt::AlignCenter);
    // The file-name box takes only click focus, so it stays out of the Tab chain; its fill takes
    // the button colour.
    Textname->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = Textname->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Textname->setPalette(palette);
}

void MainWindow::buildSidePanel(QWidget* client) {
    SSTab11 = new TabPanel(QTabBar::RoundedNorth, twips(330), client);
    SSTab11->setObjectName(QStringLiteral("SSTab11"));
    SSTab11->setGeometry(twipsRect(8880, 4440, 2565, 2655));
    const int study = SSTab11->addTab(QStringLiteral("学習"));
    const int edit = SSTab11->addTab(QStringLiteral("編集"));
    const int print = SSTab11->addTab(QStringLiteral("印刷"));

    Command17 = makePictureButton(QStringLiteral("Command17"), QStringLiteral("並べ替え(&K)"),
                                  QStringLiteral("データをランダムに並べ替えます。"),
                                  QStringLiteral(":/icons/panel-shuffle.svg"));
    SSTab11->place(study, Command17, twipsRect(360, 480, 1815, 855));
    connect(Command17, &QToolButton::clicked, this, &MainWindow::shuffle);

    Command1 = makePushButton(QStringLiteral("Command1"), QStringLiteral("すべて問題(&Q)"),
                              QStringLiteral("すべての表示を「問題」にします。"));
    SSTab11->place(study, Command1, twipsRect(360, 1560, 1815, 375));
    connect(Command1, &QPushButton::clicked, this, [this] { m_study->turnAll(CardSlot::QuestionFace); });

    Command2 = makePushButton(QStringLiteral("Command2"), QStringLiteral("すべて解答(&A)"),
                              QStringLiteral("すべての表示を「答え」にします。"));
    SSTab11->place(study, Command2, twipsRect(360, 2040, 1815, 375));
    connect(Command2, &QPushButton::clicked, this, [this] { m_study->turnAll(CardSlot::AnswerFace); });

    // The accelerators of the study tab's buttons work from the other tabs too, as the menu's
    // shuffle does; on the study tab the buttons answer them themselves.
    const auto addStudyKey = [this, study](const QString& key, QAbstractButton* button) {
        // Each shortcut starts disabled because the panel opens on the study tab, where the
        // buttons' own accelerators work; leaving that tab enables it.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        connect(SSTab11, &TabPanel::currentChanged, shortcut,
                [shortcut, study](int index) { shortcut->setEnabled(index != study); });
    };
    addStudyKey(QStringLiteral("Alt+K"), Command17);
    addStudyKey(QStringLiteral("Alt+Q"), Command1);
    addStudyKey(QStringLiteral("Alt+A"), Command2);

    Command3 = makePictureButton(QStringLiteral("Command3"), QStringLiteral("ﾃﾞｰﾀ編集(&D)"),
                                 QStringLiteral("データ編集画面に移動します。"),
                                 QStringLiteral(":/icons/panel-edit.svg"));
    SSTab11->place(edit, Command3, twipsRect(360, 960, 1815, 855));
    connect(Command3, &QToolButton::clicked, this, &MainWindow::editorRequested);

    Command4 = makePictureButton(QStringLiteral("Command4"), QStringLiteral("印刷(&P)"),
                                 QStringLiteral("印刷画面に移動します。"),
                                 QStringLiteral(":/icons/panel-print.svg"));
    SSTab11->place(print, Command4, twipsRect(360, 480, 1815, 855));
    connect(Command4, &QToolButton::clicked, this, &MainWindow::print);

    Frame2 = new CaptionFrame(QStringLiteral("印刷位置の調整"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    SSTab11->place(print, Frame2, twipsRect(240, 1440, 2055, 1095));

    // Each bar runs from -10 to 10 in steps of one, a page step included, so clicking the groove
    // moves it just as an arrow does.
    auto makeBar = [this](Qt::Orientation orientation, const QString& name, const QRect& geometry) {
        auto* bar = new PositionBar(orientation, Frame2);
        bar->setObjectName(name);
        bar->setRange(-10, 10);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setValue(0);
        bar->setGeometry(geometry);
        // A Tab stop whose arrow keys move the value the way they point: a scroll bar's controls
        // are turned round so that Down moves a vertical one down, which would make Right move a
        // horizontal one left.
        bar->setFocusPolicy(Qt::TabFocus);
        bar->setInvertedControls(orientation == Qt::Vertical);
        return bar;
    };
    VScroll1 = makeBar(Qt::Vertical, QStringLiteral("VScroll1"), twipsRect(120, 240, 255, 735));
    HScroll1 = makeBar(Qt::Horizontal, QStringLiteral("HScroll1"), twipsRect(1080, 240, 855, 255));

    // The value boxes are read-only and take no focus: only the bars change them, and print()
    // reads their texts.
    auto makeValueBox = [this](const QString& name, const QRect& geometry, const QString& tip) {
        auto* box = new QLineEdit(QStringLiteral("0"), Frame2);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setToolTip(tip);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    Text25 = makeValueBox(QStringLiteral("Text25"), twipsRect(480, 720, 375, 270),
                          QStringLiteral("左のスクロールバーで印刷位置（縦方向）を調整して下さい。"));
    Text24 = makeValueBox(QStringLiteral("Text24"), twipsRect(1200, 720, 375, 270),
                          QStringLiteral("上のスクロールバーで印刷位置（横方向）を調整して下さい。"));
    connect(VScroll1, &QScrollBar::valueChanged, Text25,
            [this](int value) { Text25->setText(QString::number(value)); });
    connect(HScroll1, &QScrollBar::valueChanged, Text24,
            [this](int value) { Text24->setText(QString::number(value)); });

    plainLabel(QStringLiteral("縦"), Frame2, twipsPoint(480, 525))->setBuddy(VScroll1);
    plainLabel(QStringLiteral("横"), Frame2, twipsPoint(1200, 525))->setBuddy(HScroll1);
    plainLabel(QStringLiteral("mm"), Frame2, twipsPoint(900, 840));
    plainLabel(QStringLiteral("mm"), Frame2, twipsPoint(1620, 840));
    // The panel opens on the study tab.
    SSTab11->setCurrentIndex(study);
}

void MainWindow::buildStatusBar() {
    auto* bar = new PanelStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(twips(375));
    setStatusBar(bar);
    // Panel widths in twips; panels 3 and 4, the date and time, are centred.
    const int widths[] = {3000, 3500, 1000, 1000};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        QLabel* panel = bar->addPanel(QStringLiteral("StatusBar1_panel%1").arg(i + 1), twips(widths[i]));
        if (i >= 2)
            panel->setAlignment(Qt::AlignCenter);
        m_panels[i] = panel;
    }
    // The clock is set once at once, so the date and time panels are not empty during the first
    // second.
    updateClock();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::updateClock);
    // Ticking every second lets a new minute show within a second of its start.
    clock->start(1000);
}

void MainWindow::updateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The C locale's short date spells the month out; numbers fit the panel.
    if (locale.language() == QLocale::C) {
        setFittedText(m_panels[2], now.date().toString(QStringLiteral("yyyy/MM/dd")));
        setFittedText(m_panels[3], now.time().toString(QStringLiteral("HH:mm")));
        return;
    }
    setFittedText(m_panels[2], locale.toString(now.date(), QLocale::ShortFormat));
    setFittedText(m_panels[3], locale.toString(now.time(), QLocale::ShortFormat));
}

void MainWindow::toolbarButtonClicked(int index) {
    switch (index) {
    case 1:
        shuffle();
        break;
    case 2:
        emit editorRequested();
        break;
    // Indices 3 and 5 belong to separators and fall to the default case.
    case 4:
        confirmExit();
        break;
    case 6:
        emit helpRequested();
        break;
    default:
        break;
    }
}

void MainWindow::shuffle() {
    m_study->shuffle();
}

// The texts come from the card boxes as they stand now, so the sheet follows the current order and
// faces.
SheetTexts MainWindow::cardTexts() const {
    SheetTexts texts;
    for (int card = 1; card <= SheetTexts::CardCount; ++card) {
        const auto index = static_cast<size_t>(card - 1);
        texts.questions[index] = m_study->cardBox(card, CardSlot::QuestionFace)->text();
        texts.answers[index] = m_study->cardBox(card, CardSlot::AnswerFace)->text();
    }
    return texts;
}

void MainWindow::showDefaultPrinter(const QString& name, bool known) {
    QString shown = name;
    // An empty name reads "none" once the answer is known and "checking" while it is not.
    if (name.isEmpty())
        shown = known ? QStringLiteral("（なし）") : QStringLiteral("（確認中）");
    m_panels[1]->setText(QStringLiteral("通常使うプリンタ：") + shown);
}

void MainWindow::print() {
    // One print at a time: a second request while the first asks the server or hands its job
    // over is not queued behind it.
    if (m_print)
        return;
    // The sheet prints what the cards show now, shifted by the two print-position boxes.
    m_print = new SheetPrint(this, cardTexts(), Text24->text(), Text25->text(), m_printSteps);
    connect(m_print, &SheetPrint::defaultPrinterKnown, this,
            [this](const QString& name) { showDefaultPrinter(name, true); });
    // m_print is cleared here, on finished, which lets the next print request through.
    connect(m_print, &SheetPrint::finished, this, [this](bool printed) {
        m_print = nullptr;
        emit printFinished(printed);
    });
    m_print->start();
}

void MainWindow::confirmExit() {
    if (confirm(this, exitQuestion(), QStringLiteral("終了"), true))
        emit exitConfirmed();
}

// The window is centred once, on its first show, after the constructor has given it its size;
// later shows keep the place the learner left it at.
void MainWindow::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        centerWindow(this, nullptr);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // closed is sent only when the base class leaves the close accepted.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace zelk
