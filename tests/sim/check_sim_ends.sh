#!/bin/bash
# kelvo-sim and kelvo end with a message and a status of their own, never by an uncaught exception, when a
# replay cannot be read or a quit signal arrives mid-replay. Every run is under a time limit.
# usage: check_sim_ends.sh KELVO_SIM KELVO CASE   (run from the folder that holds base/)
set -u
sim=$1
kelvo=$2
case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# expect_end STATUS TEXT NAME COMMAND...: the command ends within 30 s with the status, saying the text,
# and without the C++ runtime's last words.
expect_end() {
    local want=$1 text=$2 name=$3
    shift 3
    HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" timeout -s KILL 30 "$@" \
        >"$work/$name.out" 2>"$work/$name.err"
    local got=$?
    [ "$got" = "$want" ] || fail "$name exited $got, not $want"
    grep -q -- "$text" "$work/$name.err" || fail "$name did not say: $text"
    ! grep -q "terminate called" "$work/$name.err" || fail "$name ended by an uncaught exception"
}

case $case in
unreadable)
    # A regular file to stat() whose reading fails: the replay is refused, not the program aborted.
    expect_end 1 "/proc/self/mem could not be read" sim "$sim" --replay /proc/self/mem
    expect_end 1 "/proc/self/mem could not be read" game "$kelvo" --replay /proc/self/mem
    mkfifo "$work/pipe.kelvo-replay"
    expect_end 1 "is a FIFO, not a file" sim_fifo "$sim" --replay "$work/pipe.kelvo-replay"
    expect_end 1 "is a FIFO, not a file" game_fifo "$kelvo" --replay "$work/pipe.kelvo-replay"
    ;;
quit)
    # A replay slowed by a picture of every frame, stopped by SIGTERM while it plays.
    "$sim" --frames 6000 --humans 1 --bots 4 --record "$work/long.kelvo-replay" >/dev/null 2>"$work/record.err" ||
        fail "the replay was not recorded"
    "$sim" --replay "$work/long.kelvo-replay" --shots "$work/shots" --shot-every 1 \
        >"$work/replay.out" 2>"$work/replay.err" &
    pid=$!
    for ((tries = 0; tries < 100; tries++)); do
        [ -e "$work/shots/frame-0000010.png" ] && break
        sleep 0.1
    done
    [ -e "$work/shots/frame-0000010.png" ] || fail "the replay did not start"
    kill -TERM "$pid"
    for ((tries = 0; tries < 100; tries++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "the replay did not end within 10 s of SIGTERM"; }
    wait "$pid"
    got=$?
    [ "$got" = 1 ] || fail "the stopped replay exited $got, not 1"
    grep -q "stopped by a quit signal" "$work/replay.err" || fail "the stopped replay did not say why"
    [ -e "$work/shots/end.png" ] && fail "the stopped replay ran to its end"
    ;;
*)
    fail "no case $case"
    ;;
esac
echo "ok: $case"
