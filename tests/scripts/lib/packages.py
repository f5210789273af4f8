"""Flash-card packages for the package tests, made from the documented layout: a ZIP holding the
collection as SQLite, in the classic form (collection.anki2/anki21, note types and decks as JSON in
the col table) or the newer one (collection.anki21b, zstd-compressed, with notetypes, fields,
templates and decks tables). Not named test_*, so that CMake does not take it for a test.

A deck is given as (name, [note, ...]); a note as (note type name, [field, ...]) with an optional
third item, the position its card is learnt in (default: its place in the deck), and an optional
fourth, True when its card has been moved into a filtered deck."""

import io
import json
import sqlite3
import subprocess
import zipfile

NOTE_TYPES = {
    "Basic": (["Front", "Back"], False),
    "Vocab": (["Word", "Reading", "Meaning"], False),
    "Cloze": (["Text", "Back Extra"], True),
    "Single": (["Only"], False),
}

CLASSIC_SCHEMA = """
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
CREATE INDEX ix_cards_nid on cards (nid);
"""

NEWER_TABLES = """
CREATE TABLE notetypes (id integer NOT NULL PRIMARY KEY, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL);
CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL, name text NOT NULL COLLATE unicase,
  config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE TABLE templates (ntid integer NOT NULL, ord integer NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE TABLE decks (id integer PRIMARY KEY NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, common blob NOT NULL, kind blob NOT NULL);
CREATE UNIQUE INDEX idx_notetypes_name ON notetypes (name);
CREATE UNIQUE INDEX idx_decks_name ON decks (name);
"""


def unicase(a, b):
    a, b = a.casefold(), b.casefold()
    return (a > b) - (a < b)


def protobuf_string(field, text):
    data = text.encode("utf-8")
    return bytes([field << 3 | 2, len(data)]) + data


def _fill(db, decks, newer, extra_sql=""):
    type_ids = {name: 1000 + i for i, name in enumerate(NOTE_TYPES)}
    deck_ids = {name: 2000 + i for i, (name, _) in enumerate(decks)}
    deck_ids["Filtered"] = FILTERED = 2999  # holds cards for a while; they belong to their own deck
    if newer:
        db.executescript(NEWER_TABLES)
        for name, (fields, cloze) in NOTE_TYPES.items():
            db.execute("INSERT INTO notetypes VALUES (?, ?, 0, 0, ?)",
                       (type_ids[name], name, b"\x08\x01" if cloze else b""))
            for ord_, field in enumerate(fields):
                db.execute("INSERT INTO fields VALUES (?, ?, ?, x'')", (type_ids[name], ord_, field))
            front = "{{cloze:Text}}" if cloze else "{{%s}}" % fields[0]
            db.execute("INSERT INTO templates VALUES (?, 0, 'Card 1', 0, 0, ?)",
                       (type_ids[name], protobuf_string(1, front)))
        for name, deck_id in deck_ids.items():
            db.execute("INSERT INTO decks VALUES (?, ?, 0, 0, x'', x'')", (deck_id, name.replace("::", "\x1f")))
        models, deck_json = "{}", "{}"
    else:
        models = json.dumps({str(type_ids[name]): {
            "id": type_ids[name], "name": name, "type": 1 if cloze else 0,
            # the fields out of order on purpose: their "ord" decides
            "flds": list(reversed([{"name": f, "ord": i} for i, f in enumerate(fields)]))}
            for name, (fields, cloze) in NOTE_TYPES.items()})
        deck_json = json.dumps({str(deck_id): {"id": deck_id, "name": name} for name, deck_id in deck_ids.items()})
    db.execute("INSERT INTO col VALUES (1, 0, 0, 0, ?, 0, 0, 0, '{}', ?, ?, '{}', '{}')",
               (18 if newer else 11, models, deck_json))
    note_id = 5000
    for deck_name, notes in decks:
        count = len(notes)
        for place, note in enumerate(notes):
            type_name, fields = note[0], note[1]
            position = note[2] if len(note) > 2 else place
            filtered = len(note) > 3 and note[3]
            note_id += 1
            db.execute("INSERT INTO notes VALUES (?, ?, ?, 0, 0, '', ?, '', 0, 0, '')",
                       (note_id, "g%d" % note_id, type_ids.get(type_name, 999), "\x1f".join(fields)))
            # Card ids run against the learning order, so only the position can put them in order.
            deck, original = (FILTERED, deck_ids[deck_name]) if filtered else (deck_ids[deck_name], 0)
            db.execute("INSERT INTO cards VALUES (?, ?, ?, 0, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, ?, 0, '')",
                       (90000 - note_id, note_id, deck, position, original))
            if type_name == "Vocab":  # a second card of the same note, in another deck: the first card decides
                db.execute("INSERT INTO cards VALUES (?, ?, ?, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')",
                           (95000 - note_id, note_id, 1, count + position))
    if extra_sql:
        db.executescript(extra_sql)


def collection(decks, newer=False, extra_sql=""):
    """The bytes of a collection database holding `decks`."""
    db = sqlite3.connect(":memory:")
    db.create_collation("unicase", unicase)
    db.executescript(CLASSIC_SCHEMA)
    _fill(db, decks, newer, extra_sql)
    db.commit()
    data = db.serialize()
    db.close()
    return data


def write_zip(path, members):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in members:
            z.writestr(name, data)


def classic_package(path, decks, name="collection.anki21", extra_sql=""):
    # An older copy that says to update, as newer programs leave beside their collection.
    old = collection([("Default", [("Basic", ["古いコピーです", "update"])])])
    write_zip(path, [("collection.anki2", old), (name, collection(decks, extra_sql=extra_sql)),
                     ("media", b"{}")])


def newer_package(path, decks):
    packed = subprocess.run(["zstd", "-q", "-c"], input=collection(decks, newer=True),
                            stdout=subprocess.PIPE, check=True).stdout
    old = collection([("Default", [("Basic", ["古いコピーです", "update"])])])
    write_zip(path, [("collection.anki2", old), ("collection.anki21b", packed), ("media", b"")])


def zeros_member(path, name, size):
    """A ZIP whose member `name` is `size` zero bytes, written in pieces so that memory stays small."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open(name, "w", force_zip64=size > 0x7fffffff) as member:
            chunk = bytes(1 << 20)
            left = size
            while left > 0:
                member.write(chunk[:min(left, len(chunk))])
                left -= len(chunk)


def lying_member(path, name, size, claimed):
    """Like zeros_member, but the archive claims the member unpacks to `claimed` bytes."""
    zeros_member(path, name, size)
    data = bytearray(open(path, "rb").read())
    for signature, offset in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
        at = data.find(signature)
        data[at + offset:at + offset + 4] = claimed.to_bytes(4, "little")
    open(path, "wb").write(bytes(data))
