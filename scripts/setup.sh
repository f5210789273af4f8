#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zelkora need, when they are
# missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libgl-dev libqt6svg6
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation qt6-translations-l10n
  libbenchmark-dev clang libclang-rt-14-dev
  libzip-dev libzstd-dev libsqlite3-dev sqlite3 zstd zip
  xvfb xauth xdotool x11-utils openbox imagemagick poppler-utils python3
  cups cups-client cups-bsd printer-driver-cups-pdf
  dpkg-dev file lintian desktop-file-utils appstream
  qt6-gtk-platformtheme
  fuse3 fusefat exfat-fuse ntfs-3g dosfstools exfatprogs
  locales libc-l10n
)

# The package tests make packages with an npm package. A nodejs from elsewhere brings its own npm,
# which Debian's npm package would conflict with.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
