#!/bin/bash
# Network matches between kelvo-sim processes on 127.0.0.1, one human each: the same table and state hash
# everywhere, and each way a match can go wrong ends as it should. Every process runs under a time limit.
# The hostile cases add a machine of the tests' own that misbehaves beside an honest joiner: the honest ones
# end alike and the hostile one is dropped.
# usage: check_network_match.sh KELVO_SIM CASE PORT HOSTILE_PEER   (run from the folder that holds base/)
set -u
sim=$1
case=$2
port=$3
peer=$4
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# run NAME ARGS...: one process in the background, its output in NAME.out and NAME.err, killed if it
# outlives the time limit. PROGRAM, when set, runs instead of kelvo-sim.
run() {
    local name=$1
    shift
    "${program:-$sim}" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$!
    pids+=("$pid")
    eval "pid_$name=$pid"
    (
        for ((second = 0; second < 120; second++)); do
            kill -0 "$pid" 2>/dev/null || exit 0
            sleep 1
        done
        kill -9 "$pid"
    ) >/dev/null 2>&1 &
}

host() { run host --host "$port" "$@"; sleep 0.3; }
joiner() { local n=$1; shift; run "join$n" --join "127.0.0.1:$port" --skin "$n" "$@"; }
spectator() { local n=$1; shift; run "watch$n" --spectate "127.0.0.1:$port" --name "watcher $n" "$@"; }
hostile() { program=$peer run hostile "$1" "127.0.0.1:$port" "${2:-30}"; }
# Waits up to 30 s until the host has said the text.
await_host() {
    for ((tries = 0; tries < 300; tries++)); do
        grep -q -- "$1" "$work/host.err" && return 0
        sleep 0.1
    done
    fail "the host did not say: $1"
}

table() { grep -o '"scoreboard": \[[^]]*\]' "$work/$1.out"; }
state() { grep -o '"stateHash": "[0-9a-f]*"' "$work/$1.out"; }

expect_same_match() {
    local first=$1
    shift
    [ -n "$(state "$first")" ] || fail "$first printed no state hash"
    for other in "$@"; do
        [ "$(table "$first")" = "$(table "$other")" ] || fail "$first and $other end with other tables"
        [ "$(state "$first")" = "$(state "$other")" ] || fail "$first and $other end in other states"
    done
}

# expect_status STATUS NAME: waits for the process (in this shell, which started it) and checks its status.
expect_status() {
    local want=$1 name=$2 pid got
    eval "pid=\$pid_$name"
    wait "$pid"
    got=$?
    [ "$got" = "$want" ] || fail "$name exited $got, not $want"
}

expect_said() {
    grep -q -- "$2" "$work/$1.err" || fail "$1 did not say: $2"
}

# A match of the host, an honest joiner and a hostile machine: the honest two end alike, and the host
# dropped the hostile one saying why.
expect_hostile_dropped() {
    local why=$1
    expect_status 0 host
    expect_status 0 join1
    expect_status 0 hostile
    expect_same_match host join1
    expect_said host "hostile $why, a bot plays on"
}

case $case in
humans2)
    host --humans 2 --bots 6 --until-over
    joiner 1
    expect_status 0 host
    expect_status 0 join1
    grep -q '"matchOver": true' "$work/host.out" || fail "the match did not reach the frag limit"
    expect_same_match host join1
    ;;
humans4 | humans8)
    humans=${case#humans}
    host --humans "$humans" --bots 18 --frames 1500
    for ((n = 1; n < humans; n++)); do joiner "$n"; done
    expect_status 0 host
    names=(host)
    for ((n = 1; n < humans; n++)); do
        expect_status 0 "join$n"
        names+=("join$n")
    done
    expect_same_match "${names[@]}"
    # Twenty fighters at most: 8 humans leave room for 12 bots.
    rows=$(table host | grep -o '"id"' | wc -l)
    [ "$rows" = $((humans + (humans == 8 ? 12 : 16))) ] || fail "the table has $rows rows"
    ;;
killed_peer)
    host --humans 3 --bots 4 --frames 30000 --record "$work/host.replay"
    joiner 1 --record "$work/join1.replay"
    joiner 2 --name "second joiner"
    # Killed once the match runs: on a busy machine a second may not see it in.
    await_host "second joiner joined from"
    sleep 1
    kill -9 "$pid_join2"
    expect_status 0 host
    expect_status 0 join1
    expect_said host "second joiner .*, a bot plays on"
    expect_same_match host join1
    # Each machine's recording, the bots' turn included, plays again into the same end.
    for name in host join1; do
        "$sim" --replay "$work/$name.replay" >"$work/replayed_$name.out" 2>"$work/replayed_$name.err" ||
            fail "the replay of $name did not play"
        grep -q '"replayMatches": true' "$work/replayed_$name.out" || fail "the replay of $name differs"
        expect_same_match host "replayed_$name"
    done
    ;;
killed_host)
    host --humans 3 --bots 4 --frames 30000
    joiner 1
    joiner 2
    # Killed once both are in: a joiner still connecting would wait for a host to come.
    await_host "vexa joined from"
    await_host "brann joined from"
    sleep 1
    kill -9 "$pid_host"
    expect_status 1 join1
    expect_status 1 join2
    expect_said join1 "the host"
    expect_said join2 "the host"
    ;;
version)
    host --humans 2 --bots 2 --frames 300
    joiner 1 --test-protocol 99
    expect_status 1 join1
    expect_said join1 "refused this machine: the host runs kelvo .* (protocol [0-9]*), this machine kelvo .* (protocol 99)"
    expect_said host "refused 127.0.0.1:[0-9]*: it runs kelvo .* (protocol 99)"
    # The host keeps its lobby open for the right version.
    joiner 2
    expect_status 0 join2
    expect_status 0 host
    expect_same_match host join2
    ;;
content)
    mkdir "$work/other"
    cp -r base "$work/other/base"
    printf 'x' >>"$work/other/base/maps/maps.txt"
    host --humans 2 --bots 2 --frames 300
    (cd "$work/other" && timeout -s KILL 60 "$sim" --join "127.0.0.1:$port" >"$work/join1.out" 2>"$work/join1.err")
    [ $? = 1 ] || fail "a joiner with other content was not refused"
    expect_said join1 "refused this machine: the host.s base/ differs from this machine.s"
    expect_said host "refused 127.0.0.1:[0-9]*: its base/ differs"
    kill -9 "$pid_host"
    ;;
full)
    host --humans 2 --bots 2 --frames 40000
    joiner 1
    # The second comes once the first is in and the match has begun: on a busy machine it could otherwise
    # be first.
    await_host "joined from"
    sleep 0.5
    joiner 2
    expect_status 1 join2
    expect_said join2 "refused this machine: the match has already started"
    expect_status 0 host
    expect_status 0 join1
    expect_same_match host join1
    ;;
desync)
    # The host's match is the reference: the joiner out of step leaves, and the others play on.
    host --humans 3 --bots 4 --frames 3000
    joiner 1
    joiner 2 --test-nudge-at 100 --name nudged
    expect_status 0 host
    expect_status 0 join1
    expect_status 1 join2
    expect_same_match host join1
    # Nudged after frame 100 where nothing predicted is left to run again: the next checkpoint catches it.
    frame=$(grep -o 'this machine went out of step at frame [0-9]*' "$work/join2.err" | grep -o '[0-9]*$')
    [ -n "$frame" ] || fail "join2 was not told it went out of step"
    [ $((frame % 64)) = 0 ] && [ "$frame" -gt 100 ] || fail "out of step at frame $frame, not a checkpoint after 100"
    expect_said host "nudged went out of step at frame $frame, a bot plays on"
    ;;
lobby_twice)
    # Two matches in a row in one lobby: the same joiners, each printing both results, alike per match.
    host --humans 3 --bots 4 --frames 400 --matches 2
    joiner 1
    joiner 2
    for name in host join1 join2; do expect_status 0 "$name"; done
    expect_same_match host join1 join2
    [ "$(state host | wc -l)" = 2 ] || fail "the host printed $(state host | wc -l) results, not 2"
    grep -q '^\[' "$work/host.out" || fail "two results are not a JSON array"
    [ "$(state host | sort -u | wc -l)" = 2 ] || fail "the second match is the first again"
    [ "$(grep -o '"humans": 3' "$work/join2.out" | wc -l)" = 2 ] || fail "the second match lost a joiner"
    ;;
lobby_leaver)
    # A joiner that leaves the lobby after the first match: the host says so, the second is played without it.
    host --humans 3 --bots 4 --frames 400 --matches 2
    joiner 1
    joiner 2 --matches 1 --name leaver
    for name in host join1 join2; do expect_status 0 "$name"; done
    expect_said host "leaver (127.0.0.1:[0-9]*) left"
    expect_same_match host join1
    [ "$(state join2)" = "$(state host | head -1)" ] || fail "the leaver's match is not the first"
    [ "$(grep -o '"humans": [0-9]' "$work/host.out" | tr '\n' ' ')" = '"humans": 3 "humans": 2 ' ] ||
        fail "the matches had other humans: $(grep -o '"humans": [0-9]' "$work/host.out")"
    ;;
hostile_stall)
    # Its actions stop at frame 30 while its pongs go on: dropped once it has owed them 3 s.
    host --humans 3 --bots 2 --frames 600
    joiner 1
    hostile stall
    expect_hostile_dropped "sent no input for 3 seconds"
    ;;
hostile_flood)
    host --humans 3 --bots 2 --frames 600
    joiner 1
    hostile flood
    expect_hostile_dropped "sent no input for 3 seconds"
    ;;
hostile_lie)
    # One 13-byte packet with a made-up hash.
    host --humans 3 --bots 2 --frames 600
    joiner 1
    hostile lie
    expect_hostile_dropped "went out of step at frame 64"
    grep -q "this machine went out of step at frame 64" "$work/hostile.out" || fail "the liar was not told"
    ;;
hostile_nohash)
    host --humans 3 --bots 2 --frames 600
    joiner 1
    hostile nohash
    expect_hostile_dropped "sent no hash for 2 checkpoints"
    ;;
hostile_squat)
    # Silent connections every 100 ms from the start: the honest joiner still gets in, and in time.
    host --humans 2 --bots 2 --frames 600
    # From another address of the loopback, as from another machine than the honest ones.
    program=$peer run hostile squat "127.0.0.1:$port" 12 127.0.0.2
    sleep 2
    joiner 1
    expect_status 0 host
    expect_status 0 join1
    expect_same_match host join1
    expect_said host "it said no hello"
    expect_said host "turned away 127.0.0.2:[0-9]*: its address has connections enough waiting"
    kill "$pid_hostile" 2>/dev/null
    ;;
spectate)
    # Seated before the joiner: a two-human host still takes the joiner, since spectators count apart.
    host --humans 2 --spectators 1 --bots 6 --until-over --record "$work/host.replay"
    spectator 1 --record "$work/watch1.replay"
    await_host "watcher 1 watches from"
    joiner 1
    expect_status 0 host
    expect_status 0 join1
    expect_status 0 watch1
    grep -q '"matchOver": true' "$work/host.out" || fail "the match did not reach the frag limit"
    expect_same_match host join1 watch1
    grep -q '"role": "spectator", "human": -1, "humans": 2' "$work/watch1.out" || fail "watch1 did not watch"
    # The spectator's recording is the match's.
    "$sim" --replay "$work/watch1.replay" >"$work/replayed.out" 2>"$work/replayed.err" || fail "the replay did not play"
    grep -q '"replayMatches": true' "$work/replayed.out" || fail "the spectator's replay differs"
    expect_same_match host replayed
    ;;
spectators_full)
    # Eight watch; the ninth is refused and says why, the match plays on for the eight.
    host --humans 2 --spectators 8 --bots 2 --frames 300
    for ((n = 1; n <= 8; n++)); do spectator "$n"; done
    for ((n = 1; n <= 8; n++)); do await_host "watcher $n watches from"; done
    spectator 9
    expect_status 1 watch9
    expect_said watch9 "refused this machine: the host is full (8 spectators)"
    expect_said host "refused 127.0.0.1:[0-9]*: the host is full (8 spectators)"
    joiner 1
    expect_status 0 host
    expect_status 0 join1
    names=(host join1)
    for ((n = 1; n <= 8; n++)); do
        expect_status 0 "watch$n"
        names+=("watch$n")
    done
    expect_same_match "${names[@]}"
    ;;
spectator_leaves)
    # Paced, so that the spectator is killed mid-match; the one who stays trails and ends alike.
    host --humans 2 --spectators 2 --bots 4 --frames 900 --paced
    spectator 1 --paced
    spectator 2 --paced
    joiner 1 --paced
    await_host "vexa joined from"
    sleep 1
    kill -9 "$pid_watch1"
    expect_status 0 host
    expect_status 0 join1
    expect_status 0 watch2
    expect_same_match host join1 watch2
    expect_said host "watcher 1 (127.0.0.1:[0-9]*) stopped watching"
    if grep -q "a bot plays on" "$work/host.err"; then fail "a spectator's going disturbed the players"; fi
    ;;
spectator_stays)
    # Two matches in one lobby: the spectator watches both, back in the lobby between them like the players.
    host --humans 2 --spectators 1 --bots 4 --frames 400 --matches 2
    spectator 1 --matches 2
    await_host "watcher 1 watches from"
    joiner 1
    for name in host join1 watch1; do expect_status 0 "$name"; done
    expect_same_match host join1 watch1
    [ "$(state watch1 | wc -l)" = 2 ] || fail "the spectator printed $(state watch1 | wc -l) results, not 2"
    [ "$(state host | sort -u | wc -l)" = 2 ] || fail "the second match is the first again"
    ;;
hostile_gawk | hostile_meddle)
    # A spectator that never acknowledges, or that sends actions: dropped, and the players never notice.
    # The one that acknowledges nothing goes once the host's history no longer holds what it lacks.
    host --humans 2 --spectators 1 --bots 2 --frames "$([ "$case" = hostile_gawk ] && echo 10000 || echo 900)"
    hostile "${case#hostile_}"
    await_host "hostile watches from"
    joiner 1
    expect_status 0 host
    expect_status 0 join1
    expect_status 0 hostile
    expect_same_match host join1
    if [ "$case" = hostile_gawk ]; then why="fell too far behind the match"; else why="sent actions, though it only watches"; fi
    expect_said host "hostile (127.0.0.1:[0-9]*) $why and watches no more"
    grep -q "this machine was dropped: it $why" "$work/hostile.out" || fail "the hostile spectator was not told"
    if grep -q "a bot plays on" "$work/host.err"; then fail "a spectator's going disturbed the players"; fi
    ;;
*)
    fail "no case $case"
    ;;
esac
echo "ok: $case"
