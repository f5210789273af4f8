/*
 * Builds the help window: a fixed toolbar with back, forward and contents buttons above a HelpPage
 * that loads the compiled-in home page. The browser's history signals enable and disable the back
 * and forward actions. Each change of page retitles the window through showTitle(). Closing, by
 * Escape or otherwise, deletes the window.
 */
#include "windows/help/HelpWindow.h"

#include "windows/common/TabStops.h"
#include "windows/common/WindowPlacement.h"
#include "windows/help/HelpPage.h"

#include <QAction>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolBar>

namespace zelk {

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("help"));
    // Because it is deleted on close, the next request for help builds a new window with a fresh
    // history.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelkora.svg")));

    QToolBar* bar = addToolBar(QStringLiteral("helpBar"));
    bar->setObjectName(QStringLiteral("helpBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // With its toggle action disabled and the context menu off, the bar cannot be hidden.
    bar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    helpBrowser = new HelpPage;
    helpBrowser->setObjectName(QStringLiteral("helpBrowser"));
    helpBrowser->setOpenExternalLinks(true);
    // A screen reader announces the page by the help title, whichever page is shown.
    helpBrowser->setAccessibleName(titleText());
    setCentralWidget(helpBrowser);
    // The keyboard's way out, where no window frame offers a close box.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // The buttons take Tab like any other control (a toolbar's buttons do not by themselves),
    // and have the keys the help's first page names.
    QList<QWidget*> stops;
    // Each button gets its action's object name plus "Button", e.g. helpBack and helpBackButton.
    // It joins `stops` in creation order, which becomes the Tab order.
    auto addButton = [this, bar, &stops](const QString& name, const QString& text, const QString& tip,
                                         const QKeySequence& key) {
        QAction* action = bar->addAction(text);
        action->setObjectName(name);
        action->setToolTip(tip);
        action->setShortcut(key);
        // The tool button the bar made for the action; its focus policy is set here because
        // toolbar buttons do not take Tab focus by themselves.
        QWidget* button = bar->widgetForAction(action);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setFocusPolicy(Qt::TabFocus);
        stops << button;
        return action;
    };
    helpBack = addButton(QStringLiteral("helpBack"), QStringLiteral("戻る"),
                         QStringLiteral("前のページに戻ります。"), QKeySequence(Qt::ALT | Qt::Key_Left));
    helpForward = addButton(QStringLiteral("helpForward"), QStringLiteral("進む"),
                            QStringLiteral("次のページに進みます。"), QKeySequence(Qt::ALT | Qt::Key_Right));
    helpHome = addButton(QStringLiteral("helpHome"), QStringLiteral("目次"),
                         QStringLiteral("目次のページを表示します。"), QKeySequence(Qt::ALT | Qt::Key_Home));
    // Tab runs from the buttons down into the page; the keyboard starts on the page.
    chainTabStops(stops << helpBrowser);
    // Focus is set after the Tab chain is built, so the arrow keys move through the page at once.
    helpBrowser->setFocus();
    // A fresh browser has no history, so both start disabled until backwardAvailable or
    // forwardAvailable reports otherwise.
    helpBack->setEnabled(false);
    helpForward->setEnabled(false);
    connect(helpBack, &QAction::triggered, helpBrowser, &QTextBrowser::backward);
    connect(helpForward, &QAction::triggered, helpBrowser, &QTextBrowser::forward);
    connect(helpHome, &QAction::triggered, helpBrowser, &QTextBrowser::home);
    connect(helpBrowser, &QTextBrowser::backwardAvailable, helpBack, &QAction::setEnabled);
    connect(helpBrowser, &QTextBrowser::forwardAvailable, helpForward, &QAction::setEnabled);
    connect(helpBrowser, &QTextBrowser::sourceChanged, this, &HelpWindow::showTitle);

    // The page is loaded after the connections, so its sourceChanged already sets the window
    // title.
    helpBrowser->setSource(homePage());
    resize(640, 600);
    keepInWorkArea(this);
}

void HelpWindow::showTitle() {
    const QString page = helpBrowser->documentTitle();
    // A page with no title, or one equal to the help title, shows the help title alone; a page
    // titled "Index" shows "Index - " followed by the help title.
    setWindowTitle(page.isEmpty() || page == titleText() ? titleText()
                                                         : page + QStringLiteral(" - ") + titleText());
}

} // namespace zelk
