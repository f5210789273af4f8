#!/usr/bin/env bash
# zelkora-cards import and export: awkward word lists become whole 23-line pages that read back as
# the expected fields, export gives the pairs back, and no file is overwritten without --force or
# left half written when a write fails.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"
chmod 755 "$work" # the unprivileged run below reads the lists
# The system's Python when there is one: a version manager's wrapper costs most of a second a call.
python3() { if [ -x /usr/bin/python3 ]; then /usr/bin/python3 "$@"; else command python3 "$@"; fi; }

expect_errors() { # text, what
  if grep -qF -- "$1" <<<"$errors"; then pass; else fail "$2: messages lack '$1'"$'\n'"$errors"; fi
}
expect_files() { # folder, expected listing (space-separated, sorted), what
  local listing
  listing=$(cd "$1" && ls -A | tr '\n' ' ' | sed 's/ $//')
  if [ "$listing" = "$2" ]; then pass; else fail "$3: folder holds '$listing', expected '$2'"; fi
}

# The lists, and what each must give: the expected pairs, with the documented replacements made
# (「"」 as 「”」, line breaks and tabs as one space, half-width spaces at the ends trimmed).
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
cases = {}

def case(name, data, pairs, encodings, args=(), status=0):
    with open(os.path.join(work, name), "wb") as f:
        f.write(data)
    cases[name] = {"pairs": pairs, "encodings": encodings, "args": list(args), "status": status}

def pairs_of(n):
    return [["word%d" % k, "意味%d" % k] for k in range(1, n + 1)]

def tsv(pairs):
    return "".join("%s\t%s\r\n" % (q, a) for q, a in pairs).encode("utf-8")

case("awkward.csv",
     ('apple,"りんご, 林檎"\r\n'
      '"say ""hi""",挨拶\r\n'
      '"two\r\nlines","tab\there"\r\n'
      ',empty question\r\n'
      '  padded  ,"  spaced  "\r\n'
      '"a,b","c\nd"\r\n').encode("utf-8"),
     [["apple", "りんご, 林檎"], ["say ”hi”", "挨拶"], ["two lines", "tab here"],
      ["", "empty question"], ["padded", "spaced"], ["a,b", "c d"]],
     ["cp932"], status=1)
case("ten.tsv", tsv(pairs_of(10)), pairs_of(10), ["cp932"])
case("eleven.tsv", tsv(pairs_of(11)), pairs_of(11), ["cp932", "cp932"])
case("twenty.tsv", tsv(pairs_of(20)), pairs_of(20), ["cp932", "cp932"])
case("twentyone.tsv", tsv(pairs_of(21)), pairs_of(21), ["cp932", "cp932", "cp932"])
case("accent.csv", "café,コーヒー店\r\ntea,茶\r\n".encode("utf-8"),
     [["café", "コーヒー店"], ["tea", "茶"]], ["utf-8"])
case("bom.csv", b"\xef\xbb\xbf" + "cat,猫\r\ndog,犬\r\n".encode("utf-8"),
     [["cat", "猫"], ["dog", "犬"]], ["cp932"])
# Notepad's "Unicode" and a spreadsheet's "Unicode text" (tab-separated): UTF-16 with its mark.
case("notepad.csv", "cat,猫\r\ndog,犬\r\n".encode("utf-16"),
     [["cat", "猫"], ["dog", "犬"]], ["cp932"])
case("sheet.txt", b"\xfe\xff" + "sun\t太陽\r\nmoon\t月\r\n".encode("utf-16-be"),
     [["sun", "太陽"], ["moon", "月"]], ["cp932"])
case("sjis.csv", '"東京,とうきょう",首都\r\n大阪,"おおさか ""天下の台所"""\r\n'.encode("cp932"),
     [["東京,とうきょう", "首都"], ["大阪", "おおさか ”天下の台所”"]], ["cp932"], status=1)
case("header.csv", "question,answer\nsun,太陽\nmoon,月\n".encode("utf-8"),
     [["sun", "太陽"], ["moon", "月"]], ["cp932"], args=["--header"])
case("export.txt",
     ("#separator:tab\n#html:true\n#columns:Front\tBack\tTags\n#deck:Japanese::N5\n#tags column:3\n"
      "<b>食べる</b>\tto eat<br>to have a meal\tverb n5\n"
      "&lt;kbd&gt;\t&quot;key&quot; &amp; <i>tag</i>&nbsp;\t\n"
      "<div>行く</div><div>いく</div>\tto go\tverb\n").encode("utf-8"),
     [["食べる", "to eat to have a meal"], ["<kbd>", "”key” & tag"], ["行く いく", "to go"]],
     ["cp932"], status=1)

with open(os.path.join(work, "cases.json"), "w") as f:
    json.dump(cases, f, ensure_ascii=False)
with open(os.path.join(work, "cases.txt"), "w") as f:
    for name, c in cases.items():
        f.write("%s %d %d %s\n" % (name, c["status"], len(c["encodings"]), " ".join(c["args"])))
PY

# The dump of one data file, checked against the expected 23 fields of its page n.
check_page() { # data file, list name, page number n (from 1), stem
  python3 - "$work/cases.json" "$@" "$(cd "$work" && "$tool" dump --json "$1")" <<'PY'
import json, sys
cases_path, path, name, n, stem, dump = sys.argv[1:]
case = json.load(open(cases_path))[name]
n = int(n)
pairs = case["pairs"][(n - 1) * 10:n * 10]
pairs += [["", ""]] * (10 - len(pairs))
expected = [stem, "その%d" % n, "次の語の意味を答えましょう。"] + [q for q, a in pairs] + [a for q, a in pairs]
d = json.loads(dump)
assert d["pageCount"] == 1, "page count %d" % d["pageCount"]
assert d["pages"][0] == expected, "\n%s\n%s" % (d["pages"][0], expected)
data = open(path, "rb").read()
assert data.count(b"\r\n") == 23 and data.endswith(b"\r\n"), "not 23 CR LF lines"
assert b"\n" not in data.replace(b"\r\n", b"") and b"\r" not in data.replace(b"\r\n", b""), "lone line end"
encoding = case["encodings"][n - 1]
if encoding == "cp932":
    data.decode("cp932")
    try:
        data.decode("utf-8")
        assert all(b < 0x80 for b in data), "code page 932 file that also reads as UTF-8"
    except UnicodeDecodeError:
        pass
else:
    assert not data.startswith(b"\xef\xbb\xbf"), "byte-order mark written"
    data.decode("utf-8")
PY
}

# The pairs an export gives back, checked against a list's expected pairs.
check_export() { # exported file, format, list names...
  python3 - "$work/cases.json" "$@" <<'PY'
import csv, io, json, sys
cases_path, path, fmt, *names = sys.argv[1:]
cases = json.load(open(cases_path))
raw = open(path, "rb").read()
assert b"\r" not in raw or fmt == "csv", "CR in a TSV export"
text = raw.decode("utf-8")
assert text.endswith("\n")
if fmt == "tsv":
    head = text.split("\n")[:3]
    assert head == ["#separator:tab", "#html:false", "#tags column:3"], head
    text = "\n".join(text.split("\n")[3:])
rows = list(csv.reader(io.StringIO(text, newline=""), delimiter="\t" if fmt == "tsv" else ","))
expected = []
for name in names:
    stem = name.rsplit(".", 1)[0]
    for i, (q, a) in enumerate(cases[name]["pairs"]):
        expected.append([q, a, "%s その%d" % (stem, i // 10 + 1)])
assert rows == expected, "\n%s\n%s" % (rows, expected)
PY
}

while read -r list expected_status count args; do
  stem=${list%.*}
  out="$work/out-$stem"
  # shellcheck disable=SC2086
  run import "$work/$list" -o "$out" $args
  expect_status "$expected_status" "import $list"
  files=()
  for n in $(seq 1 "$count"); do
    files+=("$out/$stem-$(printf %02d "$n").dat")
    if check_page "${files[-1]}" "$list" "$n" "$stem"; then pass; else fail "import $list: page $n"; fi
  done
  names="${files[*]##*/}"
  expect_files "$out" "$names" "import $list: files"
  run export "${files[@]}" -o "$work/$stem-back.tsv"
  expect_status 0 "export $list"
  if check_export "$work/$stem-back.tsv" tsv "$list"; then pass; else fail "export $list as TSV"; fi
  run export "${files[@]}" -o "$work/$stem-back.txt" --format csv
  expect_status 0 "export $list as CSV"
  if check_export "$work/$stem-back.txt" csv "$list"; then pass; else fail "export $list as CSV"; fi
done <"$work/cases.txt"

# The warnings name the row.
run import "$work/awkward.csv" -o "$work/again" --name again
expect_errors '2行目: 問題の「"」はデータファイルに書けないので「”」に置き換えました。' "awkward.csv warnings"
expect_errors "3行目: 問題の中の改行やタブを空白に置き換えました。" "awkward.csv warnings"
expect_errors "3行目: 答えの中の改行やタブを空白に置き換えました。" "awkward.csv warnings"
expect_errors "7行目: 答えの中の改行やタブを空白に置き換えました。" "awkward.csv warnings"
run import "$work/export.txt" -o "$work/again" --name html
expect_errors '7行目: 答えの「"」は' "export.txt warnings"

# Extra columns, a row without an answer, texts past a card's input limit (72, 144 on card 10).
python3 - "$work" <<'PY'
import os, sys
rows = ["q%d,a%d" % (k, k) for k in range(1, 11)]
rows[0] = "q1,a1,note"
rows[1] = "q2"
rows[2] = "q3," + "あ" * 73
rows[8] = "q9," + "x" * 72
rows[9] = "q10," + "y" * 144
rows.append("z" * 73 + ",a11")
open(os.path.join(sys.argv[1], "warnings.csv"), "w", encoding="utf-8").write("\n".join(rows) + "\n")
PY
run import "$work/warnings.csv" -o "$work/warned"
expect_status 1 "warnings.csv"
expect_errors "1行目: 問題と答えのほかの列は使いません" "warnings.csv"
expect_errors "2行目: 答えの列がありません。答えは空になります (この行を含めて 1 行)。" "warnings.csv"
expect_errors "3行目: 答えが 73 文字あり、カード3 の入力の上限 (72 文字) を超えています。" "warnings.csv"
expect_errors "11行目: 問題が 73 文字あり、カード1 の入力の上限 (72 文字)" "warnings.csv"
if [ "$(grep -c "上限" <<<"$errors")" -eq 2 ]; then pass; else fail "warnings.csv: texts at the limit warned"$'\n'"$errors"; fi
if python3 -c 'import json,sys; p=json.loads(sys.argv[1])["pages"][0]; assert p[5]=="q3" and p[15]=="あ"*73 and p[14]==""' \
  "$("$tool" dump --json "$work/warned/warnings-01.dat")"; then pass; else fail "warnings.csv: long text kept"; fi

# Export then import closes the loop: the exported list imports to the same pages.
run import "$work/twentyone-back.tsv" -o "$work/loop" --name twentyone
expect_status 0 "import of an export"
for n in 1 2 3; do
  if check_page "$work/loop/twentyone-0$n.dat" twentyone.tsv "$n" twentyone; then pass; else fail "loop page $n"; fi
done

# Title, prompt and the output encoding as asked.
run import "$work/ten.tsv" -o "$work/opts" --title "単語, 基本" --prompt "意味は?" --name basic --encoding utf-8
expect_status 0 "import with options"
if python3 - "$(cd "$work" && "$tool" dump --json opts/basic-01.dat)" "$work/opts/basic-01.dat" <<'PY'; then pass; else fail "import with options: fields"; fi
import json, sys
page = json.loads(sys.argv[1])["pages"][0]
assert page[:3] == ["単語, 基本", "その1", "意味は?"], page[:3]
data = open(sys.argv[2], "rb").read()
assert data.startswith('"単語, 基本"\r\n'.encode("utf-8")), data[:30]
PY
run import "$work/accent.csv" -o "$work/opts" --encoding cp932
expect_status 2 "café forced into code page 932"
expect_errors "1行目の文字「é」(U+00E9)はコードページ932では書けません" "café forced into code page 932"
expect_files "$work/opts" "basic-01.dat" "café forced into code page 932: nothing written"

# Characters that code page 932 writes as a look-alike: each row says which became what, the
# file holds the look-alike's bytes, and --encoding utf-8 keeps the characters.
python3 - "$work" <<'PY'
import json, os, sys
# character, its look-alike
table = [("¥", "\\"), ("〜", "～"), ("‖", "∥"), ("−", "－"), ("¢", "￠"), ("£", "￡"), ("¬", "￢"),
         ("—", "―"), ("‾", "~"), ("\u00a0", " "), ("·", "・")]
rows = [("q%s500" % c, "x%sy" % c) for c, _ in table]
rows.append(("¥〜¥", "plain 〜"))  # two characters, one of them twice: each named once
rows.append(("円", "yen"))          # nothing to replace: no warning
open(os.path.join(sys.argv[1], "lookalike.tsv"), "w", encoding="utf-8").write(
    "".join("%s\t%s\n" % row for row in rows))
json.dump({"table": table, "rows": rows}, open(os.path.join(sys.argv[1], "lookalike.json"), "w"))
PY
check_lookalikes() { # folder, encoding
  python3 - "$work/lookalike.json" "$1" "$2" "$errors" <<'PY'
import json, sys
cases_file, folder, encoding, errors = sys.argv[1:]
cases = json.load(open(cases_file))
look = dict(cases["table"])
def name(c):
    return "「%s」(U+%04X)" % (c, ord(c))
warnings = [line for line in errors.splitlines() if line.startswith("警告")]
faults = []
pages = [open("%s/lookalike-%02d.dat" % (folder, n), "rb").read().split(b"\r\n") for n in (1, 2)]
for k, (q, a) in enumerate(cases["rows"]):
    line = pages[k // 10][3 + k % 10], pages[k // 10][13 + k % 10]
    mine = [w for w in warnings if w.startswith("警告: %d行目: " % (k + 1))]
    if encoding == "utf-8":
        expected = (q.encode("utf-8"), a.encode("utf-8"))
        if mine:
            faults.append("row %d warned: %s" % (k + 1, mine))
    else:
        expected = tuple("".join(look.get(c, c) for c in t).encode("cp932") for t in (q, a))
        named = []
        for c in q + a:
            if c in look and c not in named:
                named.append(c)
        text = "、".join("%s を%s に" % (name(c), name(look[c])) for c in named)
        want = ["警告: %d行目: コードページ932にない文字を似た文字で書きました: %s。"
                "元の文字のまま書くには --encoding utf-8 を付けてください。" % (k + 1, text)] if named else []
        if mine != want:
            faults.append("row %d: %s, expected %s" % (k + 1, mine, want))
    if line != expected:
        faults.append("row %d: bytes %r, expected %r" % (k + 1, line, expected))
if encoding == "utf-8" and warnings:
    faults.append("warnings: %s" % warnings)
assert not faults, "\n".join(faults)
PY
}
run import "$work/lookalike.tsv" -o "$work/look"
expect_status 1 "look-alike characters"
check_lookalikes "$work/look" cp932 && pass || fail "look-alike characters"
run import "$work/lookalike.tsv" -o "$work/look-utf8" --encoding utf-8
expect_status 0 "look-alike characters in UTF-8"
check_lookalikes "$work/look-utf8" utf-8 && pass || fail "look-alike characters in UTF-8"
run import "$work/ten.tsv" -o "$work/look-title" --title "¥ and ¥"
expect_status 1 "look-alike in the title"
expect_errors "警告: コードページ932にない文字を似た文字で書きました: 「¥」(U+00A5) を「\\」(U+005C) に。" \
  "look-alike in the title"

# A list of more pairs than one import takes is refused before any file is made; the message
# names the row past the limit (here after a blank row and a row of tags only).
python3 -c 'import sys; open(sys.argv[1], "w").write("\n\t\ttag\n" + "q\ta\n" * 100001)' "$work/many.tsv"
run import "$work/many.tsv" -o "$work/many"
expect_status 2 "list of too many pairs"
expect_errors "1回に取り込めるのは 100000 組 (ファイル 10000 個) までで、100003行目の組がその次です。" \
  "list of too many pairs"
[ ! -e "$work/many" ] && pass || fail "list of too many pairs: folder made"

# Lists with nothing to import, and usage errors.
printf '\r\n ,  \r\n' >"$work/blank.csv"
run import "$work/blank.csv" -o "$work/none"
expect_status 2 "blank list"
expect_errors "取り込める問題と答えがありません" "blank list"
[ ! -e "$work/none" ] && pass || fail "blank list: folder made"
run import "$work/missing.csv" -o "$work/none"
expect_status 2 "missing list"
run import "$work/ten.tsv"
expect_status 2 "import without -o"
run import "$work/ten.tsv" -o ''
expect_status 2 "import with an empty -o"
run import "$work/ten.tsv" -o "$work/none" --encoding latin1
expect_status 2 "unknown encoding"
run import "$work/ten.tsv" -o "$work/none" --name ../escape
expect_status 2 "name with a folder"
run import --help
expect_status 0 "import --help"
run export --help
expect_status 0 "export --help"

# Never over an existing file without --force, and then nothing at all is written.
mkdir "$work/keep"
printf 'old\r\n' >"$work/keep/twentyone-02.dat"
run import "$work/twentyone.tsv" -o "$work/keep"
expect_status 2 "existing file"
expect_errors "twentyone-02.dat」はすでにあります。上書きするときは --force を付けてください。" "existing file"
expect_files "$work/keep" "twentyone-02.dat" "existing file: nothing else written"
[ "$(cat "$work/keep/twentyone-02.dat")" = $'old\r' ] && pass || fail "existing file: changed"
run import "$work/twentyone.tsv" -o "$work/keep" --force
expect_status 0 "existing file with --force"
check_page "$work/keep/twentyone-02.dat" twentyone.tsv 2 twentyone && pass || fail "--force: page 2"
mkdir "$work/keep/twentyone-04.dat"
run export "$work/keep/twentyone-01.dat" -o "$work/keep/twentyone-back.tsv"
expect_status 0 "export to a new file"
run export "$work/keep/twentyone-01.dat" -o "$work/keep/twentyone-back.tsv"
expect_status 2 "export over an existing file"
expect_errors "上書きするときは --force" "export over an existing file"
run export "$work/keep/twentyone-01.dat" -o "$work/keep/twentyone-back.tsv" --force
expect_status 0 "export over an existing file with --force"
run export "$work/keep/twentyone-01.dat" -o "$work/keep/twentyone-04.dat" --force
expect_status 2 "export onto a folder"

# Export of files that cannot all be read: the rest is written, with a warning.
run export "$work/keep/twentyone-03.dat" "$work/missing.dat" -o "$work/part.tsv"
expect_status 1 "export with a missing file"
expect_errors "missing.dat: 読み込めません" "export with a missing file"
[ "$(cat "$work/part.tsv")" = $'#separator:tab\n#html:false\n#tags column:3\nword21\t意味21\ttwentyone その3' ] &&
  pass || fail "export with a missing file: the rows of the file that was read"
run export "$work/missing.dat" -o "$work/none.tsv"
expect_status 2 "export of nothing"
[ ! -e "$work/none.tsv" ] && pass || fail "export of nothing: file written"

# A write that fails half-way through the set: page 1 is small, page 2 is over the file-size
# limit. Nothing of the set stays, no temporary file is left, and an old page 2 keeps its bytes.
python3 - "$work" <<'PY'
import os, sys
rows = ["w%d,m%d" % (k, k) for k in range(1, 11)] + ["long%d,%s" % (k, "x" * 70) for k in range(11, 21)]
open(os.path.join(sys.argv[1], "big.csv"), "w").write("\r\n".join(rows) + "\r\n")
PY
limited() { # runs the tool with files limited to 400 bytes; a write past it fails instead of killing
  output=$(prlimit --fsize=400 bash -c 'trap "" XFSZ; exec "$@"' _ "$tool" "$@" 2>"$work/stderr")
  status=$?
  errors=$(cat "$work/stderr")
}
mkdir "$work/full"
limited import "$work/big.csv" -o "$work/full"
expect_status 2 "write failure"
expect_errors "big-02.dat」を書き込めません" "write failure"
expect_errors "big-01.dat」は削除しました" "write failure"
expect_files "$work/full" "" "write failure: nothing left behind"
printf 'old page 2\r\n' >"$work/full/big-02.dat"
printf 'old page 1\r\n' >"$work/full/big-01.dat"
limited import "$work/big.csv" -o "$work/full" --force
expect_status 2 "write failure with --force"
expect_errors "--force で置き換えた「$work/full/big-01.dat」は新しい内容のままです" "write failure with --force"
expect_files "$work/full" "big-01.dat big-02.dat" "write failure with --force: no temporary file"
[ "$(cat "$work/full/big-02.dat")" = $'old page 2\r' ] && pass || fail "write failure with --force: page 2 changed"
python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); assert d.count(b"\r\n")==23 and b"w10\r\n" in d' \
  "$work/full/big-01.dat" && pass || fail "write failure with --force: page 1 whole"

# A folder that cannot be written, as an unprivileged user (root writes anywhere).
mkdir "$work/readonly"
chmod 555 "$work/readonly"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
output=$("${as_user[@]}" "$tool" import "$work/ten.tsv" -o "$work/readonly" 2>"$work/stderr")
status=$?
errors=$(cat "$work/stderr")
expect_status 2 "read-only folder"
expect_errors "ten-01.dat」を書き込めません" "read-only folder"
expect_files "$work/readonly" "" "read-only folder: nothing written"

finish
