#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: the Release suite, then the
# sanitizer suite with its soak (scripts/sanitize.sh), then every fuzz target for 20 s (scripts/fuzz.sh).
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

# The sanitizer build takes, at the lowest priority, the cores the Release suite leaves idle while its
# end-to-end runs wait; its output goes to build/sanitizer-build.log.
if [ "$quick" -eq 0 ]; then
    setsid nice -n 19 ./scripts/sanitize.sh --build-only >build/sanitizer-build.log 2>&1 &
    sanitizer_build=$!
    trap 'kill -- -"$sanitizer_build" 2>/dev/null || true' EXIT
fi
(
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    cd build
    ctest --output-on-failure --parallel "$(nproc)" "$@"
)
[ "$quick" -eq 1 ] && exit 0
if ! wait "$sanitizer_build"; then
    cat build/sanitizer-build.log
    exit 1
fi
trap - EXIT
./scripts/sanitize.sh "$@"
./scripts/fuzz.sh
