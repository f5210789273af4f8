#include "windows/help/HelpWindow.h"

#include <QAction>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolBar>

namespace zelk {

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelkora.svg")));

    QToolBar* bar = addToolBar(QStringLiteral("helpBar"));
    bar->setObjectName(QStringLiteral("helpBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    helpBrowser = new QTextBrowser;
    helpBrowser->setObjectName(QStringLiteral("helpBrowser"));
    helpBrowser->setOpenExternalLinks(true);
    helpBrowser->setAccessibleName(titleText());
    setCentralWidget(helpBrowser);
    // The keyboard's way out, where no window frame offers a close box.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    auto addButton = [this, bar](const QString& name, const QString& text, const QString& tip) {
        QAction* action = bar->addAction(text);
        action->setObjectName(name);
        action->setToolTip(tip);
        return action;
    };
    helpBack = addButton(QStringLiteral("helpBack"), QStringLiteral("戻る"),
                         QStringLiteral("前のページに戻ります。"));
    helpForward = addButton(QStringLiteral("helpForward"), QStringLiteral("進む"),
                            QStringLiteral("次のページに進みます。"));
    helpHome = addButton(QStringLiteral("helpHome"), QStringLiteral("目次"),
                         QStringLiteral("目次のページを表示します。"));
    helpBack->setEnabled(false);
    helpForward->setEnabled(false);
    connect(helpBack, &QAction::triggered, helpBrowser, &QTextBrowser::backward);
    connect(helpForward, &QAction::triggered, helpBrowser, &QTextBrowser::forward);
    connect(helpHome, &QAction::triggered, helpBrowser, &QTextBrowser::home);
    connect(helpBrowser, &QTextBrowser::backwardAvailable, helpBack, &QAction::setEnabled);
    connect(helpBrowser, &QTextBrowser::forwardAvailable, helpForward, &QAction::setEnabled);
    connect(helpBrowser, &QTextBrowser::sourceChanged, this, &HelpWindow::showTitle);

    helpBrowser->setSource(homePage());
    resize(640, 600);
}

void HelpWindow::showTitle() {
    const QString page = helpBrowser->documentTitle();
    setWindowTitle(page.isEmpty() || page == titleText() ? titleText()
                                                         : page + QStringLiteral(" - ") + titleText());
}

} // namespace zelk
