#include "windows/Fonts.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zelk::installFontSubstitutions();
    QLabel placeholder(QStringLiteral("Zelkora"));
    placeholder.show();
    return app.exec();
}
