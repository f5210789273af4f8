#include "core/ProcessGuards.h"

#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>

namespace zelk {

void guardFileWrites() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void useUtf8Text() {
    const char* const codeset = ::nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return;
    // Only the character type: messages, collation and the rest keep the learner's locale, and
    // gettext converts the messages to this encoding.
    (void)std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace zelk
