#!/usr/bin/env bash
# The whole game in a real window on a virtual X screen, driven by key presses: main menu, options,
# new game, three bots, the level, a match ended with Escape and Space, back through the menus and out
# through the credits.
# Usage: run_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
# Screenshots go to e2e/ beside base/; with --docs they are also copied into DIR.
set -euo pipefail

usage() { echo "usage: run_e2e.sh KELVO [--docs DIR]"; exit 2; }
[[ $# -eq 1 || ($# -eq 3 && $2 == --docs) ]] || usage
[[ -x $1 ]] || { echo "e2e: $1 is not a program"; exit 1; }
kelvo=$(realpath "$1")
docs=""
if [[ $# -eq 3 ]]; then docs=$(realpath "$3"); fi
[[ -d base ]] || { echo "e2e: no base/ in $(pwd)"; exit 1; }
shots=$(pwd)/e2e
mkdir -p "$shots"
rm -f "$shots"/*.png

# Twice the menu size, so the full-screen frame fills the screen at a whole scale without borders.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
game_pid=""
# The game goes before its X server, and for good: a game that loses its display may never end.
cleanup() {
    if [[ -n $game_pid ]]; then
        kill "$game_pid" 2>/dev/null || true
        for _ in $(seq 20); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$game_pid" 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || { echo "e2e: FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$display_file")

step() { echo "e2e: $*"; }
fail() { echo "e2e: FAILED: $*"; exit 1; }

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

step "starting the game on display $DISPLAY"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$kelvo" &
game_pid=$!
# Waits for the window a while, and not at all once the game has ended.
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Kelvo$' 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
done
[[ -n $window ]] || fail "no Kelvo window after ten seconds"
sleep 1.5
xdotool windowfocus "$window" 2>/dev/null || true

# A bare X server has no window manager to make a window full screen, so the run plays in a window,
# which the options menu opens at twice the frame size: the whole screen.
step "options: windowed mode, ok"
tap Down space Down Down Down Right Down Down space
tap Up
shot main_menu

step "new game, accept, bots in the first three slots, accept, the first level"
tap space Up space
tap space space
tap Down space Left space
tap Down space Left Left space
tap Up Up Up space
tap space
sleep 3
# Player one draws the gun (Home), then runs right, firing (numeric keypad 6 and Insert).
tap Home
xdotool keydown KP_6 Insert
sleep 1.2
shot match
xdotool keyup KP_6 Insert
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the match"

step "Escape ends the match, Space leaves the table"
hold Escape
sleep 0.5
shot final_table
hold space
sleep 1

step "back, back, exit"
tap Up space
tap Up space
tap Up space
sleep 0.5
shot credits

step "Escape leaves the credits"
hold Escape
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game still runs after the credits"; fi
wait "$game_pid" || fail "the game exited with status $?"
game_pid=""

# The menu has its backdrop and text; the match is a picture of its own; the credits are mostly black.
menu_light=$(brightness main_menu)
credits_light=$(brightness credits)
awk -v m="$menu_light" -v c="$credits_light" 'BEGIN { exit !(m > 0.05 && c < m) }' ||
    fail "main menu brightness $menu_light, credits $credits_light"
difference=$(compare -metric AE "$shots/main_menu.png" "$shots/match.png" null: 2>&1 || true)
(( ${difference%%.*} > 10000 )) || fail "the match looks like the main menu ($difference pixels differ)"

if [[ -n $docs ]]; then
    mkdir -p "$docs"
    cp "$shots/main_menu.png" "$docs/main_menu.png"
    cp "$shots/match.png" "$docs/match.png"
    step "screenshots copied to $docs"
fi
step "passed"
