#!/usr/bin/env bash
# Starts the freshly built program from the samples folder, so that its file list shows the
# sample data files. Without a display it says how to use a virtual one instead.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(cd "$root/$build" && pwd)/src/app/zelkora
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show Zelkora on (neither DISPLAY nor WAYLAND_DISPLAY is set)."
  echo "To run it on a virtual display instead:"
  echo "  cd $root/samples && xvfb-run -a $program"
  exit 1
fi
cd "$root/samples"
exec "$program"
