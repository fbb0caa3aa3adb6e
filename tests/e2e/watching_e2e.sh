#!/usr/bin/env bash
# A spectator from the menus: kelvo-sim hosts and joins a paced match on 127.0.0.1, and the game, from the
# new game screen's "join a network game", switches its join list to "watch", chooses the game found there,
# waits in the lobby without a fighter, watches the match and steps through the players' views with Right
# and Left; Escape leaves, and the players play on to the same end.
# Usage: watching_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=watching
source "$(dirname "$0")/e2e_lib.sh"
port=${KELVO_TEST_PORT:-42198}
sim=$(dirname "$kelvo")/kelvo-sim
sims=()
e2e_sim_cleanup() {
    for pid in "${sims[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    e2e_cleanup
}
trap e2e_sim_cleanup EXIT

# poll SECONDS COMMAND...: runs the command every tenth of a second until it succeeds; false after SECONDS.
poll() {
    local tries=$(($1 * 10))
    shift
    for ((try = 0; try < tries; try++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
host_said() { grep -qs -- "$1" "$scratch/host.err"; }
# orange_share NAME GEOMETRY: the share of that part of a screenshot in the menus' highlight.
orange_share() {
    convert "$shots/$1.png" -crop "$2" +repage -fx '(r > 0.8 && b < 0.45) ? 1 : 0' -format '%[fx:mean]' info:
}
first_game=110x40+36+86

step "kelvo-sim hosts a paced match for two humans and one spectator"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$sim" --host "$port" --humans 2 --spectators 1 --bots 3 \
    --frames 3000 --paced --name mirek >"$scratch/host.out" 2>"$scratch/host.err" &
sims+=($!)
poll 20 host_said "hosting on" || fail "the host did not open its lobby"

step "the game: new game, join a network game, accept; Left switches the list to watching"
mkdir -p "$XDG_CONFIG_HOME/kelvo"
echo "name = ida" >"$XDG_CONFIG_HOME/kelvo/settings.ini"
start_game --windowed --port "$port"
tap space Right Right Right Up space
sleep 0.5
shot join_start
tap Left
shot watch_list
[[ $(pixels_differ join_start watch_list) -gt 300 ]] || fail "the list does not show that it watches"

step "the game found on the network is chosen: Up lands on it once it is listed (else on back)"
found=0
for ((try = 0; try < 20; try++)); do
    tap Up
    shot chosen
    if awk -v share="$(orange_share chosen "$first_game")" 'BEGIN { exit !(share > 0.05) }'; then
        found=1
        break
    fi
    tap Down
    sleep 0.3
done
((found)) || fail "the hosted game never came into the list"
tap space
poll 20 host_said "ida watches from" || fail "the host saw no spectator"
sleep 0.5
shot lobby_watch

step "a kelvo-sim joiner comes; the host starts and the spectator's window shows the match"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$sim" --join "127.0.0.1:$port" --skin 1 --name vexa --paced \
    >"$scratch/join.out" 2>"$scratch/join.err" &
join_pid=$!
sims+=("$join_pid")
shows_match() {
    shot watching
    [[ $(pixels_differ lobby_watch watching) -gt 20000 ]]
}
poll 30 shows_match || fail "the spectator never showed the match"
sleep 2
shot view_first

step "Right steps to the other player's view, Right again back round, Left the other way"
tap Right
sleep 0.5
shot view_second
tap Right
sleep 0.5
shot view_round
tap Left
sleep 0.5
shot view_left
for name in watch_list lobby_watch view_first view_second view_round view_left; do
    light=$(brightness "$name")
    awk -v l="$light" 'BEGIN { exit !(l > 0.02) }' || fail "$name is black"
done
[[ $(pixels_differ view_first view_second) -gt 1000 ]] || fail "Right did not change the view"
[[ $(pixels_differ view_round view_left) -gt 1000 ]] || fail "Left did not change the view"
kill -0 "$game_pid" 2>/dev/null || fail "the spectator ended during the match"

step "Escape: the spectator leaves, and the players play on to the same end"
hold Escape
poll 10 host_said "stopped watching" || fail "the host did not see the spectator go"
hold space
poll 90 eval '! kill -0 "$join_pid" 2>/dev/null' || fail "the joiner did not end"
wait "$join_pid" || fail "the joiner ended with an error: $(cat "$scratch/join.err")"
host_hash=$(poll 10 grep -q stateHash "$scratch/host.out" && grep -o '"stateHash": "[0-9a-f]*"' "$scratch/host.out")
join_hash=$(grep -o '"stateHash": "[0-9a-f]*"' "$scratch/join.out")
[[ -n $host_hash && $host_hash == "$join_hash" ]] || fail "the players ended apart: $host_hash, $join_hash"
if grep -q "a bot plays on" "$scratch/host.err"; then fail "the spectator's going disturbed the players"; fi
kill -0 "$game_pid" 2>/dev/null || fail "the game ended with the match"
to_docs watch_list lobby_watch view_second
step "done"
