// One empty top-level window, titled "minimal": what every Qt Widgets program pays to start.
// With the argument "text" the window holds one line of text instead, which adds what the first
// text of a program costs (the font system's start-up).
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    QWidget* window = text ? new QLabel(QStringLiteral("minimal")) : new QWidget;
    window->setWindowTitle(QStringLiteral("minimal"));
    window->resize(400, 300);
    window->show();
    const int status = app.exec();
    delete window;
    return status;
}
