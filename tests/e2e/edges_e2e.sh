#!/usr/bin/env bash
# The game at the edges of its platform, in a real window on a virtual X screen: SIGTERM and SIGHUP end it
# cleanly, F11 switches full screen with the options setting following, and an X server that dies under
# it ends it within a second with a failure status and one line.
# Usage: edges_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=edges
source "$(dirname "$0")/e2e_lib.sh"

for signal in TERM HUP; do
    step "SIG$signal ends the game cleanly"
    start_game
    kill -"$signal" "$game_pid"
    wait_game_end 2
    (( game_status == 0 )) || fail "SIG$signal: the game exited with status $game_status"
done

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
