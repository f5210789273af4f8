#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace zelk {

// One card for a package: the texts as a data file holds them, and the tag of the file.
struct PackageCard {
    QString question;
    QString answer;
    QString tag;
};

// Writes a flash-card package (.apkg) that the phone apps and the desktop program import: the
// classic collection.anki2 (version 11) inside a ZIP, one note of the Basic note type (Front,
// Back) for each card, all in one deck. The note type and the deck keep the same ids from one
// export to the next, and a note's id follows from its deck, tag and place, so that importing a
// newer export of the same files updates the notes instead of adding them twice.
class PackageWriter {
public:
    static Result write(const QString& deckName, const std::vector<PackageCard>& cards, QByteArray& bytes);
    // A card's plain text as a field's HTML, shown as it reads: "&", "<", ">" and the "[" that
    // would start a sound or a reading are written as character references.
    static QString html(QStringView text);
};

} // namespace zelk
