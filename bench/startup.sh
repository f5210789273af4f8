#!/usr/bin/env bash
# Start-up benchmark: how long Zelkora takes from exec to its splash on the screen and to its main
# window on the screen, and its peak memory with a 100-page data file loaded, each beside a minimal
# Qt 6 window program (bench/minimal_window, built here with the program's build type) measured in
# the same run on the same display.
#
#   bench/startup.sh BUILD_DIR [RUNS]      (RUNS: runs of each program, 7 by default)
#
# Give it a release-like build (RelWithDebInfo or Release), not a sanitizer build.
#
# How it measures. Both programs run on a virtual X display of their own (Xvfb) with no window
# manager, so a top-level window is a child of the root window and is mapped the moment the
# program asks. One `xev` on the root window reports every MapNotify as it happens, and a reader
# stamps it with the clock; the time of a window is its stamp minus the clock read just before the
# program was started. The splash is Zelkora's first mapped window, the main window ("Zelkora")
# its second. Peak memory is VmHWM of /proc/PID/status: for Zelkora after a click in its file
# list has loaded a 100-page code-page-932 file (checked through the working copy kpri.da1 that
# the load writes), for the minimal program once its window is up. One warm-up run of each comes
# first and is not counted; the runs of the programs alternate. The minimal program also runs with
# one line of text, for comparison only: the goals are against the empty window.
#
# Goals: splash <= 1.2 x minimal; main window <= 400 ms + 1.2 x minimal; peak RSS <= 1.3 x minimal.
# The exit status is 0 when all three are met, 1 when one is missed.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
case $build in /*) ;; *) build=$PWD/$build ;; esac
runs=${2:-7}
program=$build/src/app/zelkora
for tool in Xvfb xev xdotool xwininfo xprop stdbuf cmake python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/setup.sh)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
build_type=${build_type:-RelWithDebInfo}
if grep -q '^ZELK_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "warning: $build is a sanitizer build; its figures say little" >&2
fi

work=$(mktemp -d)
xvfb_pid=
watch_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "building the minimal window program ($build_type)"
cmake -S "$root/bench/minimal_window" -B "$work/minimal" -DCMAKE_BUILD_TYPE="$build_type" >"$work/minimal.log" 2>&1 ||
  { cat "$work/minimal.log" >&2; exit 1; }
cmake --build "$work/minimal" >>"$work/minimal.log" 2>&1 || { cat "$work/minimal.log" >&2; exit 1; }
minimal=$work/minimal/minimal_window

# The data folder holds one file of 100 full pages, each line in code page 932 ending in CR LF.
mkdir "$work/data"
python3 - "$work/data/bench100.dat" <<'EOF'
import sys
lines = []
for p in range(1, 101):
    lines += [f"第{p}課の単語", f"サブタイトル{p}", "次の言葉の読みを書きなさい"]
    lines += [f"問題{p}-{k}：漢字の読み方を答えなさい" for k in range(1, 11)]
    lines += [f"解答{p}-{k}：かんじのよみかた" for k in range(1, 11)]
with open(sys.argv[1], "wb") as f:
    f.write("".join(line + "\r\n" for line in lines).encode("cp932"))
EOF
expected=$work/expected
{ cat "$work/data/bench100.dat"; printf '\r\n'; } >"$expected"

# A display of its own: Xvfb picks a free number and writes it to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <"$work/display" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The watcher: "SECONDS.MICROS WINDOW" for every window mapped on the root window.
maps=$work/maps
: >"$maps"
stamp_maps() {
  local line
  while IFS= read -r line; do
    if [[ $line == MapNotify* ]]; then
      local when=$EPOCHREALTIME
      IFS= read -r line
      local id=${line#*window }
      echo "$when ${id%%,*}" >>"$maps"
    fi
  done
}
stdbuf -oL xev -root -event substructure > >(stamp_maps) 2>/dev/null &
watch_pid=$!
sleep 0.5

# Waits until the watcher holds COUNT lines; fails after ten seconds.
wait_for_maps() {
  local count=$1
  for _ in $(seq 1000); do
    [ "$(wc -l <"$maps")" -ge "$count" ] && return 0
    sleep 0.01
  done
  return 1
}
ms_since() { # START LINE_NUMBER: milliseconds from START to that map
  awk -v t0="$1" -v n="$2" 'NR == n { printf "%.1f", ($1 - t0) * 1000 }' "$maps"
}
window_of() { awk -v n="$1" 'NR == n { print $2 }' "$maps"; }
peak_rss_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# One run of the minimal program, with its arguments: "MAP_MS RSS_KB".
run_minimal() {
  local before t0 mapped
  before=$(wc -l <"$maps")
  t0=$EPOCHREALTIME
  "$minimal" "$@" >"$work/minimal-run.log" 2>&1 &
  app_pid=$!
  wait_for_maps $((before + 1)) || { echo "the minimal window did not show" >&2; exit 1; }
  mapped=$(ms_since "$t0" $((before + 1)))
  sleep 0.5
  echo "$mapped $(peak_rss_kb "$app_pid")"
  stop_app
}

# One run of Zelkora: "SPLASH_MS MAIN_MS RSS_KB RSS_BEFORE_LOAD_KB".
run_zelkora() {
  local before t0 splash main window width height wx wy menubar loaded rss_before
  before=$(wc -l <"$maps")
  rm -f "$work/data/kpri.da1"
  t0=$EPOCHREALTIME
  (cd "$work/data" && exec "$program") >"$work/zelkora.log" 2>&1 &
  app_pid=$!
  wait_for_maps $((before + 1)) || { echo "the splash did not show" >&2; cat "$work/zelkora.log" >&2; exit 1; }
  splash=$(ms_since "$t0" $((before + 1)))
  # On a busy machine the splash may be gone before it can be asked; then its width is unknown.
  width=$(xwininfo -id "$(window_of $((before + 1)))" 2>/dev/null | awk '/Width:/ { print $2 }' || true)
  [ "${width:-0}" -lt 500 ] || { echo "the first window is not the splash (width $width)" >&2; exit 1; }
  wait_for_maps $((before + 2)) || { echo "the main window did not show" >&2; cat "$work/zelkora.log" >&2; exit 1; }
  main=$(ms_since "$t0" $((before + 2)))
  window=$(window_of $((before + 2)))
  xprop -id "$window" WM_NAME | grep -q '"Zelkora"' || { echo "the second window is not the main window" >&2; exit 1; }
  sleep 0.5
  rss_before=$(peak_rss_kb "$app_pid")

  # The file list starts at (8880, 2390) twips = (592, 159) px of the client area, below the menu
  # bar; the client area is 484 px high and the status bar 25 px. Walk down the list until the
  # click has loaded the file.
  read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
  menubar=$((height - 484 - 25))
  loaded=
  for dy in $(seq 4 4 40); do
    xdotool mousemove "$((wx + 592 + 40))" "$((wy + menubar + 159 + dy))" click 1
    for _ in $(seq 20); do
      if cmp -s "$expected" "$work/data/kpri.da1"; then
        loaded=yes
        break 2
      fi
      sleep 0.05
    done
  done
  [ -n "$loaded" ] || { echo "could not load the 100-page file by a click in the file list" >&2; exit 1; }
  sleep 0.3
  echo "$splash $main $(peak_rss_kb "$app_pid") $rss_before"
  stop_app
}

echo "warming up"
run_minimal >/dev/null
run_minimal text >/dev/null
run_zelkora >/dev/null

: >"$work/minimal.txt"
: >"$work/text.txt"
: >"$work/zelkora.txt"
for run in $(seq "$runs"); do
  run_minimal >>"$work/minimal.txt"
  run_minimal text >>"$work/text.txt"
  run_zelkora >>"$work/zelkora.txt"
  echo "run $run: minimal $(tail -n 1 "$work/minimal.txt")  minimal+text $(tail -n 1 "$work/text.txt")  zelkora $(tail -n 1 "$work/zelkora.txt")"
done

median() { # FILE COLUMN
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
min_map=$(median "$work/minimal.txt" 1)
min_rss=$(median "$work/minimal.txt" 2)
text_map=$(median "$work/text.txt" 1)
text_rss=$(median "$work/text.txt" 2)
z_splash=$(median "$work/zelkora.txt" 1)
z_main=$(median "$work/zelkora.txt" 2)
z_rss=$(median "$work/zelkora.txt" 3)
z_rss_before=$(median "$work/zelkora.txt" 4)

echo
echo "medians of $runs runs (build: $build_type)"
awk -v m="$min_map" -v mr="$min_rss" -v tm="$text_map" -v tr="$text_rss" -v s="$z_splash" -v w="$z_main" -v r="$z_rss" -v rb="$z_rss_before" 'BEGIN {
  printf "  minimal window mapped    %8.1f ms   peak RSS %8d kB\n", m, mr
  printf "  minimal window with text %8.1f ms   peak RSS %8d kB   (for comparison only)\n", tm, tr
  printf "  zelkora splash mapped    %8.1f ms   ratio %.2f (goal <= 1.20)\n", s, s / m
  printf "  zelkora main mapped      %8.1f ms   goal <= %.1f ms (400 + 1.2 x minimal)\n", w, 400 + 1.2 * m
  printf "  zelkora peak RSS         %8d kB   ratio %.2f (goal <= 1.30), %d kB before the load\n", r, r / mr, rb
  missed = 0
  if (s > 1.2 * m) { print "  MISSED: splash"; missed = 1 }
  if (w > 400 + 1.2 * m) { print "  MISSED: main window"; missed = 1 }
  if (r > 1.3 * mr) { print "  MISSED: peak RSS"; missed = 1 }
  if (!missed) print "  all goals met"
  exit missed
}'
