#!/usr/bin/env bash
# Renders the PNG files kept in the repository from the SVG sources. The build does not run this:
# run it by hand after changing zelkora.svg or logo.svg, and commit the PNGs it writes.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"

for n in 16 22 24 32 48 64 128 256; do
  out="$here/hicolor/${n}x${n}/apps/zelkora.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert -w "$n" -h "$n" "$here/zelkora.svg" -o "$out"
done
mkdir -p "$here/hicolor/scalable/apps"
cp "$here/zelkora.svg" "$here/hicolor/scalable/apps/zelkora.svg"

# The splash's logo at its size on the screen (49 px) and twice that for high-density screens:
# drawn from a PNG, the splash appears without loading the SVG engine first.
for n in 49 98; do
  rsvg-convert -w "$n" -h "$n" "$here/logo.svg" -o "$here/logo-$n.png"
done

mkdir -p "$top/docs/images"
rsvg-convert -w 128 -h 128 "$here/logo.svg" -o "$top/docs/images/logo.png"
