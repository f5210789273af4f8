#pragma once

namespace zelk {

// Settings of the process that keep a failing write a failure the program handles. Called once at
// the start of every program.
//
// A file-size limit (ulimit -f) makes the system stop a process with SIGXFSZ at the write that
// crosses it; ignored, that write fails with EFBIG, and the writer's own failure path (the
// loader's quiet rule, the editor's message, the companion's exit code) takes over.
void guardFileWrites();

} // namespace zelk
