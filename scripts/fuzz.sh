#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz/ for SECONDS each (20 by default): every one, or TARGET alone.
#   scripts/fuzz.sh [TARGET [SECONDS]]
# Each starts from a seed corpus copied from build/base/ and runs from build/; a crash, leak or hang fails
# the run and leaves its input in build/fuzz/TARGET/. Needs clang's libFuzzer, else it says it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer_env.sh

only=${1:-}
seconds=${2:-20}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [TARGET [SECONDS]]" >&2
    exit 2
fi

configure_sanitizer_build
if ! grep -q '^KELVO_HAVE_LIBFUZZER:INTERNAL=1$' "$sanitize_build/CMakeCache.txt"; then
    echo "Fuzzing skipped: $sanitize_compiler has no libFuzzer (it needs clang and libclang-rt-14-dev)"
    exit 0
fi
mapfile -t targets <"$sanitize_build/fuzz/targets.txt"
if [ -n "$only" ]; then
    if ! printf '%s\n' "${targets[@]}" | grep -qx -- "$only"; then
        echo "scripts/fuzz.sh: no fuzz target $only; there are: ${targets[*]}" >&2
        exit 2
    fi
    targets=("$only")
fi
if [ ! -f build/base/.generated ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build --parallel "$(nproc)" --target base
fi
cmake --build build --parallel "$(nproc)" --target kelvo-sim
cmake --build "$sanitize_build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Copies the seeds the target's line names into a fresh corpus: files of build/ by pattern, given words, or
# the recording of a kelvo-sim match.
make_corpus() {
    local target=$1 corpus=$2 kind rest file count=0
    rm -rf "$corpus"
    mkdir -p "$corpus"
    while read -r kind rest; do
        if [ "$kind" = words ]; then
            count=$((count + 1))
            printf '%s' "$rest" >"$corpus/words-$count"
            continue
        fi
        if [ "$kind" = sim ]; then
            count=$((count + 1))
            # shellcheck disable=SC2086  # the options are words of their own
            ./kelvo-sim $rest --record "$corpus/sim-$count" >/dev/null
            continue
        fi
        for file in $rest; do
            [ -f "$file" ] && cp "$file" "$corpus/${file//\//_}"
        done
    done <"../$sanitize_build/fuzz/$target.seeds"
}

# Fuzzes one target into build/fuzz/TARGET/: its log, the exit status in status, and any finding.
fuzz_target() {
    local target=$1 work="fuzz/$1" status=0
    make_corpus "$target" "$work/corpus"
    touch "$work/started"
    "../$sanitize_build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || status=$?
    echo "$status" >"$work/status"
}

# Prints what one run did; fails when it found something.
report_target() {
    local target=$1 work="fuzz/$1" status runs seeds found
    status=$(cat "$work/status")
    runs=$(sed -n "s/^stat::number_of_executed_units: *//p" "$work/log" | tail -n 1)
    seeds=$(find "$work/corpus" -name 'words-*' -o -name 'base_*' -o -name 'sim-*' | wc -l)
    found=$(find "$work" -maxdepth 1 -type f -newer "$work/started" \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \))
    if [ "$status" -eq 0 ] && [ -z "$found" ]; then
        echo "Fuzz $target: ${runs:-0} executions in $seconds s from $seeds seeds, no findings"
        return 0
    fi
    tail -n 40 "$work/log"
    echo "Fuzz $target: ${runs:-0} executions, FOUND (exit $status), log build/$work/log, input kept:"
    sed 's|^|    build/|' <<<"$found"
    return 1
}

# As many targets at once as there are cores, each on its own.
cd build
for target in "${targets[@]}"; do
    mkdir -p "fuzz/$target"
    rm -f "fuzz/$target/status"
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    fuzz_target "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
    report_target "$target" || failed=1
done
exit "$failed"
