#!/usr/bin/env bash
# zelkora-cards check and dump: the samples read as whole pages, bad files get their warning and
# exit status, dump --json gives the page table a load would hold, files that are no data files
# are refused at once, and the same cards in either encoding with any line ends read the same.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
source=$2
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"
samples="$source/samples"

expect_output() { # text, what
  if grep -qF -- "$1" <<<"$output"; then pass; else fail "$2: output lacks '$1'"$'\n'"$output"; fi
}
expect_no_output() { # text, what
  if grep -qF -- "$1" <<<"$output"; then fail "$2: output has '$1'"$'\n'"$output"; else pass; fi
}

# Bad data files in code page 932 with CR LF, each one page of 問k / 答k but for its fault.
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
page = ["題名", "副題", "設問"] + ["問%d" % k for k in range(1, 11)] + ["答%d" % k for k in range(1, 11)]

def write(name, lines, encoding="cp932", end="\r\n"):
    with open(os.path.join(work, name), "wb") as f:
        f.write("".join(line + end for line in lines).encode(encoding))

comma = list(page)
comma[4] = "宮城県,みやぎけん"  # question 2, line 5
write("comma.dat", comma)
write("good.dat", page)
write("trailing-empty.dat", page + [""])
write("short.dat", page[:20])
write("too-many.dat", page * 101)
write("utf8.dat", ["タイトル"] + page[1:], encoding="utf-8")
write("lf.dat", page, end="\n")
write("lfcr.dat", page, end="\n\r")
# CR LF lines but for three LF lines, and three lines that the file's encoding cannot read.
mixed = "".join(line + ("\n" if k in (5, 6, 7) else "\r\n") for k, line in enumerate(page, 1)).encode("cp932")
write_bytes = lambda name, data: open(os.path.join(work, name), "wb").write(data)
write_bytes("mixed.dat", mixed)
bad = [line.encode("cp932") + b"\r\n" for line in page]
bad[4] = b"\x81\x20" + bad[4]  # a lead byte with no trail byte
write_bytes("bad-cp932.dat", b"".join(bad))
bad = [line.encode("utf-8") + b"\r\n" for line in page]
bad[4] = b"\xff" + bad[4]
write_bytes("bad-utf8-bom.dat", b"\xef\xbb\xbf" + b"".join(bad))

# Twins: the same cards, with a quoted comma and a half-width katakana answer, as code page 932
# with CR LF, as UTF-8 with LF, with a byte-order mark and CR LF, with lone CRs and with LF CR, and
# as UTF-16 with its byte-order mark (Notepad's "Unicode"), little- and big-endian.
twin = ["漢字の読み", "その1", "読みを答えましょう。"] + ["問題%d ～ ①" % k for k in range(1, 11)]
twin += ['"はい、そうです"'] + ["ｶﾀｶﾅ 答え%d" % k for k in range(2, 11)]
write("twin-cp932-crlf.dat", twin)
write("twin-utf8-lf.dat", twin, encoding="utf-8", end="\n")
write("twin-utf8bom-crlf.dat", twin, encoding="utf-8-sig")
write("twin-utf8-cr.dat", twin, encoding="utf-8", end="\r")
write("twin-utf8-lfcr.dat", twin, encoding="utf-8", end="\n\r")
write("twin-utf16le-crlf.dat", twin, encoding="utf-16")  # Python writes little-endian with FF FE
write_bytes("twin-utf16be-lf.dat", b"\xfe\xff" + "".join(line + "\n" for line in twin).encode("utf-16-be"))
write_bytes("twin-utf16le-cr.dat", b"\xff\xfe" + "".join(line + "\r" for line in twin).encode("utf-16-le"))
unclosed = list(page)
unclosed[3] = '"問1,その一'
write("unclosed.dat", unclosed)
spanning = list(page)
spanning[3] = '"問1'
spanning[4] = 'の続き"'
write("spanning.dat", spanning)
open(os.path.join(work, "empty.dat"), "wb").close()
PY
mkdir "$work/folder.dat"

# Every sample reads as whole pages without a warning.
for sample in "$samples"/*.dat "$samples"/*.txt; do
  name=$(basename "$sample")
  run check "$sample"
  expect_status 0 "check $name"
  expect_output "問題はありません" "check $name"
  expect_no_output "警告" "check $name"
done
run check "$samples/jlpt-n5-vocabulary.dat"
expect_output "2 ページ (46 行)" "check jlpt-n5-vocabulary.dat"
run check "$samples/quoted-comma.dat"
expect_output "4行目 (1ページ目の問題1): 引用符で囲まれたフィールドです。「Yes, please.」" "check quoted-comma.dat"

run check "$work/good.dat"
expect_status 0 "check good.dat"

# A comma splits line 5 and shifts every later card by one; answer 10 begins page 2.
run check "$work/comma.dat"
expect_status 1 "check comma.dat"
expect_output "5行目 (1ページ目の問題2): カンマで 2 つのフィールドに分かれます。" "check comma.dat"
expect_output "これより後のカードは 1 つずつずれます" "check comma.dat"
expect_output "2 ページ (23 行)" "check comma.dat"

run check "$work/trailing-empty.dat"
expect_status 1 "check trailing-empty.dat"
expect_output "ファイル末尾の空行 (または空白) が 2 ページ目を始めます" "check trailing-empty.dat"

run check "$work/short.dat"
expect_status 1 "check short.dat"
expect_output "1 ページ目が途中で終わっています (20 フィールドまで)。答え8から後は" "check short.dat"

run check "$work/too-many.dat"
expect_status 1 "check too-many.dat"
expect_output "101 ページ" "check too-many.dat"
expect_output "100 ページを超えています。2301 行目から後 (23 行)" "check too-many.dat"

# Each file's encoding and line ends; bytes that its own encoding cannot read are named by line.
run check "$work/good.dat"
expect_output "文字コード: cp932 (Shift_JIS)、改行: CR LF" "check good.dat"
run check "$work/utf8.dat"
expect_status 0 "check utf8.dat"
expect_output "文字コード: utf-8 (BOM なし)、改行: CR LF" "check utf8.dat"
run check "$work/lf.dat"
expect_status 0 "check lf.dat"
expect_output "1 ページ (23 行)" "check lf.dat"
expect_output "改行: LF" "check lf.dat"
run check "$work/lfcr.dat"
expect_status 0 "check lfcr.dat"
expect_output "1 ページ (23 行)" "check lfcr.dat"
expect_output "改行: LF CR" "check lfcr.dat"
run check "$work/mixed.dat"
expect_status 1 "check mixed.dat"
expect_output "1 ページ (23 行)" "check mixed.dat"
expect_output "改行: CR LF 20 か所、LF 3 か所 (混在)" "check mixed.dat"
expect_output "警告: 改行の種類が混ざっています (CR LF 20 か所、LF 3 か所)" "check mixed.dat"
run check "$work/bad-cp932.dat"
expect_status 1 "check bad-cp932.dat"
expect_output "警告: 5行目: コードページ932 (Shift_JIS) として読めないバイトがあります" "check bad-cp932.dat"
expect_no_output "6行目" "check bad-cp932.dat"
run check "$work/bad-utf8-bom.dat"
expect_status 1 "check bad-utf8-bom.dat"
expect_output "文字コード: utf-8 (BOM 付き)" "check bad-utf8-bom.dat"
expect_output "警告: 5行目: UTF-8 として読めないバイトがあります" "check bad-utf8-bom.dat"
expect_no_output "コードページ932" "check bad-utf8-bom.dat"

# The twins: the same pages, each file with its own encoding and line ends, read without a warning.
run dump --json "$work/twin-cp932-crlf.dat"
twin_pages=$(python3 -c 'import json, sys; print(json.dumps(json.loads(sys.argv[1])["pages"]))' "$output")
while IFS='|' read -r name encoding ends; do
  file="$work/twin-$name.dat"
  run check "$file"
  expect_status 0 "check twin-$name"
  expect_output "1 ページ (23 行)" "check twin-$name"
  expect_output "文字コード: $encoding、改行: $ends" "check twin-$name"
  expect_output "14行目 (1ページ目の答え1): 引用符で囲まれたフィールドです。「はい、そうです」" "check twin-$name"
  run dump --json "$file"
  expect_status 0 "dump twin-$name"
  if python3 -c '
import json, sys
d = json.loads(sys.argv[1])
assert d["encoding"] == sys.argv[2], d["encoding"]
assert d["pageCount"] == 1, d["pageCount"]
assert d["pages"] == json.loads(sys.argv[3]), d["pages"]
assert d["pages"][0][3] == "問題1 ～ ①" and d["pages"][0][13] == "はい、そうです", d["pages"][0]
assert d["pages"][0][0] == "漢字の読み", "the byte-order mark is not part of the title"
' "$output" "${encoding%% *}" "$twin_pages"; then pass; else fail "dump twin-$name: fields or encoding"$'\n'"$output"; fi
done <<'EOF'
cp932-crlf|cp932 (Shift_JIS)|CR LF
utf8-lf|utf-8 (BOM なし)|LF
utf8bom-crlf|utf-8 (BOM 付き)|CR LF
utf8-cr|utf-8 (BOM なし)|CR
utf8-lfcr|utf-8 (BOM なし)|LF CR
utf16le-crlf|utf-16le (BOM 付き)|CR LF
utf16be-lf|utf-16be (BOM 付き)|LF
utf16le-cr|utf-16le (BOM 付き)|CR
EOF

run check "$work/unclosed.dat"
expect_status 1 "check unclosed.dat"
expect_output "4行目 (1ページ目の問題1): 引用符が閉じられていません" "check unclosed.dat"

run check "$work/spanning.dat"
expect_status 1 "check spanning.dat"
expect_output "4行目 (1ページ目の問題1): 引用符が次の行以降で閉じられています" "check spanning.dat"

run check "$work/empty.dat"
expect_status 1 "check empty.dat"
expect_output "0 ページ (0 行)" "check empty.dat"

# Files that cannot be read: exit 2, the other files are still checked.
run check "$work/missing.dat"
expect_status 2 "check missing.dat"
run check "$work/folder.dat"
expect_status 2 "check folder.dat"
run check "$work/good.dat" "$work/missing.dat" "$work/comma.dat"
expect_status 2 "check good, missing, comma"
expect_output "good.dat: 1 ページ" "check good, missing, comma"
expect_output "comma.dat: 2 ページ" "check good, missing, comma"
run check "$work/good.dat" "$work/comma.dat"
expect_status 1 "check good, comma"
if [ "$(id -u)" -ne 0 ]; then
  cp "$work/good.dat" "$work/locked.dat"
  chmod 000 "$work/locked.dat"
  run check "$work/locked.dat"
  expect_status 2 "check locked.dat"
fi

# What is not a regular file of at most 64 MB is refused at once, by every command, with a
# message and exit status 2: nothing is read from a device, a pipe without a writer never blocks.
mkfifo "$work/fifo.dat"
ln -s /dev/zero "$work/zero-link.dat"
truncate -s $((64 * 1024 * 1024 + 1)) "$work/huge.dat"
while IFS='|' read -r name path reason feed; do
  for command in check "dump --json" "sheet -o $work/hostile.pdf"; do
    what="${command%% *} $name"
    rm -f "$work/hostile.pdf"
    # shellcheck disable=SC2086 # the command's words are meant to split
    if [ "$feed" = yes ]; then
      yes | timeout 20 "$tool" $command "$path" >/dev/null 2>"$work/stderr"
      status=${PIPESTATUS[1]}
    else
      timeout 20 "$tool" $command "$path" >/dev/null 2>"$work/stderr" </dev/null
      status=$?
    fi
    expect_status 2 "$what"
    if grep -q "読み込めません" "$work/stderr" && grep -qF "$reason" "$work/stderr"; then pass; else
      fail "$what: no message saying '$reason'"$'\n'"$(cat "$work/stderr")"
    fi
    [ ! -e "$work/hostile.pdf" ] || fail "$what: a PDF was written"
  done
done <<EOF
/dev/zero|/dev/zero|通常のファイルではありません|
a named pipe without a writer|$work/fifo.dat|通常のファイルではありません|
a link to a device|$work/zero-link.dat|通常のファイルではありません|
/dev/stdin fed without end|/dev/stdin|通常のファイルではありません|yes
a file over 64 MB|$work/huge.dat|大きすぎます（64 MB まで）|
EOF
# At the limit a file is still read.
truncate -s $((64 * 1024 * 1024)) "$work/limit.dat"
run check "$work/limit.dat"
expect_output "limit.dat: 1 ページ (1 行)" "check a file of exactly 64 MB"
rm -f "$work/huge.dat" "$work/limit.dat"

# Usage.
run check --help
expect_status 0 "check --help"
expect_output "使い方: zelkora-cards check" "check --help"
run check --version
expect_status 0 "check --version"
expect_output "zelkora-cards " "check --version"
run check
expect_status 2 "check without a file"
run check --no-such-option "$work/good.dat"
expect_status 2 "check with an unknown option"

# dump --json: the page table of a load into a fresh table.
run dump --json "$samples/jlpt-n5-vocabulary.dat"
expect_status 0 "dump jlpt-n5-vocabulary.dat"
if python3 -c '
import json, sys
d = json.loads(sys.argv[1])
assert d["pageCount"] == 2, d["pageCount"]
assert len(d["pages"]) == 2 and all(len(p) == 23 for p in d["pages"])
assert d["pages"][0][0] == "JLPT N5 語彙", d["pages"][0][0]
assert d["pages"][0][3] == "学校", d["pages"][0][3]
assert d["pages"][1][22] == "かえる　to go home", d["pages"][1][22]
' "$output"; then pass; else fail "dump jlpt-n5-vocabulary.dat: JSON content"; fi

run dump --json "$work/comma.dat"
if python3 -c '
import json, sys
d = json.loads(sys.argv[1])
assert d["pageCount"] == 2
p1, p2 = d["pages"]
assert p1[4:6] == ["宮城県", "みやぎけん"], p1[4:6]
assert p2[0] == "答10" and p2[1] == "", p2[:2]
' "$output"; then pass; else fail "dump comma.dat: JSON content"; fi

run dump --json "$work/too-many.dat"
if python3 -c '
import json, sys
d = json.loads(sys.argv[1])
assert d["pageCount"] == 101 and len(d["pages"]) == 100
' "$output"; then pass; else fail "dump too-many.dat: 101 pages begun, 100 stored"; fi

run dump --json "$work/missing.dat"
expect_status 2 "dump missing.dat"
run dump --json "$work/folder.dat"
expect_status 2 "dump folder.dat"
run dump "$samples/kanji-readings.dat"
expect_status 2 "dump without --json"
run dump --help
expect_status 0 "dump --help"

# A name as a Japanese Windows archive unpacks it, 第1課.dat in code page 932 bytes: every command
# opens the file by the bytes the shell gave and names it as code page 932 reads it.
cp932_name="$work/"$'\x91\xe6''1'$'\x89\xdb''.dat'
cp "$work/good.dat" "$cp932_name"
run check "$cp932_name"
expect_status 0 "check of a code page 932 name"
expect_output "1 ページ (23 行)" "check of a code page 932 name"
run dump --json "$cp932_name"
expect_status 0 "dump of a code page 932 name"
expect_output '"問1"' "dump of a code page 932 name"
run export "$cp932_name" -o "$work/cp932-name.tsv"
expect_status 0 "export of a code page 932 name"
output=$(cat "$work/cp932-name.tsv" 2>/dev/null)
expect_output $'問1\t答1' "export of a code page 932 name"
run sheet "$cp932_name" -o "$work/cp932-name.pdf"
expect_status 0 "sheet of a code page 932 name"
if [ -s "$work/cp932-name.pdf" ]; then pass; else fail "sheet of a code page 932 name wrote no PDF"; fi
run check "$work/"$'\x91\xe6''2'$'\x89\xdb''.dat'
expect_status 2 "check of a missing code page 932 name"
if grep -qF "第2課.dat: 読み込めません" <<<"$errors"; then pass; else
  fail "check of a missing code page 932 name does not name 第2課.dat: '$errors'"
fi
# An output named as the input in code page 932 bytes is the input: refused even with --force,
# said as 第1課.dat, and the data file keeps its bytes.
for command in sheet export; do
  force=() && [ "$command" = export ] && force=(--force) # sheet always replaces
  run "$command" "$cp932_name" -o "$cp932_name" "${force[@]}"
  expect_status "$([ "$command" = sheet ] && echo 1 || echo 2)" "$command onto its code page 932 input"
  if grep -qF "データファイル「$work/第1課.dat」と同じファイルです" <<<"$errors"; then pass; else
    fail "$command onto its code page 932 input does not name 第1課.dat: '$errors'"
  fi
  if cmp -s "$cp932_name" "$work/good.dat"; then pass; else fail "$command onto its code page 932 input changed it"; fi
done
# Imported files are named after the list in the list's own bytes, and said as 第1課-01.dat.
expect_only_file() { # folder, name, what
  local names
  names=$(find "$1" -mindepth 1)
  if [ "$names" = "$1/$2" ]; then pass; else fail "$3: the folder holds '$names'"; fi
}
printf '問,答\n' >"$work/"$'\x91\xe6''1'$'\x89\xdb''.csv'
run import "$work/"$'\x91\xe6''1'$'\x89\xdb''.csv' -o "$work/imported"
expect_status 0 "import of a list with a code page 932 name"
expect_only_file "$work/imported" $'\x91\xe6''1'$'\x89\xdb''-01.dat' "import of 第1課.csv"
expect_output "$work/imported/第1課-01.dat: 1 組" "import of 第1課.csv"
run export "$cp932_name" -o "$work/cp932-name.apkg"
expect_status 0 "export of a package"
mv "$work/cp932-name.apkg" "$work/"$'\x91\xe6''1'$'\x89\xdb''.apkg'
run import "$work/"$'\x91\xe6''1'$'\x89\xdb''.apkg' -o "$work/unpacked"
expect_status 0 "import of a package with a code page 932 name"
expect_only_file "$work/unpacked" $'\x91\xe6''1'$'\x89\xdb''-01.dat' "import of 第1課.apkg"
run import "$work/"$'\x91\xe6''1'$'\x89\xdb''.csv' -o "$work/imported"
expect_status 2 "import of 第1課.csv once more"
if grep -qF "「$work/imported/第1課-01.dat」はすでにあります" <<<"$errors"; then pass; else
  fail "import of 第1課.csv once more does not name 第1課-01.dat: '$errors'"
fi

# One encoding per output: under an EUC-JP locale the system's error texts (EUC-JP there) come
# out in UTF-8 like the rest, exactly as under ja_JP.UTF-8. The locales are made here.
locales="$work/locales"
mkdir -p "$locales"
if localedef -i ja_JP -f EUC-JP "$locales/ja_JP.eucJP" 2>/dev/null &&
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" 2>/dev/null; then
  for command in check dump; do
    args=("$work/missing.dat")
    [ "$command" = dump ] && args=(--json "$work/missing.dat")
    utf8=$(LOCPATH="$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$tool" "$command" "${args[@]}" 2>&1)
    euc=$(LOCPATH="$locales" LANG=ja_JP.eucJP LC_ALL=ja_JP.eucJP "$tool" "$command" "${args[@]}" 2>&1)
    if [ "$euc" = "$utf8" ] && iconv -f UTF-8 -t UTF-8 <<<"$euc" >/dev/null 2>&1; then pass; else
      fail "$command under ja_JP.eucJP: '$euc', under ja_JP.UTF-8: '$utf8'"
    fi
    # With the C library's Japanese messages installed the reason is Japanese, else English.
    if grep -qF -e "そのようなファイルやディレクトリはありません" -e "No such file or directory" <<<"$euc"; then pass; else
      fail "$command under ja_JP.eucJP names no reason: '$euc'"
    fi
  done
else
  echo "skipped: the EUC-JP locale cannot be made here (localedef, /usr/share/i18n)" >&2
fi

finish
