#!/usr/bin/env bash
# Shared by the end-to-end scripts: a virtual X screen, the game in a window on it, key presses and
# screenshots. Source it from a script run in the folder that holds base/, after setting e2e_name.
# The game's settings, replays and cache go to a scratch folder, never to the user's own.
set -euo pipefail

e2e_usage() { echo "usage: $(basename "$0") KELVO [--docs DIR]"; exit 2; }
[[ $# -eq 1 || ($# -eq 3 && $2 == --docs) ]] || e2e_usage
[[ -x $1 ]] || { echo "e2e: $1 is not a program"; exit 1; }
kelvo=$(realpath "$1")
docs=""
if [[ $# -eq 3 ]]; then docs=$(realpath "$3"); fi
[[ -d base ]] || { echo "e2e: no base/ in $(pwd)"; exit 1; }
shots=$(pwd)/e2e/${e2e_name:?}
mkdir -p "$shots"
rm -f "$shots"/*.png
scratch=$(mktemp -d)
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache

step() { echo "e2e ${e2e_name}: $*"; }
fail() { echo "e2e ${e2e_name}: FAILED: $*"; exit 1; }

# Twice the menu size, so the full-screen frame fills the screen at a whole scale without borders;
# a script may set e2e_screen to another size. -noreset: else the server starts afresh whenever its last
# client leaves (the game's own probe of the display, an xdotool query) and refuses whoever connects meanwhile.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${e2e_screen:-1280x800x24}" -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
game_pids=()
# The games go before their X server, and for good: a game that loses its display may never end.
e2e_cleanup() {
    for pid in "${game_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    # Waited for, so that no server outlives its script.
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$display_file" "$scratch"
}
trap e2e_cleanup EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$display_file")

# start_game [ARGS...]: starts the game, waits for its window; sets game_pid and window.
# Silent unless e2e_audio names another audio driver.
start_game() {
    env -u SDL_VIDEODRIVER SDL_AUDIODRIVER="${e2e_audio:-dummy}" "$kelvo" "$@" &
    game_pid=$!
    game_pids+=("$game_pid")
    window=""
    # Waits for the window a while, and not at all once the game has ended.
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Kelvo' 2>/dev/null | head -1 || true)
        [[ -n $window ]] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
        sleep 0.1
    done
    [[ -n $window ]] || fail "no Kelvo window after ten seconds"
    sleep 1.5
    xdotool windowfocus "$window" 2>/dev/null || true
}

# focus PID: with two games on one screen, that game's window alone is shown (the other's is unmapped: both
# fill the screen) and takes the keys, for the presses and shots that follow.
focus() {
    local pid window_id
    for pid in "${game_pids[@]}"; do
        [[ $pid == "$1" ]] && continue
        for window_id in $(xdotool search --pid "$pid" 2>/dev/null || true); do
            xdotool windowunmap "$window_id" 2>/dev/null || true
        done
    done
    for window_id in $(xdotool search --pid "$1" 2>/dev/null || true); do
        xdotool windowmap "$window_id" 2>/dev/null || true
        xdotool windowfocus "$window_id" 2>/dev/null || true
    done
    sleep 1
}

# host_from_menus: a game that hosts on $port from the menus alone (new game, host a network game, one bot,
# the first level) and waits in its lobby; sets host_pid.
host_from_menus() {
    start_game --windowed --port "$port"
    host_pid=$game_pid
    tap space Right Right Up space
    tap space space
    tap Up space
    tap space
    sleep 1
}

# open_join_list: a second game, shown alone, from the menus to its join list; sets join_pid.
open_join_list() {
    start_game --windowed --port "$port"
    join_pid=$game_pid
    focus "$join_pid"
    tap space Right Right Right Up space
}

# A windowed match against three bots on the first level, from a first run: the options' window entry, bots
# in the first three slots, the first level. Arguments go to start_game.
start_match_against_three_bots() {
    step "a windowed match against three bots on the first level"
    start_game "$@"
    tap Down space Down Down Down Right Down Down Down space
    tap Up
    tap space Up space
    tap space space
    tap Down space Left space
    tap Down space Left Left space
    tap Down space Left Left Left space
    tap Up Up Up Up space
    tap space
    sleep 2
}

# wait_game_end SECONDS: the game must have ended by then; sets game_status.
wait_game_end() {
    for _ in $(seq $(( $1 * 10 ))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$game_pid" 2>/dev/null; then fail "the game still runs after $1 s"; fi
    game_status=0
    wait "$game_pid" || game_status=$?
}

# A player's own level "mine": the built-in quarry in the data folder with a green preview; sets mine.
make_own_level() {
    mine=$XDG_DATA_HOME/kelvo/levels/mine
    mkdir -p "$mine"
    cp base/maps/quarry/level.bmp "$mine/level.bmp"
    { echo level.bmp; tail -n +2 base/maps/quarry/level.txt; } >"$mine/level.txt"
    convert -size 320x200 xc:'rgb(60,200,90)' -type TrueColor BMP3:"$mine/preview.bmp"
}

# From the bot roster back through the menus and out through the credits; the game must end with status 0.
leave_through_credits() {
    tap Up space
    tap Up space
    tap Up space
    sleep 0.5
    hold Escape
    wait_game_end 5
    (( game_status == 0 )) || fail "the game exited with status $game_status"
}

# One press per call, with room for the game to draw a few frames between presses.
tap() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.25
    done
}

# Keys that the game reads as held down (Escape in a match and on the credits, Space on the final table).
hold() {
    xdotool keydown "$1"
    sleep 0.4
    xdotool keyup "$1"
    sleep 0.5
}

# The whole screen, which is the frame at twice its size, brought back to 640 x 400.
shot() {
    import -window root -filter point -resize 640x400 "$shots/$1.png"
}

brightness() {
    identify -format '%[fx:mean]' "$shots/$1.png"
}

# pixels_differ A B: how many pixels of two screenshots differ.
pixels_differ() {
    local difference
    difference=$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)
    echo "${difference%%.*}"
}

# to_docs NAME...: copies the named screenshots into the docs folder when one was given.
to_docs() {
    [[ -n $docs ]] || return 0
    mkdir -p "$docs"
    for name in "$@"; do cp "$shots/$name.png" "$docs/$name.png"; done
    step "screenshots copied to $docs"
}
