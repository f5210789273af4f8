#!/usr/bin/env bash
# Memory and time of the companion on the largest inputs it reads: `import` of 64 MB word lists
# and `check` of a 64 MB data file, each measured with /usr/bin/time (elapsed seconds, maximum
# resident set size) and given as a multiple of the input's size.
#
#   bench/list_memory.sh BUILD_DIR [--all]
#
# The inputs, made in a temporary folder:
#   short rows     64 MB of "q<TAB>a" rows (16.7 million rows): refused at the pair limit
#   commas         one 64 MB row of commas
#   empty lines    `check` of 64 MB of LF
# With --all also (each writes its files, so they take a minute or so):
#   pair limit     100,000 rows of kana, 66 MB: 10,000 files written
#   one field      one 64 MB field
#
# Goal: maximum RSS <= 4 x the input + 64 MB. The exit status is 0 when every input meets it.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [--all]" >&2
  exit 2
fi
tool="$(cd "$1" && pwd)/src/tools/zelkora-cards"
all=${2:-}
[ -x "$tool" ] || { echo "no $tool: build the companion first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$all" <<'PY'
import os, sys
work, all_inputs = sys.argv[1], sys.argv[2] == "--all"
size = 64 * 1024 * 1024
def write(name, data):
    with open(os.path.join(work, name), "wb") as f:
        f.write(data)
row = b"q\ta\n"
write("rows.tsv", row * (size // len(row)))
write("commas.csv", b"," * (size - 1) + b"\n")
write("empty.dat", b"\n" * size)
if all_inputs:
    write("limit.tsv", ("あ" * 100 + "\t" + "い" * 120 + "\n").encode() * 100000)
    write("onefield.tsv", b"q\t" + b"x" * (size - 3) + b"\n")
PY

failed=0
measure() { # what, input file, command arguments...
  local what=$1 input=$2
  shift 2
  local stats="$work/stats"
  /usr/bin/time -f "%e %M" -o "$stats" "$tool" "$@" >/dev/null 2>"$work/stderr" || true
  read -r seconds kilobytes < <(tail -n 1 "$stats")
  local bytes mb ratio limit
  bytes=$(stat -c %s "$input")
  mb=$((kilobytes / 1024))
  ratio=$(awk -v k="$kilobytes" -v b="$bytes" 'BEGIN { printf "%.1f", k * 1024 / b }')
  limit=$(((4 * bytes + 64 * 1024 * 1024) / 1024))
  local verdict=ok
  if [ "$kilobytes" -gt "$limit" ]; then
    verdict="OVER (goal $((limit / 1024)) MB)"
    failed=1
  fi
  printf '%-14s %6.1f s %6d MB  %5s x input  %s\n' "$what" "$seconds" "$mb" "$ratio" "$verdict"
  sed -n '$p' "$work/stderr" | sed 's/^/               /'
}

cd "$work"
echo "input          time     max RSS  RSS/input  (goal: 4 x input + 64 MB)"
measure "short rows" rows.tsv import rows.tsv -o out-rows
measure "commas" commas.csv import commas.csv -o out-commas
measure "empty lines" empty.dat check empty.dat
if [ "$all" = --all ]; then
  measure "pair limit" limit.tsv import limit.tsv -o out-limit
  measure "one field" onefield.tsv import onefield.tsv -o out-onefield
fi
exit "$failed"
