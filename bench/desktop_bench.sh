#!/usr/bin/env bash
# What the whole game costs on a desktop without a GPU: CPU of the whole process (every thread) in the main
# menu, in a one-player match and in a two-human match with eighteen bots, its resident memory, and how often
# the mixed sound of that heavy match, with the music on, reaches full scale (share of 10 ms windows).
# Runs the real game on a virtual 1280 x 800 X screen, in the fitted window, with SDL's disk audio driver.
# Usage: desktop_bench.sh KELVO   (run from the folder that holds base/); KELVO_PRESENTATION=renderer
# measures the renderer path instead, BENCH_SECONDS sets the length of each measurement (10).
e2e_name=bench
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
seconds=${BENCH_SECONDS:-10}
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# cpu_share NAME: the share of one core the game takes over the next $seconds seconds.
cpu_share() {
    local before after
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" -v n="$1" \
        'BEGIN { printf "%-36s %5.1f %% of a core\n", n, 100 * (a - b) / t / s }'
}
memory() {
    awk -v n="$1" '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 }
        END { printf "%-36s %5.1f MB resident, peak %5.1f MB\n", n, r / 1024, h / 1024 }' \
        "/proc/$game_pid/status"
}
end_game() {
    kill -TERM "$game_pid"
    wait_game_end 3
}

step "main menu and a one-player match"
start_game
tap F11  # the fitted window: 1280 x 800 here, the whole screen
sleep 1
cpu_share "main menu"
memory "main menu"
tap space Up space Up space space
sleep 2
shot one_player  # what was measured, in e2e/bench/
cpu_share "one player, no bots"
memory "one player, no bots"
end_game

step "two humans and eighteen bots, music on, sound to a file"
export SDL_DISKAUDIOFILE=$scratch/mix.raw
e2e_audio=disk
start_game
tap F11
tap space Right Up space
for _ in $(seq 18); do tap space space Down; done
tap Down space space
sleep 2
shot heavy_match
mix_start=$(stat -c %s "$SDL_DISKAUDIOFILE")
cpu_share "two humans, eighteen bots"
memory "two humans, eighteen bots"
mix_end=$(stat -c %s "$SDL_DISKAUDIOFILE")
end_game

# 44100 frames a second of two signed 16-bit samples: a 10 ms window is 441 frames.
python3 - "$SDL_DISKAUDIOFILE" "$mix_start" "$mix_end" <<'PY'
import array, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path, "rb") as f:
    f.seek(start)
    samples = array.array("h", f.read(end - start))
window = 441 * 2
windows = len(samples) // window
full = 0
for w in range(windows):
    part = samples[w * window:(w + 1) * window]
    if max(part) >= 32767 or min(part) <= -32767:
        full += 1
print(f"{'full-scale 10 ms windows':<36} {100.0 * full / max(windows, 1):5.2f} % of {windows}")
PY
