/*
 * Builds a temporary home holding .bashrc and a class/unit folder two levels below it, then hands
 * them to the test's child user. A test can then plant a link, a hard link, a pipe or another
 * user's file under a name in that folder. victimUntouched checks that .bashrc kept its text and
 * that no .bash_profile appeared, and asLearner runs a test body in a child process without root.
 */
#include "support/PlantedFolder.h"

#include "support/ChildProcess.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk::test {

namespace {
constexpr unsigned ClassmateId = 65533;
}

const QStringList& plantedKinds() {
    static const QStringList kinds{QStringLiteral("archive link"),
                                   QStringLiteral("absolute link"),
                                   QStringLiteral("dangling link"),
                                   QStringLiteral("hard link"),
                                   QStringLiteral("pipe"),
                                   QStringLiteral("classmate's file"),
                                   QStringLiteral("classmate's link")};
    return kinds;
}

bool needsSecondUser(const QString& kind) {
    return kind.startsWith(QLatin1String("classmate"));
}

QByteArray PlantedFolder::victimText() {
    return "echo the learner's own file\n";
}

PlantedFolder::PlantedFolder() {
    // If the temporary directory or mkpath fails, m_ok stays false and isValid reports the folder
    // as unusable.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("class/unit")))
        return;
    writeBytes(victim(), victimText());
    // The learner (the child user of the tests) owns the home and everything in it.
    m_ok = true;
    // The && chain stops handing over paths after the first failure, and m_ok stays false.
    for (const QString& path : {home(), m_dir.filePath(QStringLiteral("class")), folder()})
        m_ok = m_ok && handToChildUser(path, 0775);
    m_ok = m_ok && handToChildUser(victim(), 0644);
}

bool PlantedFolder::plant(const QString& kind, const QString& name) const {
    const QString at = inFolder(name);
    const QByteArray atName = QFile::encodeName(at);
    const unsigned learner = childUserId();
    if (kind == QLatin1String("archive link"))
        return QFile::link(QStringLiteral("../../.bashrc"), at) &&
               ::lchown(atName.constData(), learner, learner) == 0;
    if (kind == QLatin1String("absolute link"))
        return QFile::link(victim(), at) && ::lchown(atName.constData(), learner, learner) == 0;
    if (kind == QLatin1String("dangling link"))
        return QFile::link(QStringLiteral("../../.bash_profile"), at) &&
               ::lchown(atName.constData(), learner, learner) == 0;
    if (kind == QLatin1String("hard link"))
        return ::link(QFile::encodeName(victim()).constData(), atName.constData()) == 0;
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(atName.constData(), 0666) == 0 && ::lchown(atName.constData(), learner, learner) == 0;
    if (kind == QLatin1String("classmate's file")) {
        writeBytes(at, "the classmate's text\r\n");
        // Giving a file to another user needs root, which is why both classmate kinds need a
        // second user.
        return ::chown(atName.constData(), ClassmateId, ClassmateId) == 0 &&
               ::chmod(atName.constData(), 0666) == 0;
    }
    if (kind == QLatin1String("classmate's link"))
        return QFile::link(victim(), at) && ::lchown(atName.constData(), ClassmateId, ClassmateId) == 0;
    // An unknown kind plants nothing.
    return false;
}

bool PlantedFolder::victimUntouched() const {
    return readBytes(victim()) == victimText() &&
           !QFileInfo::exists(m_dir.filePath(QStringLiteral(".bash_profile")));
}

int asLearner(const std::function<int()>& body) {
    ChildLimits limits;
    limits.withoutRoot = true;
    return runInChild(body, limits);
}

} // namespace zelk::test
