#include "tools/Commands.h"

#include <QTextStream>

int runDump(const QStringList& arguments) {
    Q_UNUSED(arguments);
    QTextStream(stderr) << QStringLiteral("zelkora-cards dump: not built yet\n");
    return 2;
}
