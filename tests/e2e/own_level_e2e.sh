#!/usr/bin/env bash
# A player's own level, kept in the data folder, shows in the level selection after the built-in ones
# (and a folder that cannot be one is named under it) and is played: the built-in quarry copied into a folder of its own with a green preview, chosen with
# Right from the first level (which wraps to the last), a short match on it, and out through the menus.
# Usage: own_level_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=own_level
source "$(dirname "$0")/e2e_lib.sh"

make_own_level
mkdir -p "$XDG_DATA_HOME/kelvo/levels/Broken"

step "starting the game on display $DISPLAY"
start_game

step "options: windowed mode, ok"
tap Down space Down Down Down Right Down Down Down space
tap Up

step "new game, accept, no bots, accept, then Right to the last level"
tap space Up space
tap Up space
shot first_level
tap Right
# A loaded machine may draw the next frame late, so the preview is watched for a while.
for _ in $(seq 20); do
    shot own_level
    preview=$(convert "$shots/own_level.png" -format '%[pixel:p{300,200}]' info:)
    [[ $preview == "srgb(60,200,90)" ]] && break
    sleep 0.25
done
[[ $preview == "srgb(60,200,90)" ]] || fail "the level selection shows $preview where the own level's preview lies"
# Under the preview, how many of the player's levels were left out and why: "Broken" is not lower case.
notes=$(convert "$shots/first_level.png" -crop 600x42+20+272 +repage -colorspace gray -threshold 60% -format '%[fx:mean]' info:)
awk -v s="$notes" 'BEGIN { exit !(s > 0.03) }' || fail "no note on the left-out level under the list ($notes)"
difference=$(pixels_differ first_level own_level)
(( difference > 5000 )) || fail "Right did not move to another level ($difference pixels differ)"

step "a match on it, ended with Escape and Space"
tap space
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the match on the own level"
shot match
hold Escape
sleep 0.5
hold space
sleep 1

step "back, back, exit, Escape"
leave_through_credits
step "passed"
