#!/usr/bin/env bash
# The browser stage of ./test.sh: builds the page (./web.sh --build, which also builds build/'s content),
# the desktop's menu drawing to compare with, then drives the page in headless Chromium. Then the heavy
# frame's cost natively and in WebAssembly under node, side by side, for the record.
set -euo pipefail
cd "$(dirname "$0")/../.."
cache=${KELVO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-web}
./web.sh --build
cmake --build build --parallel "$(nproc)" --target kelvo-menu-match kelvo-frame-bench
node tests/browser/browser_test.mjs "$cache/node/node_modules/playwright-core" build-web build
cd build
echo "native:      $(./kelvo-frame-bench 1000)"
# Emscripten 3.1.6 loads its WebAssembly under node without fetch; SDL's pads look for a navigator.
echo "WebAssembly: $(node --no-experimental-fetch -e "globalThis.navigator = {}; require('../build-web/kelvo-frame-bench.js')" x 1000)"
