#!/usr/bin/env bash
# A network match between two games on one virtual X screen: one hosts (the menus choose one bot and the
# first level, then its lobby), the other joins 127.0.0.1 from its lobby; the host starts; each window shows
# its own human's view; the host quits and the joiner is told so.
# Usage: network_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=network
source "$(dirname "$0")/e2e_lib.sh"
port=${KELVO_TEST_PORT:-42199}

# focus PID: that game's window alone is shown (the other game's is unmapped: both fill the screen) and
# takes the keys, for the presses and shots that follow.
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

step "host: new game, one bot, the first level, the lobby"
start_game --windowed --host --port "$port" --humans-max 2
host_pid=$game_pid
tap space Up space
tap space space
tap Up space
tap space
sleep 1

step "joiner: its lobby, join"
start_game --windowed --join "127.0.0.1:$port"
join_pid=$game_pid
focus "$join_pid"
tap Down space
sleep 2
shot lobby_join
focus "$host_pid"
shot lobby_host
[[ $(pixels_differ lobby_host lobby_join) -gt 1000 ]] || fail "the two lobbies look alike"

step "host: start; each runs its fighter its own way"
tap space
sleep 3
xdotool keydown KP_4
sleep 1.5
xdotool keyup KP_4
shot view_host
focus "$join_pid"
xdotool keydown KP_6
sleep 1.5
xdotool keyup KP_6
shot view_join
kill -0 "$host_pid" 2>/dev/null || fail "the host ended during the match"
kill -0 "$join_pid" 2>/dev/null || fail "the joiner ended during the match"
[[ $(pixels_differ view_host view_join) -gt 1000 ]] || fail "both windows show the same view"
for name in lobby_host lobby_join view_host view_join; do
    light=$(brightness "$name")
    awk -v l="$light" 'BEGIN { exit !(l > 0.02) }' || fail "$name is black"
done

step "host: Escape quits the match; the joiner is told"
focus "$host_pid"
hold Escape
sleep 1
focus "$join_pid"
hold space
sleep 1
shot told_join
[[ $(pixels_differ told_join view_join) -gt 1000 ]] || fail "the joiner still shows its view"
tap space
game_pid=$join_pid
wait_game_end 10
(( game_status == 0 )) || fail "the joiner exited with status $game_status"
to_docs lobby_host lobby_join view_host view_join told_join
step "done"
