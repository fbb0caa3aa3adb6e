#!/usr/bin/env bash
# Plays one paced network match of kelvo-sim machines, each in a network namespace of its own, joined by VDE
# switches; every joiner reaches the host through a wirefilter with the delay, jitter and loss given (each
# way). Prints each machine's figures and whether all ended in the same state. Needs root for the namespaces;
# where the kernel refuses them it says so on one line and ends with status 0.
#
#   scripts/netem_match.sh SIM HUMANS DELAY_MS JITTER_MS LOSS_PERCENT [FRAMES] [BOTS]
#
# Run it from the folder that holds base/ (build/). Status 1 when a machine failed or the states differ.
set -uo pipefail

if [ $# -lt 5 ]; then
    echo "usage: $0 SIM HUMANS DELAY_MS JITTER_MS LOSS_PERCENT [FRAMES] [BOTS]" >&2
    exit 2
fi
sim=$(realpath "$1")
humans=$2
delay=$3
jitter=$4
loss=$5
frames=${6:-1800}
bots=${7:-$((20 - humans > 18 ? 18 : 20 - humans))}
port=27960
tag="kv$$"
work=$(mktemp -d)
namespaces=()

for tool in ip vde_switch vde_plug2tap wirefilter; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps.sh installs it)"; exit 0; }
done

cleanup() {
    for pidfile in "$work"/*.pid; do
        [ -e "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    done
    for pid in $(jobs -p); do kill -9 "$pid" 2>/dev/null; done
    wait 2>/dev/null
    for ns in "${namespaces[@]}"; do ip netns delete "$ns" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

if ! ip netns add "$tag-probe" 2>/dev/null; then
    echo "skipped: the kernel refuses network namespaces here"
    exit 0
fi
ip netns delete "$tag-probe"

# Machine n (0 is the host) in namespace $tag-n at 10.77.0.(n+1), on switch n; the host's switch is the hub.
machine_up() {
    local n=$1 ns="$tag-$1"
    ip netns add "$ns" || return 1
    namespaces+=("$ns")
    vde_switch -s "$work/switch$n" --daemon --pidfile "$work/switch$n.pid" >/dev/null 2>&1 || return 1
    ip netns exec "$ns" vde_plug2tap --daemon --pidfile "$work/plug$n.pid" -s "$work/switch$n" tap0 || return 1
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" ip addr add "10.77.0.$((n + 1))/24" dev tap0
    ip netns exec "$ns" ip link set tap0 up
    if [ "$n" -gt 0 ]; then
        # -N lets the jitter reorder packets, as a real route may.
        wirefilter --daemon --pidfile "$work/wire$n.pid" -v "$work/switch$n:$work/switch0" \
            -d "$delay+${jitter}U" -l "$loss" -N >/dev/null 2>&1 || return 1
    fi
}

for ((n = 0; n < humans; n++)); do
    machine_up "$n" || { echo "skipped: the network namespaces could not be wired here"; exit 0; }
done
sleep 0.5

ip netns exec "$tag-0" "$sim" --host "$port" --bind 10.77.0.1 --humans "$humans" --bots "$bots" --skill 2 \
    --frames "$frames" --paced >"$work/m0.out" 2>"$work/m0.err" &
sleep 0.5
for ((n = 1; n < humans; n++)); do
    ip netns exec "$tag-$n" "$sim" --join "10.77.0.1:$port" --skin "$n" --name "joiner$n" --paced \
        >"$work/m$n.out" 2>"$work/m$n.err" &
done
# A bounded wait: the match at its pace, the lobby and the settling at the end.
limit=$((frames / 40 + 60))
for ((second = 0; second < limit; second++)); do
    [ -z "$(jobs -pr)" ] && break
    sleep 1
done
for pid in $(jobs -pr); do kill -9 "$pid" 2>/dev/null; done
wait 2>/dev/null

field() { grep -o "\"$2\": [^,}]*" "$work/m$1.out" | head -1 | sed 's/.*: //; s/"//g'; }

status=0
echo "network match: $humans humans, $bots bots, $frames frames, joiners $delay ± $jitter ms one way, $loss% loss"
# delay: at the end, its lowest-highest during the match, and how often it changed.
printf '%-8s %7s %-11s %10s %9s %9s %9s %s\n' machine fps delay stallShare rollbacks longest predicted stateHash
first_hash=""
for ((n = 0; n < humans; n++)); do
    if ! grep -q '"stateHash"' "$work/m$n.out"; then
        echo "machine $n printed no result:"
        cat "$work/m$n.err"
        status=1
        continue
    fi
    hash=$(field "$n" stateHash)
    delay_text="$(field "$n" inputDelay) $(field "$n" inputDelayLowest)-$(field "$n" inputDelayHighest) $(field "$n" inputDelayChanges)x"
    printf '%-8s %7.1f %-11s %10.4f %9s %9s %9s %s\n' "$n" "$(field "$n" framesPerSecond)" \
        "$delay_text" "$(field "$n" stallShare)" "$(field "$n" rollbacks)" \
        "$(field "$n" longestRollback)" "$(field "$n" framesPredicted)" "$hash"
    [ -z "$first_hash" ] && first_hash=$hash
    [ "$hash" = "$first_hash" ] || status=1
done
drops=$(cat "$work"/m*.err | grep -c "left, a bot plays on")
echo "drops: $drops"
cat "$work"/m*.err | grep -E "left, a bot plays on|out of step|stopped" | sort -u
if [ "$status" -eq 0 ]; then echo "equal hashes: yes"; else echo "equal hashes: NO"; fi
[ "$drops" -eq 0 ] || status=1
exit "$status"
