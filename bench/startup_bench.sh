#!/usr/bin/env bash
# The time from exec to the first menu frame handed to SDL, on a virtual 1280 x 800 X screen (Xvfb, no window
# manager), with no saved settings: the median of RUNS starts (5), after one start that leaves the caches as a
# player's second start finds them. The first start on a display is reported apart.
# Usage: startup_bench.sh KELVO   (run from the folder that holds base/); RUNS sets the number of starts.
e2e_name=startup
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
runs=${RUNS:-5}
here=$(dirname "$(realpath "$0")")
cc -O2 -shared -fPIC -o "$scratch/first_frame_probe.so" "$here/first_frame_probe.c" -ldl
cc -O2 -o "$scratch/exec_timed" "$here/exec_timed.c"

# one_start: prints the milliseconds from exec to the first frame of one start of the game.
one_start() {
    local result=$scratch/first_frame
    rm -f "$result"
    env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LD_PRELOAD="$scratch/first_frame_probe.so" \
        KELVO_FIRST_FRAME_FILE="$result" "$scratch/exec_timed" "$kelvo" >/dev/null 2>&1 || true
    [[ -s $result ]] || fail "the game showed no frame"
    cat "$result"
}

step "first start on this display: $(one_start) ms"
times=()
for _ in $(seq "$runs"); do times+=("$(one_start)"); done
step "starts: ${times[*]} ms"
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
step "exec to first menu frame, median of $runs: $median ms"
