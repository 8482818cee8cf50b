#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the runner need,
# then the web page's pinned npm packages (the emulator and the browser driver).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nasm pcf2bdf xfonts-base console-setup-linux
  libpng-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libunicorn-dev libcapstone-dev libsdl2-dev
  dosbox xvfb xdotool x11-apps imagemagick
  clang libclang-rt-14-dev
  libzip-dev
  chromium
)

# Node and npm from Debian only where npm is missing.
command -v npm > /dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The lockfile's packages, installed again only when the lockfile has changed.
web=$(dirname "$0")/../web
if [ ! "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
