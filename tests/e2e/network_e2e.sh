#!/usr/bin/env bash
# A network match between two games on one virtual X screen, from the menus alone: one hosts (the new game
# screen's "host a network game", one bot and the first level, then its lobby), the other finds it in its
# join list and joins by the address typed in the field; the host starts; each window shows its own human's
# view; the host ends the match with Escape and both come back to their lobbies from the final table; the
# host starts a second match with the same joiner, ends it too and leaves its lobby, and the joiner is told.
# Usage: network_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=network
source "$(dirname "$0")/e2e_lib.sh"
port=${KELVO_TEST_PORT:-42199}

step "host, from the menus alone: new game, host a network game, one bot, the first level, the lobby"
host_from_menus

step "joiner, from the menus alone: new game, join a network game; the host is in the list"
open_join_list
sleep 2.5
shot join_list

step "joiner: the address field refuses what is not an address, then joins the one typed"
tap space
xdotool type --delay 60 "127.0.0.1:"
tap Return
sleep 0.5
shot address_refused
xdotool type --delay 60 "$port"
sleep 0.5
shot address_field
[[ $(pixels_differ address_refused address_field) -gt 300 ]] || fail "the field shows no refusal"
tap Return
sleep 2
shot lobby_join
focus "$host_pid"
sleep 0.5
shot lobby_host
[[ $(pixels_differ lobby_host lobby_join) -gt 1000 ]] || fail "the two lobbies look alike"
[[ $(pixels_differ join_list address_field) -gt 1000 ]] || fail "the join list and the address field look alike"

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
for name in join_list address_field lobby_host lobby_join view_host view_join; do
    light=$(brightness "$name")
    awk -v l="$light" 'BEGIN { exit !(l > 0.02) }' || fail "$name is black"
done

step "host: Escape ends the match; both come back to their lobbies from the final table"
focus "$host_pid"
hold Escape
hold space
# The joiner is still at its final table: the start waits for it.
tap space
sleep 0.5
shot lobby_host_waiting
focus "$join_pid"
hold space
shot lobby_join_again
focus "$host_pid"
sleep 0.5
shot lobby_host_again
kill -0 "$host_pid" 2>/dev/null || fail "the host ended with the match"
kill -0 "$join_pid" 2>/dev/null || fail "the joiner ended with the match"
[[ $(pixels_differ lobby_join_again view_join) -gt 1000 ]] || fail "the joiner still shows its view"
[[ $(pixels_differ lobby_host_waiting view_host) -gt 1000 ]] || fail "the host still shows its view"
[[ $(pixels_differ lobby_host_waiting lobby_host_again) -gt 200 ]] || fail "the host's lobby does not show the joiner back"

step "host: another level in the lobby, then a second match with the same joiner"
focus "$host_pid"
tap Up Up Up space
sleep 0.5
# The level list steps on with Left.
tap Left space
sleep 0.5
shot lobby_host_level
[[ $(pixels_differ lobby_host_level lobby_host_again) -gt 300 ]] || fail "the lobby shows the level it had"
tap Down Down Down space
sleep 3
shot second_host
focus "$join_pid"
xdotool keydown KP_6
sleep 1
xdotool keyup KP_6
shot second_join
kill -0 "$join_pid" 2>/dev/null || fail "the joiner ended during the second match"
[[ $(pixels_differ second_join lobby_join_again) -gt 1000 ]] || fail "the joiner's second match did not start"
[[ $(pixels_differ second_host lobby_host_again) -gt 1000 ]] || fail "the host's second match did not start"

step "host: Escape, then back out of the lobby; the joiner is told the host quit"
focus "$host_pid"
hold Escape
hold space
tap Escape
focus "$join_pid"
hold space
shot told_join
[[ $(pixels_differ told_join second_join) -gt 1000 ]] || fail "the joiner still shows its view"
[[ $(pixels_differ told_join lobby_join_again) -gt 1000 ]] || fail "the joiner still shows its lobby"
to_docs join_list address_field lobby_host lobby_join view_host view_join lobby_host_waiting lobby_join_again told_join
step "done"
