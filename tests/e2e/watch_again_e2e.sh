#!/usr/bin/env bash
# A match is watched again from its final table: the bar shows while paused, 0 to 9 and Home seek, the bar
# hides after a few seconds without a key, Escape leaves to the menus; the main menu's "r" opens the list,
# where "v" saves the replay as a video.
# Usage: watch_again_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=watch_again
source "$(dirname "$0")/e2e_lib.sh"

# bottom_band_differs A B: how many pixels of the bar's band (the frame's bottom 26 rows, doubled) differ.
bottom_band_differs() {
    convert "$shots/$1.png" -crop 640x52+0+348 +repage "$shots/$1_band.png"
    convert "$shots/$2.png" -crop 640x52+0+348 +repage "$shots/$2_band.png"
    pixels_differ "$1_band" "$2_band"
}

start_match_against_three_bots --windowed
step "player one draws the gun and runs right firing for a few seconds"
tap Home
xdotool keydown KP_6 Insert
sleep 4
xdotool keyup KP_6 Insert
hold Escape
sleep 0.5
shot table

step "r on the final table watches the match again"
tap r
sleep 1
tap p
shot paused
sleep 1.2
shot paused_later
(( $(pixels_differ paused paused_later) == 0 )) || fail "the paused replay moved"
(( $(pixels_differ paused table) > 10000 )) || fail "r did not leave the final table"

step "5 seeks to the middle, Home to the start"
tap 5
shot middle
(( $(pixels_differ middle paused) > 500 )) || fail "5 did not move the replay ($(pixels_differ middle paused) pixels)"
tap Home
shot start
(( $(pixels_differ start middle) > 500 )) || fail "Home did not move the replay"

step "the bar hides after three seconds without a key"
tap Down Down Down p
sleep 3.5
shot bar_gone
(( $(bottom_band_differs start bar_gone) > 3000 )) || fail "the bar still shows ($(bottom_band_differs start bar_gone))"
tap Up
shot bar_back
(( $(bottom_band_differs bar_back bar_gone) > 3000 )) || fail "a key did not bring the bar back"

step "Escape leaves to the menus"
hold Escape
sleep 0.5
shot menus
(( $(pixels_differ menus table) > 10000 )) || fail "Escape did not leave the replay"
tap Up space
tap Up space
shot main_menu
step "r on the main menu opens the replay list"
tap r
sleep 0.5
shot replay_list
(( $(pixels_differ replay_list main_menu) > 3000 )) || fail "r did not open the replay list"
step "v saves the replay as a video"
tap v
for _ in $(seq 40); do
    videos=("$XDG_DATA_HOME"/kelvo/videos/*.webm)
    [[ -s ${videos[0]} ]] && break
    sleep 0.5
done
[[ -s ${videos[0]} ]] || fail "no video in $XDG_DATA_HOME/kelvo/videos"
! ls "$XDG_DATA_HOME"/kelvo/videos/*.part 2>/dev/null || fail "a part of the video was left"
step "saved $(basename "${videos[0]}") ($(stat -c %s "${videos[0]}") bytes)"
# The first key puts the message away, the next leaves the list.
tap Escape
tap Escape
tap Up space
sleep 0.5
hold Escape
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"
cp "$shots/paused.png" "$shots/watch_bar.png"
to_docs watch_bar replay_list
step "passed"
