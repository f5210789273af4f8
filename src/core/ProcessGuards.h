#pragma once

namespace zelk {

// Settings of the process that keep a failing write a failure the program handles. Called once at
// the start of every program.
//
// A file-size limit (ulimit -f) makes the system stop a process with SIGXFSZ at the write that
// crosses it; ignored, that write fails with EFBIG, and the writer's own failure path (the
// loader's quiet rule, the editor's message, the companion's exit code) takes over.
void guardFileWrites();

// Called right after the application object, which sets up the locale: the text the C library
// and the X libraries handle for the program is UTF-8 whatever the locale's own encoding is (an
// EUC-JP locale, for one), as Qt hands them UTF-8 and prints UTF-8. The locale's language stays:
// the system's messages come in the learner's language, converted to UTF-8, and a window title
// reaches the window manager undamaged.
void useUtf8Text();

} // namespace zelk
