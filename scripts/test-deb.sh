#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, checks the installed program maps its
# first window on a virtual display and the installed companion reads the installed samples,
# then removes the package again. Needs root (or sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_TESTS=OFF -DZELK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/zelkora_*.deb)
echo "-- metainfo and desktop entry of the package, together (the launchable entry must be there)"
tree=$(mktemp -d)
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --no-net --strict "$tree"
rm -rf "$tree"
echo "-- lintian"
if command -v lintian >/dev/null; then
  out=$(lintian "$deb" 2>&1 | grep -v 'running with root' || true)
  echo "$out"
  if echo "$out" | grep -q '^E:'; then echo "lintian reports errors"; exit 1; fi
fi

cleanup() { $SUDO dpkg -r zelkora >/dev/null 2>&1 || true; }
trap cleanup EXIT
echo "-- install"
$SUDO dpkg -i "$deb" >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive $SUDO apt-get -f install -y -qq >/dev/null
dpkg-query -W -f='${Status}\n' zelkora | grep -q "install ok installed"

echo "-- desktop entry, metainfo and icon"
desktop=/usr/share/applications/zelkora.desktop
metainfo=/usr/share/metainfo/io.github.zelkora.zelkora.metainfo.xml
test -f "$desktop"
test -f "$metainfo"
desktop-file-validate "$desktop"
# Offline: the screenshots' addresses are checked for their form, not fetched.
appstreamcli validate --no-net --strict "$metainfo"
grep -q '^Exec=zelkora %f$' "$desktop"
grep -q '^MimeType=text/plain;$' "$desktop"
grep -q '<launchable type="desktop-id">zelkora.desktop</launchable>' "$metainfo"
test -f /usr/share/icons/hicolor/48x48/apps/zelkora.png
test -f /usr/share/icons/hicolor/scalable/apps/zelkora.svg

echo "-- companion on the installed samples"
for f in /usr/share/zelkora/samples/*; do
  /usr/bin/zelkora-cards check "$f" >/dev/null
done

echo "-- installed program maps its first window"
work=$(mktemp -d)
cp /usr/share/zelkora/samples/* "$work/"
cat > "$work/probe.sh" <<'PROBE'
set -u
/usr/bin/zelkora &
pid=$!
for _ in $(seq 1 100); do
  if xdotool search --onlyvisible --name '^Zelkora$' >/dev/null 2>&1; then
    kill "$pid"; wait "$pid" 2>/dev/null; exit 0
  fi
  sleep 0.1
done
kill "$pid" 2>/dev/null; exit 1
PROBE
(cd "$work" && xvfb-run -a -s "-screen 0 1280x1024x24" bash probe.sh)
rm -rf "$work"

echo "-- remove"
$SUDO dpkg -r zelkora >/dev/null
trap - EXIT
echo "package test passed"
