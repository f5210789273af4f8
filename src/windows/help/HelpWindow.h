#pragma once

#include <QMainWindow>
#include <QUrl>

class QAction;
class QTextBrowser;

namespace zelk {

// The program's own help pages, compiled in, in one window beside the program: a page browser
// with back, forward and the contents page. It is not one of the windows that keep the program
// running.
class HelpWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    static QUrl homePage() { return QUrl(QStringLiteral("qrc:/help/index.html")); }
    static QString titleText() { return QStringLiteral("Zelkora ヘルプ"); }

    QTextBrowser* browser() const { return helpBrowser; }

private:
    void showTitle();

    QTextBrowser* helpBrowser = nullptr;
    QAction* helpBack = nullptr;
    QAction* helpForward = nullptr;
    QAction* helpHome = nullptr;
};

} // namespace zelk
