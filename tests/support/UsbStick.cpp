/*
 * Runs the sticks script through bash for each step: checking whether a kind can be mounted,
 * mounting a fresh image under the object's temporary folder, and unmounting it. The mount point
 * the script prints is kept only when the script succeeds. An empty point therefore means not
 * mounted, and the destructor unmounts only a mounted stick.
 */
#include "support/UsbStick.h"

#include <QProcess>

namespace zelk::test {

namespace {

// Runs the sticks script with `arguments`; its standard output, trimmed, or nothing when it failed.
QString runSticks(const QStringList& arguments, bool* ok = nullptr) {
    QProcess script;
    script.start(QStringLiteral("bash"),
                 QStringList{QStringLiteral(ZELK_TEST_SCRIPTS "/lib/sticks.sh")} + arguments);
    // Waits up to 60 s; a script still running after that counts as a failure.
    const bool finished = script.waitForFinished(60000);
    const bool succeeded = finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    if (ok)
        *ok = succeeded;
    return QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
}

} // namespace

const QStringList& UsbStick::kinds() {
    static const QStringList all{QStringLiteral("fat32"), QStringLiteral("exfat"), QStringLiteral("ntfs")};
    return all;
}

QString UsbStick::unavailable(const QString& kind) {
    bool ok = false;
    const QString reason = runSticks({QStringLiteral("check"), kind}, &ok);
    // A failing script that printed nothing still yields a reason, so a test that is skipped has a
    // message to show.
    return ok ? QString() : reason.isEmpty() ? QStringLiteral("the sticks script did not run") : reason;
}

UsbStick::UsbStick(const QString& kind, bool readOnly) : m_kind(kind) {
    if (!m_dir.isValid())
        return;
    QStringList arguments{QStringLiteral("mount"), kind, m_dir.path()};
    if (readOnly)
        arguments << QStringLiteral("ro");
    bool ok = false;
    const QString point = runSticks(arguments, &ok);
    if (ok)
        m_point = point;
}

bool UsbStick::remountReadOnly() {
    if (!isMounted())
        return false;
    bool ok = false;
    runSticks({QStringLiteral("unmount"), m_point}, &ok);
    if (!ok)
        return false; // still mounted: the destructor tries again
    // Cleared before mounting again, so a failed remount leaves the stick reported as not mounted.
    m_point.clear();
    const QString point =
        runSticks({QStringLiteral("mount"), m_kind, m_dir.path(), QStringLiteral("ro")}, &ok);
    if (ok)
        m_point = point;
    return ok;
}

UsbStick::~UsbStick() {
    if (isMounted())
        runSticks({QStringLiteral("unmount"), m_point});
}

} // namespace zelk::test
