#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zelk::test {

// What a forked child runs under.
struct ChildLimits {
    qint64 fileSizeLimit = -1;        // bytes a file may grow to (RLIMIT_FSIZE); -1: none
    bool ignoreFileSizeSignal = true; // false: SIGXFSZ keeps the system's default (the process ends)
    bool withoutRoot = false;         // run as "nobody" when the test runs as root, so permissions hold
};

// Runs `body` in a forked copy of this process and gives its exit code (-1 when it did not exit
// normally). The child leaves with _exit, so nothing of the parent is torn down twice.
int runInChild(const std::function<int()>& body, const ChildLimits& limits);

// The user that a child with `withoutRoot` runs as (the current one when not root).
unsigned childUserId();
bool runsAsRoot();

// Gives files and folders to the child's user with the given mode each, so that permissions
// hold inside a `withoutRoot` child even when the tests run as root. True on success.
bool handToChildUser(const QString& path, unsigned mode);

} // namespace zelk::test
