#pragma once

#include "core/Result.h"
#include "tools/ZipArchive.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zelk {

class SqliteDatabase;

// A note type of a package: its fields in order, and whether its notes are cloze texts.
struct NoteType {
    QString name;
    QStringList fields;
    bool cloze = false;
};

// A deck that holds cards; "::" joins a deck's name to its parent's.
struct PackageDeck {
    qint64 id = 0;
    QString name;
    int notes = 0;
};

// One note with its fields as the package holds them (HTML).
struct PackageNote {
    qint64 id = 0;
    qint64 noteType = 0;
    qint64 deck = 0;
    QStringList fields;
};

// A flash-card package (.apkg, .colpkg): a ZIP holding the collection as an SQLite database, in
// the classic form (collection.anki2, collection.anki21: note types and decks as JSON in the col
// table) or the newer one (collection.anki21b: the database compressed with zstd, note types and
// decks in tables of their own). The newest form present is read; the others in the same package
// are older copies for older programs. The package is untrusted: see ZipReader and
// SqliteDatabase::openUntrusted for how it is kept in bounds.
class PackageReader {
public:
    // The most cards a package may hold; past it the package is refused before any note is read.
    static constexpr qint64 MaxCards = 2000000;

    PackageReader();
    ~PackageReader();

    Result open(const FileName& path, const UnpackLimits& limits = {});
    Result openBytes(const QByteArray& bytes, const UnpackLimits& limits = {});

    // The decks that hold notes, by name; a note belongs to the deck of its first card.
    const std::vector<PackageDeck>& decks() const { return m_decks; }
    const QHash<qint64, NoteType>& noteTypes() const { return m_noteTypes; }

    // Hands the notes of the decks `deckIds` to `onNote`, deck after deck in the order given and
    // within a deck in the order its cards are learnt, until `onNote` returns false.
    using NoteReader = std::function<bool(PackageNote&&)>;
    Result readNotes(const QList<qint64>& deckIds, const NoteReader& onNote) const;

private:
    // Where a note stands: its first card's deck and place in that deck.
    struct Placing {
        qint64 deck = 0;
        qint64 firstOrd = 0;
        qint64 firstCard = 0;
        qint64 order = 0; // new cards by their position, the rest after them
    };

    Result load(ZipReader& archive, const UnpackLimits& limits);
    Result loadClassicModels(QHash<qint64, QString>& deckNames);
    Result loadNewerModels(QHash<qint64, QString>& deckNames);
    Result loadPlacings(const QHash<qint64, QString>& deckNames);

    std::unique_ptr<SqliteDatabase> m_db;
    QHash<qint64, NoteType> m_noteTypes;
    std::vector<PackageDeck> m_decks;
    QHash<qint64, Placing> m_placings; // by note
};

} // namespace zelk
