#!/usr/bin/env bash
# A match played with keys pressed is recorded; kelvo-sim finds that its replay comes out as recorded, and
# `kelvo --replay` plays it in the window to the same final table the live match ended on.
# Usage: replay_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=replay
source "$(dirname "$0")/e2e_lib.sh"
sim=$(dirname "$kelvo")/kelvo-sim
[[ -x $sim ]] || fail "no kelvo-sim beside $kelvo"

start_match_against_three_bots
step "player one draws the gun, runs right firing, jumps, runs back"
tap Home
xdotool keydown KP_6 Insert
sleep 1.5
tap KP_8
xdotool keyup KP_6
xdotool keydown KP_4
sleep 1.5
shot live_match
xdotool keyup KP_4 Insert
sleep 0.5
hold Escape
sleep 0.5
shot live_end
hold space
step "out through the credits"
leave_through_credits

replays=("$XDG_DATA_HOME"/kelvo/replays/*.kelvo-replay)
(( ${#replays[@]} == 1 )) && [[ -f ${replays[0]} ]] || fail "expected one replay, found: ${replays[*]}"
replay=${replays[0]}
step "recorded $(basename "$replay") ($(stat -c %s "$replay") bytes)"

report=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$sim" --replay "$replay")
[[ $report == *'"replayMatches": true'* ]] || fail "kelvo-sim says the replay does not match: $report"

# table_differs A B: how many pixels of two final tables differ above their last line, which only the live
# one's offer to watch again makes longer.
table_differs() {
    convert "$shots/$1.png" -crop 640x360+0+0 +repage "$shots/$1_top.png"
    convert "$shots/$2.png" -crop 640x360+0+0 +repage "$shots/$2_top.png"
    pixels_differ "$1_top" "$2_top"
}

step "kelvo --replay plays it to its final table"
start_game --windowed --replay "$replay"
shot replay_match
# The replay keeps the recorded pace: the match took about six seconds.
for _ in $(seq 30); do
    sleep 1
    shot replay_end
    (( $(table_differs live_end replay_end) == 0 )) && break
done
difference=$(table_differs live_end replay_end)
(( difference == 0 )) || fail "the replay's final table differs from the live one in $difference pixels"
hold space
wait_game_end 5
(( game_status == 0 )) || fail "the replay exited with status $game_status"
# Both showed the match being played before its table.
for name in live_match replay_match; do
    difference=$(pixels_differ "$name" live_end)
    (( difference > 10000 )) || fail "$name looks like the final table ($difference pixels differ)"
done

step "passed"
