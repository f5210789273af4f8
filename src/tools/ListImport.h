#pragma once

#include "tools/DelimitedList.h"
#include "tools/ImportPairs.h"

#include <QStringView>

namespace zelk {

// A word list's rows read into `pairs` for `zelkora-cards import`: the question and answer columns
// of each row, HTML made plain where the list holds it, every text made safe for the field reading,
// with a warning for each thing that changed on the way. Stops at the row that would be pair
// ImportPairs::MaxPairs + 1.
void readList(QStringView text, const DelimitedList::Options& options, ImportPairs& pairs);

} // namespace zelk
