#!/usr/bin/env bash
# Renders the help pages' pictures from their SVG sources. The build does not run this: run it by
# hand after changing an SVG here, and commit the PNGs. Needs rsvg-convert (librsvg2-bin) and the
# IPA fonts (fonts-ipafont-gothic, fonts-ipafont-mincho) for the Japanese labels.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for n in card sheet; do
  rsvg-convert "$here/$n.svg" -o "$here/$n.png"
done
