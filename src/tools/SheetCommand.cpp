#include "tools/Commands.h"

#include <QTextStream>

int runSheet(const QStringList& arguments) {
    Q_UNUSED(arguments);
    QTextStream(stderr) << QStringLiteral("zelkora-cards sheet: not built yet\n");
    return 2;
}
