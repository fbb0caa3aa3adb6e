#!/usr/bin/env bash
# The whole game in a real window on a virtual X screen, driven by key presses: main menu, options,
# new game, three bots, the level, a match ended with Escape and Space, back through the menus and out
# through the credits.
# Usage: menus_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
# Screenshots go to e2e/menus/ beside base/; with --docs they are also copied into DIR.
e2e_name=menus
source "$(dirname "$0")/e2e_lib.sh"

step "starting the game on display $DISPLAY"
start_game

# A bare X server has no window manager to make a window full screen, so the run plays in a window,
# which the options menu opens at twice the frame size: the whole screen.
step "options: windowed mode, ok"
tap Down space Down Down Down Right Down Down Down space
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
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"

# The menu has its backdrop and text; the match is a picture of its own; the credits are mostly black.
menu_light=$(brightness main_menu)
credits_light=$(brightness credits)
awk -v m="$menu_light" -v c="$credits_light" 'BEGIN { exit !(m > 0.05 && c < m) }' ||
    fail "main menu brightness $menu_light, credits $credits_light"
difference=$(pixels_differ main_menu match)
(( difference > 10000 )) || fail "the match looks like the main menu ($difference pixels differ)"

to_docs main_menu match
step "passed"
