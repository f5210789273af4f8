#pragma once

#include "core/Result.h"
#include "tools/DelimitedList.h"
#include "tools/ImportPairs.h"

#include <QStringView>

namespace zelk {

// The word list of `zelkora-cards import` read into pairs, one row at a time: the question and
// answer columns of each row, HTML made plain where the list holds it, every text made safe for
// the field reading, with a warning for each thing that changed on the way. Stops at the row that
// would be pair ImportPairs::MaxPairs + 1. Fails, with nothing added, when the text holds a NUL
// character: an image or an archive decoded as text, not a list (a UTF-16 list has none once
// decoded).
Result importList(QStringView text, const DelimitedList::Options& options, ImportPairs& pairs);

} // namespace zelk
