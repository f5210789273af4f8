#!/usr/bin/env bash
# zelkora-cards sheet: the card sheet as a PDF file, checked with poppler's pdfinfo and pdftotext;
# one sheet per data file, whatever their encoding and line ends; a PDF that cannot be written
# whole leaves the old file as it was and says so.
# $1 = build directory, $2 = source directory.
set -euo pipefail

build=$1
source=$2
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"

# A data file of one page in code page 932: question k reads 問k, answer k 答k; question 2 is
# 25 full-width characters, which wrap after 18; question 3 is six lines, 第1行 to 第6行.
python3 - "$work/cards.dat" <<'PY'
import sys
fields = ["タイトル", "サブタイトル", "設問"]
special = {2: "あ" * 18 + "い" * 7, 3: "\r\n".join("第%d行" % n for n in range(1, 7))}
fields += ['"%s"' % special[k] if k in special else "問%d" % k for k in range(1, 11)]
fields += ["答%d" % k for k in range(1, 11)]
with open(sys.argv[1], "wb") as f:
    f.write("".join(field + "\r\n" for field in fields).encode("cp932"))
PY

# Twins: the same cards as code page 932 with CR LF, UTF-8 with LF, UTF-8 with a byte-order mark
# and CR LF, and UTF-8 with lone CRs. Their questions read 漢k and their answers かなk.
python3 - "$work" <<'PY'
import os, sys
fields = ["漢字の読み", "その1", "読みを答えましょう。"]
fields += ["漢%d ～ ①" % k for k in range(1, 11)] + ["かな%d ｶﾀｶﾅ" % k for k in range(1, 11)]
for name, encoding, end in [("cp932-crlf", "cp932", "\r\n"), ("utf8-lf", "utf-8", "\n"),
                            ("utf8bom-crlf", "utf-8-sig", "\r\n"), ("utf8-cr", "utf-8", "\r")]:
    with open(os.path.join(sys.argv[1], "twin-%s.dat" % name), "wb") as f:
        f.write("".join(field + end for field in fields).encode(encoding))
PY

# Prints "word x y" for every word of page 1, in millimetres from the page's top-left corner.
words() {
  pdftotext -f 1 -l 1 -bbox "$1" - | python3 -c '
import re, sys
for m in re.finditer(r"<word xMin=\"([\d.]+)\" yMin=\"([\d.]+)\"[^>]*>([^<]*)</word>", sys.stdin.read()):
    print(m.group(3), float(m.group(1)) * 25.4 / 72, float(m.group(2)) * 25.4 / 72)
'
}

pages() {
  pdfinfo "$1" | awk '/^Pages:/ { print $2 }'
}

# One portrait JIS B5 page: 182 x 257 mm, 515.9 x 728.5 pt (Qt writes whole points).
if ! "$tool" sheet "$work/cards.dat" -o "$work/plain.pdf"; then
  fail "sheet of a data file did not succeed"
fi
if [ -s "$work/plain.pdf" ]; then
  [ "$(pages "$work/plain.pdf")" = 1 ] || fail "one copy gives $(pages "$work/plain.pdf") pages"
  size=$(pdfinfo "$work/plain.pdf" | awk '/^Page size:/ { print $3, $5 }')
  python3 -c 'import sys; w, h = map(float, sys.argv[1:]); sys.exit(0 if abs(w - 515.9) < 1 and abs(h - 728.5) < 1 else 1)' $size ||
    fail "page size is $size pt, not portrait B5"

  # The texts stand in their cells, relative to one another (the printable area's corner may
  # lie anywhere): answers 75 mm right of their questions, rows 25.6 mm apart, the wrapped
  # question's second line one line height below its first, at the same x.
  words "$work/plain.pdf" >"$work/plain.words"
  python3 - "$work/plain.words" <<'PY' || fail "texts do not stand in their cells"
import sys
pos = {}
for line in open(sys.argv[1], encoding="utf-8"):
    word, x, y = line.split()
    pos[word] = (float(x), float(y))
bad = []
def near(a, b, what):
    if abs(a - b) > 0.3:
        bad.append("%s: %.2f, expected %.2f" % (what, a, b))
for k in range(1, 11):
    q, a = "問%d" % k, "答%d" % k
    if a not in pos or (k not in (2, 3) and q not in pos):
        bad.append("missing text of card %d" % k)
        continue
    if k not in (2, 3):
        near(pos[a][0] - pos[q][0], 75.0, "answer %d x - question x" % k)
        near(pos[a][1], pos[q][1], "answer %d y" % k)
    near(pos[a][1] - pos["答1"][1], 25.6 * (k - 1), "row %d y" % k)
    near(pos[a][0], pos["答1"][0], "answer %d x" % k)
first, second = "あ" * 18, "い" * 7
if first not in pos or second not in pos:
    bad.append("question 2 is not wrapped after 18 characters")
else:
    near(pos[first][0], pos["問1"][0], "question 2 line 1 x")
    near(pos[second][0], pos["問1"][0], "question 2 line 2 x")
    near(pos[first][1], pos["答2"][1], "question 2 line 1 y")
    near(pos[second][1] - pos[first][1], 3.704, "question 2 line height")
# Lines of one text lie the font's ascent + descent apart, 1 em (3.704 mm) for the 10.5 pt face.
lines = ["第%d行" % n for n in range(1, 7)]
if any(line not in pos for line in lines):
    bad.append("question 3 is not six lines")
else:
    near(pos[lines[0]][1], pos["答3"][1], "question 3 line 1 y")
    for n in range(1, 6):
        near(pos[lines[n]][1] - pos[lines[n - 1]][1], 3.704, "question 3 line %d - line %d" % (n + 1, n))
        near(pos[lines[n]][0], pos["問1"][0], "question 3 line %d x" % (n + 1))
for b in bad:
    print(b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
else
  fail "no PDF written"
fi

# --copies N: N identical pages.
if "$tool" sheet "$work/cards.dat" -o "$work/three.pdf" --copies 3; then
  [ "$(pages "$work/three.pdf")" = 3 ] || fail "three copies give $(pages "$work/three.pdf") pages"
  for page in 2 3; do
    if [ "$(pdftotext -f $page -l $page -bbox "$work/three.pdf" -)" != "$(pdftotext -f 1 -l 1 -bbox "$work/three.pdf" -)" ]; then
      fail "copy $page differs from copy 1"
    fi
  done
else
  fail "sheet with --copies 3 did not succeed"
fi

# The position adjustment moves every text: 5 mm right, 3 mm up.
if "$tool" sheet "$work/cards.dat" -o "$work/moved.pdf" --horizontal 5 --vertical -3 && [ -s "$work/plain.words" ]; then
  words "$work/moved.pdf" >"$work/moved.words"
  python3 - "$work/plain.words" "$work/moved.words" <<'PY' || fail "--horizontal 5 --vertical -3 does not move the texts by (5, -3) mm"
import sys
def read(path):
    return [(w, float(x), float(y)) for w, x, y in (l.split() for l in open(path, encoding="utf-8"))]
plain, moved = read(sys.argv[1]), read(sys.argv[2])
ok = len(plain) == len(moved) == 26 and all(
    a[0] == b[0] and abs(b[1] - a[1] - 5) <= 0.3 and abs(b[2] - a[2] + 3) <= 0.3 for a, b in zip(plain, moved))
sys.exit(0 if ok else 1)
PY
else
  fail "sheet with --horizontal 5 --vertical -3 did not succeed"
fi

# The twins print the same texts at the same places.
text_of() { # pdf, page
  pdftotext -f "$2" -l "$2" -bbox "$1" - | grep '<word'
}
"$tool" sheet "$work/twin-cp932-crlf.dat" -o "$work/twin.pdf" || fail "sheet of the code page 932 twin did not succeed"
text_of "$work/twin.pdf" 1 >"$work/twin.words" || true
grep -q '>漢1<' "$work/twin.words" && grep -q '>かな10<' "$work/twin.words" && grep -q '>ｶﾀｶﾅ<' "$work/twin.words" ||
  fail "the code page 932 twin does not print its cards"$'\n'"$(cat "$work/twin.words")"
for name in utf8-lf utf8bom-crlf utf8-cr; do
  if "$tool" sheet "$work/twin-$name.dat" -o "$work/twin-$name.pdf"; then
    [ "$(text_of "$work/twin-$name.pdf" 1)" = "$(cat "$work/twin.words")" ] ||
      fail "twin-$name prints other texts than the code page 932 twin"
  else
    fail "sheet of twin-$name did not succeed"
  fi
done

# Several data files: one sheet each, in the order given, each sheet --copies times.
if "$tool" sheet "$work/cards.dat" "$work/twin-utf8-lf.dat" "$work/cards.dat" -o "$work/several.pdf"; then
  [ "$(pages "$work/several.pdf")" = 3 ] || fail "three files give $(pages "$work/several.pdf") pages"
  for expected in "1 plain.pdf" "2 twin.pdf" "3 plain.pdf"; do
    set -- $expected
    [ "$(text_of "$work/several.pdf" "$1")" = "$(text_of "$work/$2" 1)" ] || fail "page $1 of three files is not the sheet of $2"
  done
else
  fail "sheet of three files did not succeed"
fi
if "$tool" sheet "$work/cards.dat" "$work/twin-utf8-cr.dat" --copies 2 -o "$work/several.pdf"; then
  [ "$(pages "$work/several.pdf")" = 4 ] || fail "two files, two copies give $(pages "$work/several.pdf") pages"
  for expected in "1 plain.pdf" "2 plain.pdf" "3 twin.pdf" "4 twin.pdf"; do
    set -- $expected
    [ "$(text_of "$work/several.pdf" "$1")" = "$(text_of "$work/$2" 1)" ] ||
      fail "page $1 of two files, two copies is not the sheet of $2"
  done
else
  fail "sheet of two files with two copies did not succeed"
fi

# A PDF that cannot be written whole: exit status 1, a message, and the file at the output's name
# as it was (above all a data file). The sheets do not fit under a 4 KB file-size limit, one sheet
# (about 16 KB) nor two; the tool must come through that limit without the shell ignoring the
# signal for it.
mkdir "$work/out"
cp "$work/plain.pdf" "$work/out/old.pdf"
ln "$work/cards.dat" "$work/out/hard-link.dat"
ln -s "$work/cards.dat" "$work/out/soft-link.pdf"
mkfifo "$work/out/pipe.pdf"
mkdir "$work/out/folder.pdf"
# A tool that would write into the named pipe would wait for a reader for ever: a minute at most.
plain() { timeout 60 "$tool" sheet "$@"; }
limited() { prlimit --fsize=4096 bash -c 'trap "" XFSZ; exec "$0" sheet "$@"' "$tool" "$@"; }
limited_unguarded() { prlimit --fsize=4096 "$tool" sheet "$@"; }
digest() { if [ -f "$1" ]; then sha256sum <"$1"; else echo none; fi; }
while IFS='|' read -r what output runner files; do
  before=$(digest "$output")
  data_before=$(digest "$work/cards.dat")
  status=0
  # shellcheck disable=SC2086 # one word a file
  "$runner" $files -o "$output" 2>"$work/refusal.txt" </dev/null || status=$?
  [ "$status" = 1 ] || fail "$what: exit status $status, expected 1"
  grep -qF "PDF を書き出せません: $output（" "$work/refusal.txt" || fail "$what: no message"$'\n'"$(cat "$work/refusal.txt")"
  [ "$before" = "$(digest "$output")" ] || fail "$what: the file at the output's name changed"
  [ "$data_before" = "$(digest "$work/cards.dat")" ] || fail "$what: the data file changed"
done <<EOF
a full device|/dev/full|plain|$work/cards.dat
a named pipe|$work/out/pipe.pdf|plain|$work/cards.dat
a folder|$work/out/folder.pdf|plain|$work/cards.dat
a folder that does not exist|$work/no-such-folder/out.pdf|plain|$work/cards.dat
the data file|$work/cards.dat|plain|$work/cards.dat
the second of two data files|$work/twin-utf8-lf.dat|plain|$work/cards.dat $work/twin-utf8-lf.dat
a hard link to a data file|$work/out/hard-link.dat|plain|$work/twin-utf8-lf.dat $work/cards.dat
a symbolic link to a data file|$work/out/soft-link.pdf|plain|$work/cards.dat
the data file by another path|$work/out/../cards.dat|plain|$work/cards.dat
an existing PDF, one sheet over the file-size limit|$work/out/old.pdf|limited|$work/cards.dat
a new PDF, one sheet over the file-size limit|$work/out/new.pdf|limited|$work/cards.dat
an existing PDF, two sheets over the file-size limit|$work/out/old.pdf|limited|$work/cards.dat $work/twin-utf8-lf.dat
a new PDF, the file-size limit reached, its signal not ignored|$work/out/new.pdf|limited_unguarded|$work/cards.dat $work/twin-utf8-lf.dat
EOF
leftovers=$(cd "$work/out" && ls -A | grep -vxE 'old.pdf|hard-link.dat|soft-link.pdf|pipe.pdf|folder.pdf' || true)
[ -z "$leftovers" ] || fail "failed writes left files behind: $leftovers"
# Written where it can be, the new sheet replaces the old PDF.
"$tool" sheet "$work/twin-utf8-lf.dat" -o "$work/out/old.pdf" || fail "sheet over an existing PDF did not succeed"
[ "$(text_of "$work/out/old.pdf" 1)" = "$(cat "$work/twin.words")" ] || fail "the existing PDF was not replaced by the new sheet"

# Wrong input: exit status 2 and no file.
expect_refusal() {
  local name=$1
  shift
  local status=0
  "$tool" sheet "$@" 2>"$work/refusal.txt" || status=$?
  [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
  [ -s "$work/refusal.txt" ] || fail "$name: no message"
  [ ! -e "$work/refused.pdf" ] || fail "$name: a PDF was written"
  rm -f "$work/refused.pdf"
}
expect_refusal "horizontal beyond 10" "$work/cards.dat" -o "$work/refused.pdf" --horizontal 11
expect_refusal "vertical beyond -10" "$work/cards.dat" -o "$work/refused.pdf" --vertical -11
expect_refusal "horizontal not a number" "$work/cards.dat" -o "$work/refused.pdf" --horizontal abc
expect_refusal "no copies" "$work/cards.dat" -o "$work/refused.pdf" --copies 0
expect_refusal "missing data file" "$work/no-such.dat" -o "$work/refused.pdf"
expect_refusal "folder as data file" "$work" -o "$work/refused.pdf"
expect_refusal "no output" "$work/cards.dat"
expect_refusal "no data file" -o "$work/refused.pdf"
expect_refusal "a missing file among several" "$work/cards.dat" "$work/no-such.dat" -o "$work/refused.pdf"

# Every sample data file gives one page.
shopt -s nullglob nocaseglob
for sample in "$source"/samples/*.dat "$source"/samples/*.txt; do
  out="$work/sample.pdf"
  rm -f "$out"
  if "$tool" sheet "$sample" -o "$out"; then
    [ "$(pages "$out")" = 1 ] || fail "$(basename "$sample"): $(pages "$out") pages"
  else
    fail "$(basename "$sample"): sheet did not succeed"
  fi
done

if [ "$failed" -gt 0 ]; then
  echo "$failed check(s) failed" >&2
  exit 1
fi
echo "sheet PDF checks passed"
