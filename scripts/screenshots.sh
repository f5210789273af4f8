#!/usr/bin/env bash
# Takes the main window's pictures for the documentation: the cards of a sample file on their
# question faces (docs/images/main-questions.png), then on their answer faces
# (docs/images/main-answers.png). Builds nothing: give it the build folder of a finished build.
#
#   scripts/screenshots.sh build
#
# The program runs on a virtual X display (Xvfb) from a copy of the samples folder, so that the
# working copy kpri.da1 that a load writes does not land in the source tree.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
case $build in /*) ;; *) build=$root/$build ;; esac
program=$build/src/app/zelkora
sample=${SAMPLE:-jlpt-n5-vocabulary.dat}
out=$root/docs/images
for tool in Xvfb xdotool import xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/setup.sh)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/samples"
cp "$root"/samples/*.dat "$root"/samples/*.txt "$work/samples/"

# A display of its own: Xvfb picks a free number and writes it to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <"$work/display" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

cd "$work/samples"
LANG=C.UTF-8 LC_ALL=C.UTF-8 "$program" >"$work/zelkora.log" 2>&1 &
app_pid=$!

# The splash shows first for 400 ms; the main window is the wide one titled "Zelkora".
window=
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --name '^Zelkora$' 2>/dev/null || true); do
    width=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    if [ "${width:-0}" -ge 700 ]; then
      window=$id
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not open" >&2; cat "$work/zelkora.log" >&2; exit 1; }
sleep 0.5

# The file list starts at (8880, 2390) twips = (592, 159) px of the client area, which lies
# below the menu bar: the client area is 484 px high and the status bar 25 px.
read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
menubar=$((height - 484 - 25))
# Walk down the list until the click has loaded the sample: its working copy kpri.da1 is then
# the sample's text with one more CR LF.
expected=$work/expected
{ cat "$work/samples/$sample"; printf '\r\n'; } >"$expected"
loaded=
for dy in $(seq 4 4 110); do
  xdotool mousemove "$((wx + 592 + 40))" "$((wy + menubar + 159 + dy))" click 1
  sleep 0.3
  if cmp -s "$expected" "$work/samples/kpri.da1"; then
    loaded=yes
    break
  fi
done
[ -n "$loaded" ] || { echo "could not load $sample by a click in the file list" >&2; exit 1; }
# The pointer goes off the cards so that no tooltip or hover shows in the pictures.
xdotool mousemove "$((wx + 10))" "$((wy + height - 5))"
sleep 0.3

mkdir -p "$out"
import -window "$window" "$out/main-questions.png"

# "すべて解答(&A)" by its accelerator.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+a
sleep 0.5
import -window "$window" "$out/main-answers.png"
# The answers are red where the questions were blue: the two pictures must differ.
changed=$(compare -metric AE "$out/main-questions.png" "$out/main-answers.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || { echo "Alt+A did not turn the cards" >&2; exit 1; }

echo "wrote $out/main-questions.png and $out/main-answers.png"
