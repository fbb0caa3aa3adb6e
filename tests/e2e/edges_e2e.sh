#!/usr/bin/env bash
# The game at the edges of its platform, in a real window on a virtual X screen: SIGTERM and SIGHUP end it
# cleanly; F11 and Alt+Enter switch between window and full screen as the options entry does, through the
# window surface and through the renderer, and the settings keep the mode; a resized window keeps a whole
# scale centred on black; an X server that dies under the game ends it within a second with a failure status
# and one line.
# Usage: edges_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=edges
# Larger than the preferred window, so that the fitted window and full screen differ.
e2e_screen=1920x1200x24
source "$(dirname "$0")/e2e_lib.sh"

for signal in TERM HUP; do
    step "SIG$signal ends the game cleanly"
    start_game
    kill -"$signal" "$game_pid"
    wait_game_end 2
    (( game_status == 0 )) || fail "SIG$signal: the game exited with status $game_status"
done

# The options row of the display entry, as the screen shows it in the fitted window.
display_row() { import -window root -crop 880x90+720+590 "$shots/$1.png"; }
# Pixels that differ clearly between two pictures; the scrolling backdrop stays under the fuzz.
clearly_differ() { compare -metric AE -fuzz 25% "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; }
# display_row_when NAME differs|matches REFERENCE: shoots the row as NAME until it clearly differs from, or
# matches, REFERENCE; false after 5 s. A loaded machine may draw the change a while after the key.
display_row_when() {
    local name=$1 relation=$2 reference=$3 pixels
    for _ in $(seq 20); do
        display_row "$name"
        pixels=$(clearly_differ "$name" "$reference")
        if [[ $relation == differs ]]; then
            (( pixels > 10000 )) && return 0
        else
            (( pixels < 2000 )) && return 0
        fi
        sleep 0.25
    done
    return 1
}

settings=$XDG_CONFIG_HOME/kelvo/settings.ini
for presentation in surface renderer; do
    step "F11 and Alt+Enter through the $presentation"
    export KELVO_PRESENTATION=$presentation
    rm -f "$settings"  # a first run: full screen
    start_game
    tap F11
    # The window manager may take a while on a loaded machine: watched for up to 5 s.
    for _ in $(seq 50); do
        geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
        [[ $geometry == 1280x800 ]] && break
        sleep 0.1
    done
    [[ $geometry == 1280x800 ]] || fail "the window left full screen at $geometry, not the fitted 1280x800"
    tap Down space Down Down Down
    tap Right
    display_row windowed_by_option
    tap Left
    display_row_when fullscreen_by_option differs windowed_by_option || fail "window and full screen look alike"
    tap F11
    display_row_when windowed_by_f11 matches windowed_by_option ||
        fail "windowed_by_f11 and windowed_by_option differ"
    tap alt+Return
    display_row_when fullscreen_by_alt_enter matches fullscreen_by_option ||
        fail "fullscreen_by_alt_enter and fullscreen_by_option differ"
    kill -TERM "$game_pid"
    wait_game_end 2
done
unset KELVO_PRESENTATION

step "F11 on the first run: the window is what the settings keep"
rm -f "$settings"
start_game
tap F11
kill -TERM "$game_pid"
wait_game_end 2
grep -qx 'display = window' "$settings" || fail "the settings say $(grep display "$settings" || echo nothing)"

step "a resized window keeps a whole scale, centred on black"
start_game  # in the window the settings keep
xdotool windowsize "$window" 1000 700
sleep 1
import -window "$window" "$shots/resized.png"
corner=$(convert "$shots/resized.png" -crop 150x120+0+0 -format '%[fx:maxima]' info:)
middle=$(convert "$shots/resized.png" -crop 600x360+200+170 -format '%[fx:mean]' info:)
awk -v c="$corner" -v m="$middle" 'BEGIN { exit !(c == 0 && m > 0.05) }' ||
    fail "corner brightness $corner, middle $middle"
kill -TERM "$game_pid"
wait_game_end 2

step "the X server dies under the game"
errors=$scratch/errors.txt
start_game 2>"$errors"
kill -KILL "$xvfb_pid"
wait_game_end 1
(( game_status != 0 )) || fail "the game reported success after losing its display"
lines=$(wc -l <"$errors")
(( lines == 1 )) || fail "expected one line on standard error, got $lines: $(cat "$errors")"
step "it said: $(cat "$errors")"
step "passed"
