#!/usr/bin/env bash
# Two games that name the same lobby in their settings, on one virtual X screen: one hosts from the menus and
# is listed there; the other's join list shows the game twice, found on this network and listed at the lobby,
# each with its round trip, and joining the listed one meets the host through the lobby and reaches its
# lobby; the host starts and both play.
# Usage: lobby_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/, kelvo-lobby beside KELVO)
e2e_name=lobby
source "$(dirname "$0")/e2e_lib.sh"
# Beside the network run's port, which runs at the same time.
port=$(( ${KELVO_TEST_PORT:-42199} + 3 ))
lobby_port=$(( port + 1 ))

"$(dirname "$kelvo")/kelvo-lobby" --port "$lobby_port" --bind 127.0.0.1 >/dev/null &
game_pids+=("$!")
mkdir -p "$XDG_CONFIG_HOME/kelvo"
echo "lobby = 127.0.0.1:$lobby_port" >"$XDG_CONFIG_HOME/kelvo/settings.ini"

# await_change NAME REFERENCE WHAT: shots into NAME until one differs from REFERENCE, for up to 15 s.
await_change() {
    for _ in $(seq 30); do
        shot "$1"
        [[ $(pixels_differ "$1" "$2") -gt 1000 ]] && return 0
        sleep 0.5
    done
    fail "$3"
}

step "host, from the menus alone: new game, host a network game, one bot, the first level, the lobby"
host_from_menus

step "joiner: the join list, with the host found here and listed at the lobby"
open_join_list
shot join_list_empty
tap Down Up
# The first row found on this network, then the second listed at the lobby: Up from "enter an address"
# chooses the last row, so the list must change twice.
await_change join_list_one join_list_empty "the join list found no game"
await_change join_list_lobby join_list_one "the join list shows no second game"

step "joiner: the listed game, met through the lobby"
tap Up space
await_change lobby_join_listed join_list_lobby "joining the listed game showed nothing new"
focus "$host_pid"
shot lobby_host_listed
[[ $(pixels_differ lobby_host_listed lobby_join_listed) -gt 1000 ]] || fail "the two lobbies look alike"

step "host: start; the joiner plays"
tap space
sleep 3
focus "$join_pid"
xdotool keydown KP_6
sleep 1.5
xdotool keyup KP_6
shot view_join_listed
kill -0 "$host_pid" 2>/dev/null || fail "the host ended during the match"
kill -0 "$join_pid" 2>/dev/null || fail "the joiner ended: it did not reach the host through the lobby"
[[ $(pixels_differ view_join_listed lobby_join_listed) -gt 1000 ]] || fail "the joiner's match did not start"
to_docs join_list_lobby
