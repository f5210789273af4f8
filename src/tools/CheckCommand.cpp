#include "tools/Commands.h"

#include <QTextStream>

int runCheck(const QStringList& arguments) {
    Q_UNUSED(arguments);
    QTextStream(stderr) << QStringLiteral("zelkora-cards check: not built yet\n");
    return 2;
}
