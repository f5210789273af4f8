#include "core/ProcessGuards.h"

#include <csignal>

namespace zelk {

void guardFileWrites() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zelk
