#pragma once

#include "core/PageTable.h"

namespace zelk {

// The page tables of the two study windows. They live for the whole run of the program, so a
// window that closes and opens again finds its pages as it left them.
struct StudyTables {
    PageTable mainWindow;
    PageTable oneCardWindow;
};

} // namespace zelk
