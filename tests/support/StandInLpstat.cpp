/*
 * Writes an lpstat shell script into a temporary folder and puts that folder first on PATH for the
 * object's lifetime. The destructor restores PATH and opens the gate, so a gated script that is
 * still waiting can finish.
 */
#include "support/StandInLpstat.h"

#include <QFile>

namespace zelk::test {

StandInLpstat::StandInLpstat(const QByteArray& answer, bool gated) {
    // A gated script checks for the gate every 0.05 s, at most 600 times (about 30 s), and then
    // prints the answer.
    const QString script = QStringLiteral("#!/bin/sh\n") +
                           (gated ? QStringLiteral("n=0\nwhile [ ! -e '%1' ] && [ $n -lt 600 ]; do "
                                                   "/bin/sleep 0.05; n=$((n+1)); done\n")
                                        .arg(gatePath())
                                  : QString()) +
                           QStringLiteral("/usr/bin/printf '%s' '%1'\n").arg(QString::fromUtf8(answer));
    QFile file(m_dir.filePath(QStringLiteral("lpstat")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        qWarning("cannot write the stand-in lpstat");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
}

StandInLpstat::~StandInLpstat() {
    qputenv("PATH", m_path);
    open();
}

void StandInLpstat::open() const {
    QFile gate(gatePath());
    if (!gate.open(QIODevice::WriteOnly))
        qWarning("cannot open the gate");
}

} // namespace zelk::test
