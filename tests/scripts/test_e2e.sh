#!/usr/bin/env bash
# End to end: the program on an X server of its own (Xvfb, no window manager), driven with the
# mouse and the keyboard through xdotool from tests/e2e/run_e2e.py. Screenshots of every step
# and the program's output stay in $1/e2e-artifacts.
# $1 = build directory, $2 = source directory.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
program=$build/src/app/zelkora
artefacts=$build/e2e-artifacts

for tool in Xvfb xev xprop xdotool import convert pdfinfo pdftotext python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  # The program, when the driver was stopped before it could end it (it runs in its own session).
  if [ -s "$work/zelkora.pid" ]; then
    kill -KILL -- "-$(cat "$work/zelkora.pid")" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

rm -rf "$artefacts"
mkdir -p "$artefacts"

# A display of its own: Xvfb picks a free number and writes it to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$artefacts/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r -t 10 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "FAIL: Xvfb did not start" >&2
  cat "$artefacts/xvfb.log" >&2
  exit 1
fi

status=0
DISPLAY=:$display timeout -k 5 110 python3 -B "$source/tests/e2e/run_e2e.py" "$program" "$artefacts" "$work" || status=$?
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  echo "FAIL: the end-to-end run did not finish in time" >&2
fi
exit "$status"
