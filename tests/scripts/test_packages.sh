#!/usr/bin/env bash
# zelkora-cards import and export of flash-card packages (.apkg): packages in both collection forms
# become the expected pages, deck by deck; the program's own packages import back to the same
# pages; packages made by a generator nobody here wrote import; hostile or damaged packages are
# refused with their reason and nothing is written.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
source_dir=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"
python3() { if [ -x /usr/bin/python3 ]; then /usr/bin/python3 "$@"; else command python3 "$@"; fi; }
export PYTHONPATH="$source_dir/tests/scripts/lib"

expect_errors() { # text, what
  if grep -qF -- "$1" <<<"$errors"; then pass; else fail "$2: messages lack '$1'"$'\n'"$errors"; fi
}
expect_no_folder() { # folder, what
  if [ ! -e "$1" ]; then pass; else fail "$2: $(ls -A "$1" | tr '\n' ' ') written"; fi
}

# The pages of data files against the expected ones: [title, subtitle, [[q, a], ...], encoding] each.
check_pages() { # expected JSON, what, files...
  local expected=$1 what=$2
  shift 2
  local dumps=()
  for f in "$@"; do dumps+=("$("$tool" dump --json "$f")"); done
  if python3 - "$expected" "${dumps[@]}" <<'PY'; then pass; else fail "$what: pages"; fi
import json, sys
expected = json.loads(sys.argv[1])
dumps = [json.loads(d) for d in sys.argv[2:]]
assert len(dumps) == len(expected), "%d files, expected %d" % (len(dumps), len(expected))
for n, (dump, (title, subtitle, pairs, encoding)) in enumerate(zip(dumps, expected), 1):
    pairs = pairs + [["", ""]] * (10 - len(pairs))
    want = [title, subtitle, "次の語の意味を答えましょう。"] + [q for q, a in pairs] + [a for q, a in pairs]
    assert dump["pages"][0] == want, "file %d:\n%s\n%s" % (n, dump["pages"][0], want)
    assert dump["encoding"] == encoding, "file %d: %s, expected %s" % (n, dump["encoding"], encoding)
PY
}

# ---- Packages in both forms, several decks: order, cloze, HTML, readings, media, note types.
python3 - "$work" <<'PY'
import sys, packages
work = sys.argv[1]
decks = [
    ("日本語::N5", [
        ("Basic", ["<b>食べる</b>", 'to eat<br>to have a meal <img src="eat.jpg">']),
        ("Basic", ["日本語[にほんご]を 勉強[べんきょう]する", "study Japanese [sound:study.mp3]"]),
        ("Cloze", ["{{c1::東京}}は{{c2::日本::country}}の首都です", "extra"]),
        ("Vocab", ["猫", "ねこ", "cat"]),
        ("Basic", ["I like 猫[ねこ]", "&lt;b&gt; &amp; &quot;x&quot;"]),
    ] + [("Basic", ["word%d" % k, "意味%d" % k]) for k in range(6, 13)]),
    # listed out of their learning order: the third item is the position
    ("日本語::N4", [("Basic", ["A", "a"], 2), ("Basic", ["B", "b"], 0), ("Basic", ["C", "c"], 1),
                   ("Basic", ["D", "d"], 3, True)]),
    ("Default", []),
    ("Extra", [("Single", ["ひとつ"]), ("Basic", ["café", "喫茶店"]), ("Missing", ["x", "y"])]),
]
packages.classic_package(work + "/several.apkg", decks)
packages.newer_package(work + "/newer.apkg", decks)
PY
[ -s "$work/newer.apkg" ] || { fail "the test packages were not made"; finish; exit; }
n5_first='[["食べる", "to eat to have a meal"], ["日本語（にほんご）を勉強（べんきょう）する", "study Japanese"],
  ["［…］は［…］の首都です", "東京は日本の首都です"], ["猫", "ねこ"], ["I like 猫（ねこ）", "<b> & ”x”"],
  ["word6", "意味6"], ["word7", "意味7"], ["word8", "意味8"], ["word9", "意味9"], ["word10", "意味10"]]'
n5_second='[["word11", "意味11"], ["word12", "意味12"]]'
n4='[["B", "b"], ["C", "c"], ["A", "a"], ["D", "d"]]'
for package in several newer; do
  run import "$work/$package.apkg" -o "$work/$package"
  expect_status 1 "$package.apkg"
  check_pages "[[\"Extra\", \"その1\", [[\"ひとつ\", \"\"], [\"café\", \"喫茶店\"]], \"utf-8\"],
    [\"日本語::N4\", \"その1\", $n4, \"cp932\"], [\"日本語::N5\", \"その1\", $n5_first, \"cp932\"],
    [\"日本語::N5\", \"その2\", $n5_second, \"cp932\"]]" "$package.apkg" \
    "$work/$package"/"$package"-0{1,2,3,4}.dat
  [ "$(ls "$work/$package" | wc -l)" -eq 4 ] && pass || fail "$package.apkg: files $(ls "$work/$package")"
  expect_errors "警告: データファイルに入らない音声 1 個と画像 1 個を除きました。" "$package.apkg"
  expect_errors "警告: ノートタイプの分からないノート 1 件は取り込みません。" "$package.apkg"
  expect_errors "警告: ノート1「ひとつ」: 答えのフィールドがありません。答えは空になります (このノートを含めて 1 件)。" \
    "$package.apkg"
  expect_errors '警告: ノート12「I like 猫（ねこ）」: 答えの「"」はデータファイルに書けないので「”」に置き換えました。' \
    "$package.apkg"
  if grep -q "古いコピー" "$work/$package"/*.dat; then fail "$package.apkg: the older copy was read"; else pass; fi

  # One deck by the last part of its name; a deck with its subdecks as one run under its name.
  run import "$work/$package.apkg" -o "$work/$package-n4" --deck n4
  expect_status 0 "$package.apkg --deck n4"
  check_pages "[[\"日本語::N4\", \"その1\", $n4, \"cp932\"]]" "$package.apkg --deck n4" "$work/$package-n4/$package-01.dat"
  run import "$work/$package.apkg" -o "$work/$package-ja" --deck 日本語 --title 単語 --name ja
  expect_status 1 "$package.apkg --deck 日本語"
  check_pages "[[\"単語\", \"その1\", $(python3 -c "import json,sys; print(json.dumps((json.loads(sys.argv[1]) + json.loads(sys.argv[2]))[:10], ensure_ascii=False))" "$n4" "$n5_first"), \"cp932\"],
    [\"単語\", \"その2\", $(python3 -c "import json,sys; print(json.dumps((json.loads(sys.argv[1]) + json.loads(sys.argv[2]) + json.loads(sys.argv[3]))[10:], ensure_ascii=False))" "$n4" "$n5_first" "$n5_second"), \"cp932\"]]" \
    "$package.apkg --deck 日本語" "$work/$package-ja"/ja-0{1,2}.dat

  # Fields by name: the note types without them are left out, and said so.
  run import "$work/$package.apkg" -o "$work/$package-fields" --deck 日本語::N5 --fields word,MEANING
  expect_status 1 "$package.apkg --fields"
  check_pages '[["日本語::N5", "その1", [["［…］は［…］の首都です", "東京は日本の首都です"], ["猫", "cat"]], "cp932"]]' \
    "$package.apkg --fields" "$work/$package-fields/$package-01.dat"
  expect_errors "警告: ノートタイプ「Basic」には --fields のフィールドがないので、そのノート 10 件は取り込みません。" \
    "$package.apkg --fields"

  run import "$work/$package.apkg" -o "$work/$package-none" --deck Spanish
  expect_status 2 "$package.apkg --deck Spanish"
  expect_errors "デッキ「Spanish」はありません。このパッケージのデッキ: 「Extra」(3 件)、「日本語::N4」(4 件)、「日本語::N5」(12 件)" \
    "$package.apkg --deck Spanish"
  expect_no_folder "$work/$package-none" "$package.apkg --deck Spanish"
done

# One title for every deck: the files are numbered on.
run import "$work/several.apkg" -o "$work/titled" --title 単語
expect_status 1 "several decks under one title"
subtitles=$(for f in "$work"/titled/*.dat; do "$tool" dump --json "$f" | python3 -c 'import json,sys; p=json.load(sys.stdin)["pages"][0]; print(p[0], p[1])'; done | tr '\n' ' ')
[ "$subtitles" = "単語 その1 単語 その2 単語 その3 単語 その4 " ] && pass || fail "several decks under one title: $subtitles"

# Options that belong to the other kind of source.
run import "$work/several.apkg" -o "$work/opt" --header
expect_status 2 "--header with a package"
printf 'a,b\n' >"$work/list.csv"
run import "$work/list.csv" -o "$work/opt" --deck N5
expect_status 2 "--deck with a list"
run import "$work/several.apkg" -o "$work/opt" --fields Front
expect_status 2 "--fields with one name"
expect_no_folder "$work/opt" "options"

# ---- Export to a package and back: the same pages.
python3 - "$work/round.tsv" <<'PY'
import sys
rows = [("a < b & c", "記号"), ("漢字[かんじ]", "括弧のまま"), ("[sound:x.mp3]", "音ではない"),
        ("say ”hi”", "挨拶"), ("café", "コーヒー店"), ("{{c1::穴}}", "穴埋めではない"),
        ("&amp;", "文字どおり"), ("  ", "問題なし")]
rows += [("word%d" % k, "意味%d" % k) for k in range(9, 14)]
open(sys.argv[1], "w", encoding="utf-8").write("".join("%s\t%s\n" % r for r in rows))
PY
run import "$work/round.tsv" -o "$work/round"
expect_status 0 "round.tsv"
run export "$work/round/round-01.dat" "$work/round/round-02.dat" -o "$work/deck.apkg"
expect_status 0 "export to a package"
[ "$output" = "$work/deck.apkg: 13 組" ] && pass || fail "export to a package: said '$output'"
# The collection as the phone apps read it: version 11, the Basic note type, one deck, a tag a file.
if python3 - "$work/deck.apkg" <<'PY'; then pass; else fail "export to a package: collection"; fi
import json, sqlite3, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert sorted(z.namelist()) == ["collection.anki2", "media"], z.namelist()
assert z.read("media") == b"{}"
open(sys.argv[1] + ".db", "wb").write(z.read("collection.anki2"))
db = sqlite3.connect(sys.argv[1] + ".db")
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
ver, models, decks = db.execute("SELECT ver, models, decks FROM col").fetchone()
assert ver == 11, ver
models, decks = json.loads(models), json.loads(decks)
(mid, model), = models.items()
assert model["name"] == "Basic" and [f["name"] for f in model["flds"]] == ["Front", "Back"], model
assert model["tmpls"][0]["qfmt"] == "{{Front}}"
names = {d["name"]: int(i) for i, d in decks.items()}
assert set(names) == {"Default", "round"}, names
notes = db.execute("SELECT id, mid, tags, flds FROM notes ORDER BY id").fetchall()
assert len(notes) == 13 and all(str(n[1]) == mid for n in notes)
assert sorted(n[2] for n in notes) == [" round-01 "] * 10 + [" round-02 "] * 3
flds = {n[3] for n in notes}
assert "a &lt; b &amp; c\x1f記号" in flds and "&#91;sound:x.mp3]\x1f音ではない" in flds, flds
cards = db.execute("SELECT nid, did, ord, type, queue, due FROM cards ORDER BY due").fetchall()
assert len(cards) == 13 and {c[1] for c in cards} == {names["round"]} and [c[5] for c in cards] == list(range(1, 14))
assert {c[0] for c in cards} == {n[0] for n in notes}
PY
run import "$work/deck.apkg" -o "$work/back" --name round
expect_status 0 "import of the exported package"
for n in 1 2; do
  if [ "$("$tool" dump --json "$work/round/round-0$n.dat")" = "$("$tool" dump --json "$work/back/round-0$n.dat")" ] &&
    cmp -s "$work/round/round-0$n.dat" "$work/back/round-0$n.dat"; then pass; else fail "round trip: page $n differs"; fi
done
# --deck names the deck; an existing package stays without --force.
run export "$work/round/round-01.dat" -o "$work/deck.apkg" --deck "My deck"
expect_status 2 "export over an existing package"
expect_errors "上書きするときは --force" "export over an existing package"
run export "$work/round/round-01.dat" -o "$work/deck.apkg" --deck "My deck" --force
expect_status 0 "export with --deck"
run import "$work/deck.apkg" -o "$work/named"
check_pages '[["My deck", "その1", [["a < b & c", "記号"], ["漢字[かんじ]", "括弧のまま"],
  ["[sound:x.mp3]", "音ではない"], ["say ”hi”", "挨拶"], ["café", "コーヒー店"], ["{{c1::穴}}", "穴埋めではない"],
  ["&amp;", "文字どおり"], ["", "問題なし"], ["word9", "意味9"], ["word10", "意味10"]], "utf-8"]]' \
  "export with --deck" "$work/named/deck-01.dat"
run export "$work/round/round-01.dat" -o "$work/deck.tsv" --deck "My deck"
expect_status 2 "--deck with a TSV export"

# ---- Packages made by anki-apkg-export from the npm registry.
npm_dir="$work/npm"
if command -v npm >/dev/null && mkdir -p "$npm_dir" &&
  timeout 180 npm install --prefix "$npm_dir" --no-audit --no-fund --silent anki-apkg-export@4 >"$work/npm.log" 2>&1; then
  cat >"$npm_dir/make.js" <<'JS'
const fs = require('fs');
const AnkiExport = require('anki-apkg-export').default;
const apkg = new AnkiExport('日本語::N5');
apkg.addCard('<b>食べる</b>', 'to eat<br>to have a meal');
apkg.addCard('日本語[にほんご]', 'Japanese [sound:nihongo.mp3]', { tags: ['n5'] });
for (let k = 3; k <= 12; ++k) apkg.addCard('word' + k, '意味' + k);
apkg.save().then(zip => fs.writeFileSync(process.argv[2], zip, 'binary'));
JS
  if (cd "$npm_dir" && node make.js "$work/generated.apkg") 2>"$work/node.log"; then
    run import "$work/generated.apkg" -o "$work/generated"
    expect_status 1 "generated package"
    check_pages '[["日本語::N5", "その1", [["食べる", "to eat to have a meal"], ["日本語（にほんご）", "Japanese"],
      ["word3", "意味3"], ["word4", "意味4"], ["word5", "意味5"], ["word6", "意味6"], ["word7", "意味7"],
      ["word8", "意味8"], ["word9", "意味9"], ["word10", "意味10"]], "cp932"],
      ["日本語::N5", "その2", [["word11", "意味11"], ["word12", "意味12"]], "cp932"]]' \
      "generated package" "$work/generated/generated-01.dat" "$work/generated/generated-02.dat"
    expect_errors "警告: データファイルに入らない音声 1 個と画像 0 個を除きました。" "generated package"
  else
    fail "anki-apkg-export did not make a package: $(cat "$work/node.log")"
  fi
else
  echo "SKIP: packages made by anki-apkg-export: the npm registry cannot be reached or npm is missing"
fi

# ---- Hostile and damaged files: each refused with its reason, nothing written.
python3 - "$work" <<'PY'
import sqlite3, subprocess, sys, packages
work = sys.argv[1]
small = [("Deck", [("Basic", ["q", "a"])])]
packages.zeros_member(work + "/bomb.apkg", "collection.anki2", 300 << 20)
packages.zeros_member(work + "/ratio.apkg", "collection.anki21", 16 << 20)
# A member that claims to be small is measured as it unpacks.
packages.lying_member(work + "/lying.apkg", "collection.anki2", 16 << 20, 1000)
packages.classic_package(work + "/trigger.apkg", small,
                         extra_sql="CREATE TRIGGER wipe AFTER INSERT ON notes BEGIN DELETE FROM cards; END;")
packages.classic_package(work + "/view.apkg", small, extra_sql="CREATE VIEW everything AS SELECT * FROM notes;")
data = open(work + "/several.apkg", "rb").read()
open(work + "/truncated.apkg", "wb").write(data[:len(data) // 2])
packages.write_zip(work + "/cut-db.apkg", [("collection.anki2", packages.collection(small)[:6000])])
packages.write_zip(work + "/readme.apkg", [("readme.txt", b"hello")])
packages.write_zip(work + "/noise.apkg", [("collection.anki2", bytes(range(256)) * 32)])
packed = subprocess.run(["zstd", "-q", "-c"], input=bytes(300 << 20), stdout=subprocess.PIPE, check=True).stdout
packages.write_zip(work + "/zstd-bomb.apkg", [("collection.anki21b", packed)])
whole = subprocess.run(["zstd", "-q", "-c"], input=packages.collection(small, newer=True),
                       stdout=subprocess.PIPE, check=True).stdout
packages.write_zip(work + "/zstd-cut.apkg", [("collection.anki21b", whole[:len(whole) // 2])])
foreign = sqlite3.connect(":memory:")
foreign.execute("CREATE TABLE photos (id integer, name text)")
packages.write_zip(work + "/foreign.zip", [("collection.anki2", foreign.serialize())])
open(work + "/binary.csv", "wb").write(b"apple,\x00\x01\x02\x03\r\n")
# NUL bytes are ordinary in UTF-16: only a NUL character in the decoded text refuses the list.
open(work + "/binary16.csv", "wb").write("apple,\x00\x01\r\n".encode("utf-16"))
open(work + "/fake.apkg", "w").write("apple,りんご\n")
PY
[ -s "$work/fake.apkg" ] || fail "the hostile files were not made"
while IFS='|' read -r file message; do
  run import "$work/$file" -o "$work/refused-$file"
  expect_status 2 "$file"
  expect_errors "$work/$file: $message" "$file"
  expect_errors "何も書き込んでいません。" "$file"
  expect_no_folder "$work/refused-$file" "$file"
done <<'CASES'
bomb.apkg|collection.anki2 は展開すると大きくなりすぎます (256 MB まで、圧縮の 200 倍まで)。ZIP 爆弾の恐れがあるので読みません
ratio.apkg|collection.anki21 は展開すると大きくなりすぎます
zstd-bomb.apkg|collection.anki21b は展開すると大きくなりすぎます (256 MB まで、圧縮の 200 倍まで)。ZIP 爆弾の恐れがあるので読みません
zstd-cut.apkg|collection.anki21b が途中で切れています
lying.apkg|collection.anki2 は展開すると大きくなりすぎます
trigger.apkg|単語カードのパッケージとして読めません (データベースにトリガー「wipe」があります。安全のため読みません)
view.apkg|単語カードのパッケージとして読めません (データベースにビュー「everything」があります。安全のため読みません)
truncated.apkg|ZIP として読めません
cut-db.apkg|単語カードのパッケージとして読めません (データベースが壊れています)
noise.apkg|単語カードのパッケージとして読めません (SQLite のデータベースではありません)
readme.apkg|ZIP ファイルですが、単語カードのパッケージではありません
foreign.zip|単語カードのパッケージとして読めません (no such table: col)
binary.csv|NUL 文字を含むので単語の一覧ではありません
binary16.csv|NUL 文字を含むので単語の一覧ではありません
fake.apkg|ZIP として読めません
CASES

# A package the user may not read, as an unprivileged user (root reads anything).
chmod 755 "$work"
cp "$work/several.apkg" "$work/locked.apkg"
chmod 000 "$work/locked.apkg"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
output=$("${as_user[@]}" "$tool" import "$work/locked.apkg" -o "$work/locked" 2>"$work/stderr")
status=$?
errors=$(cat "$work/stderr")
expect_status 2 "unreadable package"
expect_errors "$work/locked.apkg: 開けません (Permission denied)。何も書き込んでいません。" "unreadable package"
expect_no_folder "$work/locked" "unreadable package"

# ---- More notes than one import takes: refused before anything is made, naming the note.
python3 - "$work/big.apkg" <<'PY'
import sys, packages
packages.classic_package(sys.argv[1], [("Big", [("Basic", ["q%d" % k, "a"]) for k in range(1, 100002)])])
PY
run import "$work/big.apkg" -o "$work/big"
expect_status 2 "package of too many notes"
expect_errors "1回に取り込めるのは 100000 組 (ファイル 10000 個) までで、ノート100001「q100001」の組がその次です。" \
  "package of too many notes"
expect_no_folder "$work/big" "package of too many notes"

finish
