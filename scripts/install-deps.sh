#!/usr/bin/env bash
# Installs the Debian packages the game, its asset tool and its tests need; quiet when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libx11-dev
  libmp3lame-dev espeak-ng libpng-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick openbox x11-utils
  clang libclang-rt-14-dev
  libenet-dev desktop-file-utils
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev
  vde2 iproute2 nftables
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
