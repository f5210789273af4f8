#pragma once

#include <QString>

namespace zelk {

// The system's words for an error number (strerror), as text. The C library writes them in the
// encoding of the locale's character type: UTF-8 once useUtf8Text (ProcessGuards.h) has run, and
// otherwise (a library or test without it, a system without C.UTF-8) whatever the locale has,
// EUC-JP under ja_JP.eucJP for one. They are decoded from that encoding here, so that no output
// mixes two encodings.
QString systemErrorText(int error);

} // namespace zelk
