# shellcheck shell=bash
# An X server and window manager of a test's own, for the script tests that drive the program's
# windows. Not named test_*.sh, so that CMake does not take it for a test of its own.
#
# Sourced, it gives start_display and start_openbox; they set xvfb_pid and wm_pid, which the test
# stops at its end.

# Starts Xvfb on a free display with a screen of $1 (WIDTHxHEIGHT), its output in the file $2, and
# exports DISPLAY once the server answers. The number is drawn at random from a wide range rather
# than taken as the lowest free one: a server that is still shutting down keeps its abstract socket
# for a moment after giving up its number, and a client of a new server on the same number would
# reach the dying one. Xvfb writes the number to a pipe once it takes connections.
start_display() {
  local size=$1 log=$2 pipe number= wanted
  for _ in $(seq 20); do
    wanted=$((100 + RANDOM % 800))
    pipe=$(mktemp -u)
    mkfifo "$pipe"
    Xvfb ":$wanted" -displayfd 3 -screen 0 "${size}x24" -dpi 96 -nolisten tcp 3>"$pipe" >>"$log" 2>&1 &
    xvfb_pid=$!
    number=
    read -r -t 10 number <"$pipe" || true
    rm -f "$pipe"
    [ -n "$number" ] && break
    # The number was taken: Xvfb has ended without writing it.
    wait "$xvfb_pid" 2>/dev/null || true
  done
  [ -n "$number" ] || return 1
  export DISPLAY=:$number
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Starts openbox with Debian's own settings (/etc/xdg/openbox), not those of whoever runs the
# tests, and no session manager; its home is the folder $1, its output goes to the file $2. Returns
# once openbox has announced itself on the root window.
start_openbox() {
  local home=$1 log=$2
  mkdir -p "$home"
  # While other tests start and stop X servers beside this one, a fresh server may turn away a
  # client's first connection though it answers the next; openbox then ends at once, and is
  # started again.
  for _ in 1 2 3; do
    env -u SESSION_MANAGER HOME="$home" XDG_CONFIG_HOME="$home/.config" \
      openbox --sm-disable >>"$log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 200); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$wm_pid" 2>/dev/null && return 1
    wait "$wm_pid" 2>/dev/null || true
    sleep 0.5
  done
  return 1
}
