#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: the Release suite, then the
# sanitizer suite with its soak (scripts/sanitize.sh), then every fuzz target for 20 s (scripts/fuzz.sh),
# then the browser build in headless Chromium (tests/browser/browser_check.sh).
#   ./test.sh [--quick] [ctest arguments]
# --quick runs the Release suite alone; ctest arguments (such as -R NAME) go to both suites.
set -euo pipefail
cd "$(dirname "$0")"
quick=0
if [ "${1:-}" = "--quick" ]; then
    quick=1
    shift
fi
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"
(
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    cd build
    # Network cases and timeouts wait more than they compute, so twice as many tests run as there are cores.
    ctest --output-on-failure --parallel "$((2 * $(nproc)))" "$@"
)
[ "$quick" -eq 1 ] && exit 0
./scripts/sanitize.sh "$@"
./scripts/fuzz.sh
./tests/browser/browser_check.sh
