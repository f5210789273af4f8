/*
 * Builds a flash-card package entirely in memory. It creates an empty SQLite database, lays down
 * the classic schema and writes one col row whose JSON holds the config, the Basic note type, the
 * decks and the deck options. It then inserts one note and one card per input card inside a single
 * transaction, serializes the database and zips it with an empty media map. Every id comes from a
 * SHA-1 hash of text (idFor): the deck id depends only on the deck name, and a note's id depends
 * on the deck name, the tag and the card's count within that tag. Field texts go through html,
 * while the sort field and checksum use the plain question.
 */
#include "tools/PackageWriter.h"

#include "tools/SqliteDatabase.h"
#include "tools/ZipArchive.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace zelk {

namespace {

// The Basic note type's id in every package this program writes.
constexpr qint64 NoteTypeId = 1700000000001;

// The classic collection tables and indexes, run as one execute on the fresh database before any
// insert; the col insert in write fills all thirteen columns of col in this order.
const char* const Schema = R"(
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null, factor integer not null,
  time integer not null, type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)";

// The raw 20-byte digest of the UTF-8 text, shared by idFor, the note guid and checksum.
QByteArray sha1(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
}

// A positive id that follows from `text`, in the range of millisecond times the ids usually are.
qint64 idFor(const QString& text) {
    // Reads the first 8 digest bytes big-endian into an unsigned value, then maps it into 10^12 to
    // 2·10^12−1, so an id is always positive with 13 digits; a leading value of 5 gives
    // 1000000000005. Equal texts give equal ids, and distinct texts can still collide, which write
    // resolves for notes.
    const QByteArray hash = sha1(text);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(hash[i]);
    return qint64(1000000000000ULL + value % 1000000000000ULL);
}

// The compact JSON text stored in the col table's text columns.
QString json(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One entry of the col decks map, which write keys by the id as a string; "conf" 1 points at the
// single options group that deckOptionsJson keys as "1".
QJsonObject deckJson(qint64 id, const QString& name, qint64 now) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("mod"), now},
            {QStringLiteral("usn"), -1},
            {QStringLiteral("desc"), QString()},
            {QStringLiteral("dyn"), 0},
            {QStringLiteral("conf"), 1},
            {QStringLiteral("collapsed"), false},
            {QStringLiteral("browserCollapsed"), false},
            {QStringLiteral("newToday"), QJsonArray{0, 0}},
            {QStringLiteral("revToday"), QJsonArray{0, 0}},
            {QStringLiteral("lrnToday"), QJsonArray{0, 0}},
            {QStringLiteral("timeToday"), QJsonArray{0, 0}},
            {QStringLiteral("extendNew"), 0},
            {QStringLiteral("extendRev"), 0}};
}

QJsonObject noteTypeJson(qint64 deck, qint64 now) {
    // Each field's "ord" is read from fields.size() before its append, so Front gets 0 and Back
    // gets 1.
    QJsonArray fields;
    for (const QString& name : {QStringLiteral("Front"), QStringLiteral("Back")})
        fields.append(QJsonObject{{QStringLiteral("name"), name},
                                  {QStringLiteral("ord"), fields.size()},
                                  {QStringLiteral("sticky"), false},
                                  {QStringLiteral("rtl"), false},
                                  {QStringLiteral("font"), QStringLiteral("Arial")},
                                  {QStringLiteral("size"), 20},
                                  {QStringLiteral("media"), QJsonArray()}});
    // The single template, ord 0: the question shows Front, and the answer repeats the front side,
    // a rule, then Back.
    const QJsonObject card{
        {QStringLiteral("name"), QStringLiteral("Card 1")},
        {QStringLiteral("ord"), 0},
        {QStringLiteral("qfmt"), QStringLiteral("{{Front}}")},
        {QStringLiteral("afmt"), QStringLiteral("{{FrontSide}}\n\n<hr id=answer>\n\n{{Back}}")},
        {QStringLiteral("bqfmt"), QString()},
        {QStringLiteral("bafmt"), QString()},
        {QStringLiteral("did"), QJsonValue::Null}};
    // The note type always takes NoteTypeId, which keeps it the same across exports. "sortf" 0
    // makes Front the sort field, matching the plain question that write binds as sfld.
    return {{QStringLiteral("id"), NoteTypeId},
            {QStringLiteral("name"), QStringLiteral("Basic")},
            {QStringLiteral("type"), 0},
            {QStringLiteral("mod"), now},
            {QStringLiteral("usn"), -1},
            {QStringLiteral("sortf"), 0},
            {QStringLiteral("did"), deck},
            {QStringLiteral("tmpls"), QJsonArray{card}},
            {QStringLiteral("flds"), fields},
            {QStringLiteral("css"),
             QStringLiteral(".card {\n font-family: arial;\n font-size: 20px;\n text-align: center;\n color: "
                            "black;\n background-color: white;\n}\n")},
            {QStringLiteral("latexPre"),
             QStringLiteral("\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n\\usepackage[utf8]"
                            "{inputenc}\n\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n\\setlength{"
                            "\\parindent}{0in}\n\\begin{document}\n")},
            {QStringLiteral("latexPost"), QStringLiteral("\\end{document}")},
            {QStringLiteral("tags"), QJsonArray()},
            {QStringLiteral("vers"), QJsonArray()},
            {QStringLiteral("req"), QJsonArray{QJsonArray{0, QStringLiteral("any"), QJsonArray{0}}}}};
}

// The only options group, keyed "1", shared by the Default deck and the exported deck through
// their "conf" 1.
QJsonObject deckOptionsJson() {
    return {{QStringLiteral("1"),
             QJsonObject{{QStringLiteral("id"), 1},
                         {QStringLiteral("name"), QStringLiteral("Default")},
                         {QStringLiteral("mod"), 0},
                         {QStringLiteral("usn"), 0},
                         {QStringLiteral("maxTaken"), 60},
                         {QStringLiteral("autoplay"), true},
                         {QStringLiteral("timer"), 0},
                         {QStringLiteral("replayq"), true},
                         {QStringLiteral("dyn"), false},
                         {QStringLiteral("new"), QJsonObject{{QStringLiteral("delays"), QJsonArray{1, 10}},
                                                             {QStringLiteral("ints"), QJsonArray{1, 4, 7}},
                                                             {QStringLiteral("initialFactor"), 2500},
                                                             {QStringLiteral("order"), 1},
                                                             {QStringLiteral("perDay"), 20},
                                                             {QStringLiteral("bury"), true},
                                                             {QStringLiteral("separate"), true}}},
                         {QStringLiteral("rev"), QJsonObject{{QStringLiteral("perDay"), 200},
                                                             {QStringLiteral("ease4"), 1.3},
                                                             {QStringLiteral("fuzz"), 0.05},
                                                             {QStringLiteral("ivlFct"), 1},
                                                             {QStringLiteral("maxIvl"), 36500},
                                                             {QStringLiteral("bury"), true},
                                                             {QStringLiteral("minSpace"), 1}}},
                         {QStringLiteral("lapse"), QJsonObject{{QStringLiteral("delays"), QJsonArray{10}},
                                                               {QStringLiteral("mult"), 0},
                                                               {QStringLiteral("minInt"), 1},
                                                               {QStringLiteral("leechFails"), 8},
                                                               {QStringLiteral("leechAction"), 0}}}}}};
}

// The note's checksum: the first 8 hex digits of the SHA-1 of its sort field, as a number.
qint64 checksum(const QString& sortField) {
    // The first 8 hex digits are the digest's first 4 bytes, so the value lies in 0 to 0xFFFFFFFF
    // and fits a qint64. It is computed over the plain question, not its HTML.
    return sha1(sortField).toHex().left(8).toLongLong(nullptr, 16);
}

} // namespace

// Each character is checked once, and everything except the four listed characters is copied
// unchanged. For example, "a<b [x]" becomes "a&lt;b &#91;x]", with the "]" left as it is.
QString PackageWriter::html(QStringView text) {
    QString html;
    html.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            html += QStringLiteral("&amp;");
        else if (c == u'<')
            html += QStringLiteral("&lt;");
        else if (c == u'>')
            html += QStringLiteral("&gt;");
        else if (c == u'[')
            html += QStringLiteral("&#91;");
        else
            html += c;
    }
    return html;
}

// Returns the first failing step's Result; `bytes` is only filled by writeZip at the very end.
Result PackageWriter::write(const QString& deckName, const std::vector<PackageCard>& cards,
                            QByteArray& bytes) {
    QString error;
    // A fresh in-memory database; on failure `error` carries the message.
    const std::unique_ptr<SqliteDatabase> db = SqliteDatabase::create(error);
    if (!db)
        return Result::failure(error);
    if (Result made = db->execute(Schema); !made)
        return made;
    // One clock reading serves every timestamp: seconds for the notes', cards' and decks' mod
    // values, milliseconds for col.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 seconds = now.toSecsSinceEpoch();
    // The "deck\x1f" prefix keeps this hash apart from the note place strings. The same deck name
    // yields the same deck id on every export, and ids are never below 10^12, so it cannot clash
    // with the Default deck's 1.
    const qint64 deck = idFor(QStringLiteral("deck\x1f") + deckName);
    QJsonObject decks{{QStringLiteral("1"), deckJson(1, QStringLiteral("Default"), seconds)},
                      {QString::number(deck), deckJson(deck, deckName, seconds)}};
    const QJsonObject models{{QString::number(NoteTypeId), noteTypeJson(deck, seconds)}};
    // Cards take due positions 1 to n, so the next free position is n + 1; the current deck and
    // active decks both point at the exported deck.
    const QJsonObject config{{QStringLiteral("nextPos"), qint64(cards.size()) + 1},
                             {QStringLiteral("estTimes"), true},
                             {QStringLiteral("activeDecks"), QJsonArray{deck}},
                             {QStringLiteral("sortType"), QStringLiteral("noteFld")},
                             {QStringLiteral("timeLim"), 0},
                             {QStringLiteral("sortBackwards"), false},
                             {QStringLiteral("addToCur"), true},
                             {QStringLiteral("curDeck"), deck},
                             {QStringLiteral("newSpread"), 0},
                             {QStringLiteral("dueCounts"), true},
                             {QStringLiteral("curModel"), QString::number(NoteTypeId)},
                             {QStringLiteral("collapseTime"), 1200}};
    {
        // The braces end this statement's life before the transaction begins.
        SqliteStatement col(*db, "INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')");
        // crt is today's midnight UTC in seconds.
        col.bind(1, QDateTime(now.date(), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
        // mod and scm both get the same millisecond time.
        col.bind(2, now.toMSecsSinceEpoch());
        col.bind(3, now.toMSecsSinceEpoch());
        col.bind(4, json(config));
        col.bind(5, json(models));
        col.bind(6, json(decks));
        col.bind(7, json(deckOptionsJson()));
        col.next();
        if (Result done = col.result(); !done)
            return done;
    }
    // Every note and card goes in one transaction, so the inserts are committed together.
    if (Result begun = db->execute("BEGIN"); !begun)
        return begun;
    // Bound in order: id, guid, note type, mod, tags, fields, sort field, checksum; the remaining
    // columns are fixed in the text.
    SqliteStatement note(*db, "INSERT INTO notes VALUES (?, ?, ?, ?, -1, ?, ?, ?, ?, 0, '')");
    // Bound in order: card id, note id, deck, mod, due; every other column is fixed in the text.
    SqliteStatement card(*db,
                         "INSERT INTO cards VALUES (?, ?, ?, 0, ?, -1, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')");
    // Counts the cards seen per tag, so the nth card with tag "a" gets the place "deck\x1fa\x1fn",
    // where deck stands for the deck name. This keeps a note's id stable when cards of other tags
    // are added or removed.
    QHash<QString, int> placeInFile;
    // On a collision the id is raised by one until it is free, so ids stay unique within one
    // package; the card reuses its note's id.
    QSet<qint64> usedIds;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const PackageCard& c = cards[i];
        const QString place = QStringLiteral("%1\x1f%2\x1f%3").arg(deckName, c.tag).arg(++placeInFile[c.tag]);
        qint64 id = idFor(place);
        while (usedIds.contains(id))
            ++id;
        usedIds.insert(id);
        const QString front = html(c.question);
        note.reset();
        note.bind(1, id);
        // The guid follows from the place as the id does, but it is not adjusted when ids collide.
        note.bind(2, QString::fromLatin1(sha1(place).toBase64().left(10)));
        note.bind(3, NoteTypeId);
        note.bind(4, seconds);
        // A single tag padded with spaces on both sides, or an empty string when the card has
        // none.
        note.bind(5, c.tag.isEmpty() ? QString() : QStringLiteral(" %1 ").arg(c.tag));
        // Front and Back as HTML, separated by the 0x1f unit separator.
        note.bind(6, front + QChar(0x1f) + html(c.answer));
        note.bind(7, c.question);
        note.bind(8, checksum(c.question));
        note.next();
        card.reset();
        card.bind(1, id);
        card.bind(2, id);
        card.bind(3, deck);
        card.bind(4, seconds);
        card.bind(5, qint64(i) + 1); // new cards are learnt in this order
        card.next();
        // Both statements' results are checked after each card, and the first failure ends the
        // export.
        for (const SqliteStatement* statement : {&note, &card})
            if (Result done = statement->result(); !done)
                return done;
    }
    if (Result committed = db->execute("COMMIT"); !committed)
        return committed;
    // An empty serialization is taken as a failure.
    const QByteArray collection = db->serialize();
    if (collection.isEmpty())
        return Result::failure(QStringLiteral("データベースを書き出せません"));
    // The ZIP holds the database under the classic name and a media map of "{}", meaning no media
    // files.
    return writeZip({{QStringLiteral("collection.anki2"), collection},
                     {QStringLiteral("media"), QByteArrayLiteral("{}")}},
                    bytes);
}

} // namespace zelk
