#!/usr/bin/env bash
# End to end: the program on an X server of its own (Xvfb), driven with the mouse and the keyboard
# through xdotool from tests/e2e/run_e2e.py (started as `zelkora FOLDER`), then once more with the
# keyboard alone, its keys going wherever the program put the input focus, and a short start as
# `zelkora FILE` (tests/e2e/run_keyboard.py); either with no window
# manager or under openbox, which frames the windows as a learner's desktop does and keeps the
# list of windows that Alt+Tab and a window list show; that run stands for a Wayland session with
# Xwayland. Screenshots of every step and the program's output stay in $1/e2e-artifacts (no window
# manager) or $1/e2e-artifacts-openbox.
# $1 = build directory, $2 = source directory, $3 = window manager: none (the default) or openbox.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
wm=${3:-none}
program=$build/src/app/zelkora
companion=$build/src/tools/zelkora-cards
case "$wm" in
  none) artefacts=$build/e2e-artifacts ;;
  openbox) artefacts=$build/e2e-artifacts-openbox ;;
  *) echo "FAIL: unknown window manager '$wm' (none or openbox)" >&2; exit 2 ;;
esac

tools=(Xvfb xev xprop xwininfo xdotool import convert pdfinfo pdftotext python3)
[ "$wm" = none ] || tools+=("$wm")
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
for built in "$program" "$companion"; do
  [ -x "$built" ] || { echo "FAIL: no program at $built" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
stop() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  # The program, when the driver was stopped before it could end it (it runs in its own session).
  for pid_file in "$work/zelkora.pid" "$work/keyboard/zelkora.pid" "$work/keyboard/open-file/zelkora.pid" \
    "$work/keyboard/read-only/zelkora.pid"; do
    if [ -s "$pid_file" ]; then
      kill -KILL -- "-$(cat "$pid_file")" 2>/dev/null || true
    fi
  done
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

rm -rf "$artefacts"
mkdir -p "$artefacts"

# shellcheck source-path=SCRIPTDIR source=lib/desktop.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/desktop.sh"
if ! start_display 1280x1024 "$artefacts/xvfb.log"; then
  echo "FAIL: Xvfb did not start" >&2
  cat "$artefacts/xvfb.log" >&2
  exit 1
fi
if [ "$wm" = openbox ] && ! start_openbox "$work/wm-home" "$artefacts/openbox.log"; then
  echo "FAIL: openbox did not start" >&2
  cat "$artefacts/openbox.log" >&2
  exit 1
fi

status=0
E2E_WINDOW_MANAGER=$wm timeout -k 5 240 python3 -B "$source/tests/e2e/run_e2e.py" "$program" "$companion" "$artefacts" "$work" || status=$?
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  echo "FAIL: the end-to-end run did not finish in time" >&2
fi
mkdir -p "$work/keyboard"
keyboard=0
timeout -k 5 150 python3 -B "$source/tests/e2e/run_keyboard.py" "$program" "$artefacts" "$work/keyboard" || keyboard=$?
if [ "$keyboard" = 124 ] || [ "$keyboard" = 137 ]; then
  echo "FAIL: the keyboard-only run did not finish in time" >&2
fi
[ "$status" != 0 ] || status=$keyboard
exit "$status"
