#!/usr/bin/env bash
# A game installed without its video module: "v" in the replay list tells the player what is missing over
# the list, leaves no file, and the game goes on and ends as usual.
# Usage: video_module_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=video_module
source "$(dirname "$0")/e2e_lib.sh"

# message_pixels NAME: how many pixels of the message's orange letters the middle of the shot holds (the
# backdrop moves, so whole shots always differ).
message_pixels() {
    convert "$shots/$1.png" -crop 600x200+20+100 +repage -fx '(r > 0.85 && g > 0.35 && b < 0.25) ? 1 : 0' \
        -format '%[fx:round(mean * w * h)]' info:
}

step "a replay in the list, and the game copied where no video module lies beside it"
replays=$XDG_DATA_HOME/kelvo/replays
mkdir -p "$replays" "$scratch/bare"
"$(dirname "$kelvo")/kelvo-sim" --bots 2 --frames 180 --record "$replays/20261219-120000-quarry.kelvo-replay" \
    >/dev/null || fail "kelvo-sim could not record a replay"
cp "$kelvo" "$scratch/bare/kelvo"
kelvo=$scratch/bare/kelvo
start_game --windowed
tap r
shot replay_list
(( $(message_pixels replay_list) == 0 )) || fail "the list shows a message before v"

step "v tells what is missing over the list"
tap v
for _ in $(seq 40); do
    shot message
    (( $(message_pixels message) > 5000 )) && break
    sleep 0.25
done
(( $(message_pixels message) > 5000 )) || fail "no message over the list"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
! ls "$XDG_DATA_HOME"/kelvo/videos/* 2>/dev/null || fail "a video file was left"

step "a key puts the message away"
tap Down
for _ in $(seq 40); do
    shot after
    (( $(message_pixels after) == 0 )) && break
    sleep 0.25
done
(( $(message_pixels after) == 0 )) || fail "the message stays after a key"
tap Escape
tap Up space
sleep 0.5
hold Escape
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"
step "passed"
