/*
 * Runs test code in a forked child, switched from root to the NobodyId user on request and
 * optionally under a file-size limit. It also hands paths to that user, so that permissions apply
 * inside the child.
 */
#include "support/ChildProcess.h"

#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::test {

namespace {
constexpr unsigned NobodyId = 65534;
}

bool runsAsRoot() {
    return geteuid() == 0;
}

unsigned childUserId() {
    return runsAsRoot() ? NobodyId : unsigned(geteuid());
}

bool handToChildUser(const QString& path, unsigned mode) {
    const QByteArray name = QFile::encodeName(path);
    const unsigned user = childUserId();
    return ::chown(name.constData(), user, user) == 0 && ::chmod(name.constData(), mode) == 0;
}

int runInChild(const std::function<int()>& body, const ChildLimits& limits) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (limits.withoutRoot && runsAsRoot()) {
            // The group is set before the user, because once the user is no longer root, setgid
            // would be refused.
            if (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)
                _exit(120);
        }
        if (limits.fileSizeLimit >= 0) {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
            // child.
            std::signal(SIGXFSZ, limits.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
            const rlimit limit{rlim_t(limits.fileSizeLimit), rlim_t(limits.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(121);
        }
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    // Codes 120 and 121 mark failures of the child's own setup, and a child ended by a signal
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace zelk::test
