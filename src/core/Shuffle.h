#pragma once

#include "core/DataLoader.h"
#include "core/PageTable.h"
#include "core/RandomSource.h"
#include "core/ShuffleBoxes.h"
#include "core/TextFiles.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace zelk {

struct ShuffleOutcome {
    bool ok = true;
    QString failure;             // which step failed and why, for a reader of the code and the tests
    std::array<int, 10> drawn{}; // r1..r10, the data-file line of each position's question
    QByteArray result;           // the 23 lines, each + CR LF, as they stand in the buffer box
    FileAccess source;           // who may read the data file, and so the working copy
};

// The file steps of the shuffle, in their order: remove an old kpri.da0, delete kpri.da1, read the
// header and the twenty picked lines from the selected data file (opened afresh for each), build
// the result in kpri.da0 and rename it to kpri.da1. Every file is closed before the next is opened.
// The working files are where WorkingPlace keeps them for `folder`. A missing kpri.da1 fails the
// shuffle (nothing was loaded) unless `loadedHere`: the window has loaded a file from this folder.
ShuffleOutcome shuffleToWorkingCopy(const FileName& folder, const FileName& selectedName,
                                    RandomSource& random, ShuffleBoxes& boxes, bool loadedHere = false);

// A study window's reload after the rename: page count 0, kpri.da1 read by the page reading,
// "並べ替え済み" as the file name, page 1 shown, indicator updated, kpri.da1 rewritten from the
// buffer, no more open than the data file `source`. Fails only when kpri.da1 cannot be opened;
// the cards' faces are left alone.
ShuffleOutcome reloadShuffled(PageTable& table, const FileName& folder, const QByteArray& buffer,
                              StudyWindowSteps& window, const FileAccess& source = {});

// The draw for one position: candidates int(100 × u), taken until one is 4..13 and not drawn
// before. The caller re-seeds once per position, never per retry.
int drawLineNumber(RandomSource& random, const int* drawnBefore, int count);

inline QString shuffledFileName() {
    return QStringLiteral("並べ替え済み");
}

} // namespace zelk
