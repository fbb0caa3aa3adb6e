#!/usr/bin/env bash
# Builds Kelvo for the browser into build-web/ and serves it on 127.0.0.1, printing the address.
#   ./web.sh            install what is missing, build, serve (Ctrl+C stops the server)
#   ./web.sh --build    install what is missing and build only
# SDL2 and SDL2_mixer are built once from Debian's sources into $KELVO_WEB_CACHE
# (~/.cache/kelvo-web unless set); later runs reuse them.
set -euo pipefail
cd "$(dirname "$0")"
serve=1
case "${1:-}" in
  --build) serve=0 ;;
  "") ;;
  *) echo "usage: ./web.sh [--build]"; exit 2 ;;
esac
cache=${KELVO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-web}
./scripts/install-deps.sh
./scripts/install-web-deps.sh "$cache"
./scripts/web-libs.sh "$cache"
export EM_CONFIG=$cache/emscripten-config
# Debian's Emscripten finds its JavaScript parser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The content comes from the native kelvo-assets.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" --target base
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DKELVO_WEB_PREFIX="$cache/prefix" \
    -DKELVO_BASE="$PWD/build/base" >/dev/null
cmake --build build-web --parallel "$(nproc)"
[ "$serve" -eq 1 ] || exit 0

port=${KELVO_WEB_PORT:-8080}
echo "Kelvo is served at http://127.0.0.1:$port/kelvo.html"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
