#!/usr/bin/env bash
# The sanitizer suite: builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (clang when installed, else g++), runs every unit test there (arguments go to ctest), then
# soaks kelvo-sim for 20,000 frames with 2 humans, 18 bots, skill 3, blood and worms. Any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer_env.sh

soak_frames=20000

configure_sanitizer_build
cmake --build "$sanitize_build" --parallel "$(nproc)"
echo "Sanitizer suite ($sanitize_compiler, address and undefined behaviour, leaks checked):"
# The end-to-end runs drive the Release game in a real window; they stay out of this build's suite.
log="$sanitize_build/sanitizer-suite.log"
if ! (cd "$sanitize_build" && ctest --output-on-failure --parallel "$(nproc)" --label-exclude e2e "$@") >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
tail -n 3 "$log"

# A match ends at the frag limit, so the soak plays as many as it takes, each from its own seed.
played=0
seed=1
cd "$sanitize_build"
while [ "$played" -lt "$soak_frames" ]; do
    report=$(./kelvo-sim --humans 2 --bots 18 --skill 3 --seed "$seed" --frames $((soak_frames - played)))
    frames=$(sed -n 's/^{"frames": \([0-9]*\),.*/\1/p' <<<"$report")
    if [ -z "$frames" ] || [ "$frames" -eq 0 ]; then
        echo "Soak: kelvo-sim --seed $seed played no frames: $report" >&2
        exit 1
    fi
    played=$((played + frames))
    seed=$((seed + 1))
done
echo "Soak: $played frames in $((seed - 1)) matches (seeds 1 to $((seed - 1))), no sanitizer report"
