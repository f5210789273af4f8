#pragma once

#include "core/Result.h"
#include "tools/ImportPairs.h"

#include <QString>
#include <QStringList>

namespace zelk {

class PackageReader;

// How the notes of a package become pairs.
struct PackageChoice {
    QStringList fields; // the question's and the answer's field by name; empty: a note type's first two
    QString deck;       // the one deck (with its subdecks) to take; empty: every deck, each in its own files
};

// The pairs of an opened package's notes, deck by deck. A cloze note gives its text with every
// gap as ［…］ for the question and the whole text for the answer. `placeNames` receives, for each
// note read, how warnings name it. Fails, with nothing added, when the chosen deck is not there.
Result importPackage(const PackageReader& reader, const PackageChoice& choice, ImportPairs& pairs,
                     QStringList& placeNames);

} // namespace zelk
