#!/usr/bin/env bash
# A match that cannot start: a player's own level whose picture goes away while the game runs. The bot
# roster comes back with the reason over it on a darkened band, the game keeps running, the reason is on
# standard error too, and the next key puts it away.
# Usage: failed_match_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=failed_match
source "$(dirname "$0")/e2e_lib.sh"

make_own_level

# The left margin beside the message's lines, which the band covers whatever their number.
band() { convert "$shots/$1.png" -crop 16x100+2+150 -format '%[fx:mean]' info:; }

step "starting the game on display $DISPLAY"
start_game 2>"$scratch/stderr"

step "options: windowed mode, ok"
tap Down space Down Down Down Right Down Down Down space
tap Up

step "new game, accept, no bots, then the roster's accept"
tap space Up space
tap Up
shot roster
rm "$mine/level.bmp"

step "accept, Right to the own level, whose picture is gone, Space"
tap space Right space
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the match could not start"
shot message
grep -q "could not load image .*mine/level.bmp" "$scratch/stderr" ||
    fail "standard error does not name the picture: $(cat "$scratch/stderr")"
plain=$(band roster)
shown=$(band message)
step "mean brightness where the message lies: $plain without it, $shown with it"
awk -v a="$plain" -v b="$shown" 'BEGIN { exit !(b < 0.7 * a) }' || fail "no darkened band with the message"

step "a key puts it away"
tap Down
shot after
after=$(band after)
awk -v a="$plain" -v b="$after" 'BEGIN { exit !(b > 0.8 * a) }' || fail "the message still shows ($after)"

step "back, back, exit, Escape"
leave_through_credits
step "passed"
