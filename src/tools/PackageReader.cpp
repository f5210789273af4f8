/*
 * Opens a flash-card package archive, finds its collection database and reads from it what
 * importing needs. load picks the newest collection member present, unpacks it with zstd when
 * compressed and opens it in SQLite. It then reads note types and deck names, either from the
 * newer tables or from the classic JSON in col, and finally keeps one placing per note from its
 * cards and counts notes per deck. readNotes later uses the same database to hand notes deck by
 * deck, in learning order, to a callback. All unpacking draws on one UnpackBudget, so the archive
 * member and its decompressed database share limits.
 */
#include "tools/PackageReader.h"

#include "tools/DelimitedList.h"
#include "tools/SqliteDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>
#include <zstd.h>

namespace zelk {

namespace {

// The collection's names, newest form first.
constexpr const char* NewerCollection = "collection.anki21b";
// Tried in this order when the newer collection is absent; the first one present is read.
constexpr const char* ClassicCollections[] = {"collection.anki21", "collection.anki2"};

// No value in the database is longer than a data file may be.
constexpr qint64 MaxValueBytes = 64LL << 20;

// Unpacks a zstd-compressed database, counted against the same budget as the archive's member.
Result unpackZstd(const QByteArray& packed, UnpackBudget& budget, QByteArray& bytes) {
    // Starts empty and is emptied again on failure, so the caller gets either the whole database
    // or nothing.
    bytes.clear();
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (!context)
        return Result::failure(QStringLiteral("メモリが足りません"));
    // A frame may ask for a window of up to 128 MB, no more.
    ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, 27);
    ZSTD_inBuffer input{packed.constData(), size_t(packed.size()), 0};
    // One reusable output chunk of the size zstd recommends; each round appends only what was
    // produced into it.
    QByteArray chunk(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    Result result = Result::success();
    qint64 unpacked = 0;
    size_t status = 1;
    while (status != 0) {
        ZSTD_outBuffer output{chunk.data(), size_t(chunk.size()), 0};
        const size_t before = input.pos;
        status = ZSTD_decompressStream(context, &output, &input);
        if (ZSTD_isError(status)) {
            result = Result::failure(QStringLiteral("collection.anki21b を展開できません (%1)")
                                         .arg(QString::fromUtf8(ZSTD_getErrorName(status))));
            break;
        }
        unpacked += qint64(output.pos);
        // The budget is charged per chunk and the ratio is checked against the running total, so
        // an oversized output is stopped before all of it is in memory.
        if (!budget.take(qint64(output.pos)) || !budget.ratioAllows(qint64(packed.size()), unpacked)) {
            const UnpackLimits& limits = budget.limits();
            result = Result::failure(
                QStringLiteral("collection.anki21b は展開すると大きくなりすぎます "
                               "(%1 MB まで、圧縮の %2 倍まで)。ZIP 爆弾の恐れがあるので読みません")
                    .arg(limits.maxBytes >> 20)
                    .arg(limits.maxRatio));
            break;
        }
        bytes.append(chunk.constData(), qsizetype(output.pos));
        // No input consumed and no output produced while the frame is unfinished means the data
        // ran out mid-frame; without this check the loop would spin forever.
        if (status != 0 && input.pos == before && output.pos == 0) {
            result = Result::failure(QStringLiteral("collection.anki21b が途中で切れています"));
            break;
        }
    }
    ZSTD_freeDCtx(context);
    if (!result)
        bytes.clear();
    return result;
}

// Field 1 of a protocol-buffer message when it is a number: the kind of a newer note type
// (1: cloze). Zero when absent or unreadable.
quint64 protobufFieldOne(const QByteArray& message) {
    qsizetype at = 0;
    const auto varint = [&](quint64& value) {
        value = 0;
        // At most ten bytes (shifts 0 to 63); a varint still continuing after that, or running off
        // the end, fails.
        for (int shift = 0; shift < 64 && at < message.size(); shift += 7) {
            const auto byte = quint8(message[at++]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    while (at < message.size()) {
        quint64 key = 0;
        quint64 value = 0;
        if (!varint(key))
            return 0;
        // The low three bits of the key are the wire type and the rest the field number: key 8 is
        // field 1 as a varint, whose value is returned.
        switch (key & 7) {
        case 0:
            if (!varint(value))
                return 0;
            if (key >> 3 == 1)
                return value;
            break;
        case 1:
            at += 8;
            break;
        case 2:
            // A length-delimited field longer than what remains makes the whole message
            // unreadable.
            if (!varint(value) || value > quint64(message.size() - at))
                return 0;
            at += qsizetype(value);
            break;
        case 5:
            at += 4;
            break;
        default:
            return 0;
        }
    }
    return 0;
}

QString notPackage(const QString& why) {
    return QStringLiteral("単語カードのパッケージとして読めません (%1)").arg(why);
}

} // namespace

PackageReader::PackageReader() = default;
PackageReader::~PackageReader() = default;

Result PackageReader::open(const FileName& path, const UnpackLimits& limits) {
    ZipReader archive;
    if (Result opened = archive.openFile(path, limits); !opened)
        return opened;
    return load(archive, limits);
}

Result PackageReader::openBytes(const QByteArray& bytes, const UnpackLimits& limits) {
    ZipReader archive;
    if (Result opened = archive.openBytes(bytes, limits); !opened)
        return opened;
    return load(archive, limits);
}

Result PackageReader::load(ZipReader& archive, const UnpackLimits& limits) {
    UnpackBudget budget(limits);
    QByteArray database;
    // The compressed newer collection wins when both forms are in the archive.
    if (archive.contains(NewerCollection)) {
        QByteArray packed;
        if (Result read = archive.read(NewerCollection, budget, packed); !read)
            return read;
        if (Result unpacked = unpackZstd(packed, budget, database); !unpacked)
            return unpacked;
    } else {
        const auto found = std::find_if(std::begin(ClassicCollections), std::end(ClassicCollections),
                                        [&](const char* name) { return archive.contains(name); });
        if (found == std::end(ClassicCollections))
            return Result::failure(QStringLiteral(
                "ZIP ファイルですが、単語カードのパッケージではありません "
                "(collection.anki2、collection.anki21、collection.anki21b のどれもありません)"));
        if (Result read = archive.read(*found, budget, database); !read)
            return read;
    }
    QString error;
    m_db = SqliteDatabase::openUntrusted(database, MaxValueBytes, error);
    database = QByteArray();
    if (!m_db)
        return Result::failure(notPackage(error));

    QHash<qint64, QString> deckNames;
    // A notetypes table marks the newer schema; otherwise the note types and decks come from JSON
    // in the col table.
    SqliteStatement newer(*m_db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'notetypes'");
    const Result models = newer.next() ? loadNewerModels(deckNames) : loadClassicModels(deckNames);
    if (!models)
        return models;
    return loadPlacings(deckNames);
}

Result PackageReader::loadClassicModels(QHash<qint64, QString>& deckNames) {
    SqliteStatement col(*m_db, "SELECT models, decks FROM col");
    if (!col.next())
        return Result::failure(
            notPackage(col.result() ? QStringLiteral("col が空です") : col.result().message()));
    const QJsonDocument models = QJsonDocument::fromJson(col.text(0).toUtf8());
    const QJsonDocument decks = QJsonDocument::fromJson(col.text(1).toUtf8());
    if (!models.isObject() || !decks.isObject())
        return Result::failure(notPackage(QStringLiteral("ノートタイプかデッキの一覧が読めません")));
    const QJsonObject modelList = models.object();
    for (auto it = modelList.begin(); it != modelList.end(); ++it) {
        const QJsonObject model = it.value().toObject();
        NoteType type;
        type.name = model.value(u"name").toString();
        type.cloze = model.value(u"type").toInt() == 1;
        std::map<qint64, QString> fields; // by their place
        const QJsonArray fieldList = model.value(u"flds").toArray();
        for (qsizetype i = 0; i < fieldList.size(); ++i) {
            const QJsonObject field = fieldList.at(i).toObject();
            // Fields are ordered by their ord value, falling back to their position in the array;
            // std::map sorts them, and on a duplicate ord the first field is kept.
            fields.emplace(field.value(u"ord").toInteger(i), field.value(u"name").toString());
        }
        for (const auto& [place, name] : fields)
            type.fields.append(name);
        m_noteTypes.insert(it.key().toLongLong(), type);
    }
    const QJsonObject deckList = decks.object();
    for (auto it = deckList.begin(); it != deckList.end(); ++it)
        deckNames.insert(it.key().toLongLong(), it.value().toObject().value(u"name").toString());
    return Result::success();
}

Result PackageReader::loadNewerModels(QHash<qint64, QString>& deckNames) {
    SqliteStatement types(*m_db, "SELECT id, name, config FROM notetypes");
    while (types.next()) {
        // operator[] creates the entry, so every notetypes row yields a type even before its
        // fields are known.
        NoteType& type = m_noteTypes[types.integer(0)];
        type.name = types.text(1);
        // The config blob is a protocol-buffer message whose field 1 gives the kind; a blob that
        // cannot be read counts as not cloze here.
        type.cloze = protobufFieldOne(types.blob(2)) == 1;
    }
    SqliteStatement fields(*m_db, "SELECT ntid, name FROM fields ORDER BY ntid, ord");
    while (fields.next())
        if (const auto type = m_noteTypes.find(fields.integer(0)); type != m_noteTypes.end())
            type->fields.append(fields.text(1));
    // A note type whose card shows a cloze is one, whatever its kind says.
    SqliteStatement templates(*m_db,
                              "SELECT ntid FROM templates WHERE instr(config, CAST('{{cloze:' AS BLOB)) > 0");
    while (templates.next())
        if (const auto type = m_noteTypes.find(templates.integer(0)); type != m_noteTypes.end())
            type->cloze = true;
    SqliteStatement decks(*m_db, "SELECT id, name FROM decks");
    while (decks.next())
        deckNames.insert(decks.integer(0), decks.text(1).replace(QChar(0x1f), QStringLiteral("::")));
    // Errors are looked at only after all four statements have run, so a failure in any of them
    // still fails the load.
    for (const SqliteStatement* statement : {&types, &fields, &templates, &decks})
        if (Result read = statement->result(); !read)
            return Result::failure(notPackage(read.message()));
    return Result::success();
}

Result PackageReader::loadPlacings(const QHash<qint64, QString>& deckNames) {
    // A card in a filtered deck belongs to the deck it came from (odid).
    SqliteStatement cards(*m_db, "SELECT nid, CASE WHEN odid != 0 THEN odid ELSE did END, ord, id, type, due "
                                 "FROM cards");
    qint64 count = 0;
    while (cards.next()) {
        // Checked while reading, before anything is kept for the card beyond the limit.
        if (++count > MaxCards)
            return Result::failure(
                QStringLiteral("カードが多すぎます (%1 枚まで)。何も読み込んでいません").arg(MaxCards));
        const qint64 note = cards.integer(0);
        Placing placing;
        placing.deck = cards.integer(1);
        placing.firstOrd = cards.integer(2);
        placing.firstCard = cards.integer(3);
        // New cards are learnt by their position (due); the rest follow, as they were made.
        placing.order = cards.integer(4) == 0 ? std::clamp<qint64>(cards.integer(5), 0, qint64(1) << 40)
                                              : (qint64(1) << 41);
        // A note with several cards keeps the placing of the card with the lowest (ord, id) pair,
        // so its deck and order come from its first card.
        const auto known = m_placings.find(note);
        if (known == m_placings.end())
            m_placings.insert(note, placing);
        else if (std::pair(placing.firstOrd, placing.firstCard) <
                 std::pair(known->firstOrd, known->firstCard))
            *known = placing;
    }
    if (Result read = cards.result(); !read)
        return Result::failure(notPackage(read.message()));
    QHash<qint64, int> notesPerDeck;
    for (const Placing& placing : std::as_const(m_placings))
        ++notesPerDeck[placing.deck];
    // Only decks holding at least one note are listed; a deck id missing from deckNames gets a
    // generic label with its number.
    for (auto it = notesPerDeck.begin(); it != notesPerDeck.end(); ++it)
        m_decks.push_back(
            {it.key(), deckNames.value(it.key(), QStringLiteral("デッキ %1").arg(it.key())), it.value()});
    std::sort(m_decks.begin(), m_decks.end(), [](const PackageDeck& a, const PackageDeck& b) {
        const int names = a.name.compare(b.name, Qt::CaseInsensitive);
        return names != 0 ? names < 0 : a.id < b.id;
    });
    return Result::success();
}

Result PackageReader::readNotes(const QList<qint64>& deckIds, const NoteReader& onNote) const {
    SqliteStatement notes(*m_db, "SELECT mid, flds FROM notes WHERE id = ?");
    // Only the requested decks get an entry, so placings in any other deck are ignored.
    QHash<qint64, std::vector<std::pair<qint64, qint64>>> orders; // by deck: place in the deck, note
    for (const qint64 deck : deckIds)
        orders.insert(deck, {});
    for (auto it = m_placings.cbegin(); it != m_placings.cend(); ++it)
        if (const auto order = orders.find(it->deck); order != orders.end())
            order->emplace_back(it->order, it.key());
    for (const qint64 deck : deckIds) {
        std::vector<std::pair<qint64, qint64>>& order = orders[deck];
        // Sorting by (order, note id) gives the learning order, with ties broken by note id.
        std::sort(order.begin(), order.end());
        for (const auto& [place, id] : order) {
            notes.reset();
            notes.bind(1, id);
            if (!notes.next()) {
                if (Result read = notes.result(); !read)
                    return Result::failure(notPackage(read.message()));
                continue; // a card without its note
            }
            PackageNote note;
            note.id = id;
            note.noteType = notes.integer(0);
            note.deck = deck;
            // Fields are split by U+001F; like a list's columns, only the first MaxColumns count.
            const QString fields = notes.text(1);
            qsizetype from = 0;
            // A field text without U+001F yields a single field, and an empty text yields one
            // empty field.
            while (note.fields.size() < DelimitedList::MaxColumns) {
                const qsizetype end = fields.indexOf(QChar(0x1f), from);
                note.fields.append(fields.sliced(from, (end < 0 ? fields.size() : end) - from));
                if (end < 0)
                    break;
                from = end + 1;
            }
            // The callback returning false ends reading early and still counts as success.
            if (!onNote(std::move(note)))
                return Result::success();
        }
    }
    return Result::success();
}

} // namespace zelk
