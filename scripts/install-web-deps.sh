#!/usr/bin/env bash
# Installs what the browser build and its test need beyond scripts/install-deps.sh: Debian's Emscripten and
# Chromium, the tools to unpack Debian's source packages (SDL2 is built from them) with the deb-src lines
# beside the existing deb lines, and the browser driver from npm into the cache folder (no browser of its own).
#   scripts/install-web-deps.sh CACHE_FOLDER
set -euo pipefail
cache=$1
if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten chromium chromium-driver dpkg-dev python3)
command -v npm >/dev/null || packages+=(npm)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
sources=/etc/apt/sources.list.d/kelvo-deb-src.sources
updated=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The same archives as the deb lines, for their sources.
  sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
    sed 's/^Types: deb$/Types: deb-src/' | "${as_root[@]}" tee "$sources" >/dev/null
  [ -s "$sources" ] || sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${as_root[@]}" tee "$sources.list" >/dev/null
  "${as_root[@]}" apt-get update -qq
  updated=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ "$updated" -eq 1 ] || "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

driver=$cache/node/node_modules/playwright-core
if [ ! -f "$driver/package.json" ]; then
  echo "Installing playwright-core into $cache/node"
  mkdir -p "$cache/node"
  # playwright-core drives the system's Chromium and downloads no browser.
  npm install --silent --no-audit --no-fund --prefix "$cache/node" playwright-core@1.65.1 >/dev/null
fi
