#!/usr/bin/env bash
# Every window on a small screen at a large scale: on a 1366x768 X server under openbox, with
# QT_SCALE_FACTOR=1.5, the main window, the about box, help, the editor and the one-card view each
# open with their frame, title bar first, inside the screen. Windows are opened with the keyboard,
# as a learner who sees the screen only large opens them. The fresh main window after the editor
# opens while the window manager is held still for longer than the program watches a window's frame,
# as on a busy desktop that frames a window seconds after the program shows it.
# $1 = build directory, $2 = source directory.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
program=$build/src/app/zelkora
width=1366
height=768
scale=1.5

for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
wm_pid=
program_pid=
stop() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    # A window manager held still (below) ends only once it runs again.
    kill "$1" 2>/dev/null || true
    kill -CONT "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  stop "$program_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source-path=SCRIPTDIR source=lib/desktop.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/desktop.sh"
start_display "${width}x${height}" "$work/xvfb.log" || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
start_openbox "$work/wm-home" "$work/openbox.log" || { echo "FAIL: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

mkdir -p "$work/data"
cp "$source"/samples/*.dat "$work/data/"
(cd "$work/data" && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale exec "$program" >"$work/program.log" 2>&1) &
program_pid=$!

passed=0
failed=0

# The frame of the visible window titled $1, as "left top right bottom" in screen pixels.
frame_of() {
  local id geometry extents
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || return 1
  [ -n "$id" ] || return 1
  geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                                      /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
  # shellcheck disable=SC2086 # word splitting wanted
  set -- $geometry ${extents:-0 0 0 0}
  echo "$(($1 - $5)) $(($2 - $7)) $(($1 + $3 + $6)) $(($2 + $4 + $8))"
}

# Waits for the window titled $1 and checks that its frame comes to lie inside the screen; the
# desktop frames a window a moment after it shows, and a busy machine may take many seconds to show it.
check_window() {
  local title=$1 frame=
  for _ in $(seq 600); do
    frame=$(frame_of "$title" || true)
    if [ -n "$frame" ]; then
      # shellcheck disable=SC2086
      set -- $frame
      if [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le "$width" ] && [ "$4" -le "$height" ]; then
        passed=$((passed + 1))
        return 0
      fi
    fi
    sleep 0.1
  done
  echo "FAIL: $title at scale $scale: frame ${frame:-not shown} (left top right bottom), screen ${width}x${height}" >&2
  failed=$((failed + 1))
}

# Keys go wherever the program put the keyboard.
keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.4
  done
}

check_window "Zelkora"
keys alt+h a
check_window "ﾊﾞｰｼﾞｮﾝ情報"
keys Escape
keys alt+h h
check_window "Zelkora ヘルプ"
keys Escape
keys alt+e e
check_window "データ編集"
# Esc leaves the editor; a fresh main window opens after the wait notice, again framed late.
kill -STOP "$wm_pid"
keys Escape
sleep 4
kill -CONT "$wm_pid"
check_window "Zelkora"
keys alt+f o
check_window "１カードモード"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
