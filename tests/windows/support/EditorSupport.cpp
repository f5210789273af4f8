#include "support/EditorSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::test {

namespace {
constexpr unsigned NobodyId = 65534;
}

double PlaybackRandom::next() {
    if (m_numbers.isEmpty())
        return 0.0;
    const double value = m_numbers.at(std::min(m_next, m_numbers.size() - 1));
    ++m_next;
    return value;
}

QList<double> PlaybackRandom::forLines(const QList<int>& lines) {
    QList<double> numbers;
    for (int line : lines)
        numbers.append((line + 0.5) / 100.0); // the middle of the candidate's interval
    return numbers;
}

bool runsAsRoot() {
    return geteuid() == 0;
}

unsigned childUserId() {
    return runsAsRoot() ? NobodyId : unsigned(geteuid());
}

int runInChild(const std::function<int()>& body, const ChildLimits& limits) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (limits.withoutRoot && runsAsRoot()) {
            if (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)
                _exit(120);
        }
        if (limits.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(limits.fileSizeLimit), rlim_t(limits.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(121);
        }
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace zelk::test
