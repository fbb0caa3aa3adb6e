#!/usr/bin/env bash
# A small internet in network namespaces: a lobby on a "public" bridge, a host behind one home router and a
# joiner behind another, each router translating addresses with nftables and letting in from outside only
# answers to what went out. Both home networks are 192.168.1.0/24 with the machine at .2, as two homes often
# are. The host announces its game at the lobby, the joiner meets it there with --join-listed, and both
# must end with the same state hash and say which way they met. Needs root for the namespaces; where they
# are refused it says "skipped: ..." on one line and ends with status 0.
#
#   tests/net/nat_match.sh KELVO_SIM KELVO_LOBBY CASE      (from the folder that holds base/)
#
# Cases: direct (masquerade: a router keeps a machine's port for every destination, so punching opens the
# way). Each case is a line in `case_of` below: the routers' masquerade flags and the path both must report.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 KELVO_SIM KELVO_LOBBY CASE" >&2
    exit 2
fi
sim=$(realpath "$1")
lobby=$(realpath "$2")
case=$3

# case_of CASE: sets masquerade (the nftables statement's flags after "masquerade") and path.
case_of() {
    case $1 in
        direct) masquerade="" path=direct ;;
        *) return 1 ;;
    esac
}
case_of "$case" || { echo "unknown case $case" >&2; exit 2; }

for tool in ip nft; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps.sh installs it)"; exit 0; }
done

tag="kn$$"
work=$(mktemp -d)
namespaces=()
pids=()

cleanup() {
    exec 2>/dev/null  # no word from the shell about what it killed
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    # Whatever still runs in a namespace goes too, or it would keep the namespace alive.
    for ns in "${namespaces[@]}"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    done
    wait 2>/dev/null
    # Each namespace takes its links, bridge and rules with it.
    for ns in "${namespaces[@]}"; do ip netns delete "$ns" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

if ! ip netns add "$tag-probe" 2>/dev/null; then
    echo "skipped: the kernel refuses network namespaces here"
    exit 0
fi
namespaces+=("$tag-probe")

in_ns() { local ns=$1; shift; ip netns exec "$tag-$ns" "$@"; }

add_ns() {
    ip netns add "$tag-$1" || return 1
    namespaces+=("$tag-$1")
    in_ns "$1" ip link set lo up
}

# link A IFA B IFB: a cable between two namespaces.
link() { ip link add "$2" netns "$tag-$1" type veth peer name "$4" netns "$tag-$3"; }

# The internet: one bridge in a namespace of its own, the lobby and both routers' outsides on it.
internet_up() {
    add_ns net || return 1
    in_ns net ip link add br0 type bridge && in_ns net ip link set br0 up || return 1
    add_ns lobby || return 1
    link lobby eth0 net plobby || return 1
    in_ns net ip link set plobby master br0 && in_ns net ip link set plobby up || return 1
    in_ns lobby ip addr add 203.0.113.10/24 dev eth0 && in_ns lobby ip link set eth0 up
}

# home NAME PUBLIC: a router with its outside at PUBLIC on the internet and a machine at 192.168.1.2
# behind it.
home_up() {
    local name=$1 public=$2 router="$1-router"
    add_ns "$router" || return 1
    add_ns "$name" || return 1
    link "$router" wan net "p$name" || return 1
    in_ns net ip link set "p$name" master br0 && in_ns net ip link set "p$name" up || return 1
    in_ns "$router" ip addr add "$public/24" dev wan && in_ns "$router" ip link set wan up || return 1
    link "$router" lan "$name" eth0 || return 1
    in_ns "$router" ip addr add 192.168.1.1/24 dev lan && in_ns "$router" ip link set lan up || return 1
    in_ns "$router" sysctl -qw net.ipv4.ip_forward=1 || return 1
    in_ns "$router" nft -f - <<EOF || return 1
table ip nat {
    chain postrouting {
        type nat hook postrouting priority srcnat;
        oifname "wan" masquerade $masquerade
    }
}
table inet home {
    chain input {
        type filter hook input priority filter; policy accept;
        iifname "wan" ct state established,related accept
        iifname "wan" drop
    }
    chain forward {
        type filter hook forward priority filter; policy accept;
        iifname "wan" ct state established,related accept
        iifname "wan" drop
    }
}
EOF
    in_ns "$name" ip addr add 192.168.1.2/24 dev eth0 && in_ns "$name" ip link set eth0 up || return 1
    in_ns "$name" ip route add default via 192.168.1.1
}

if ! internet_up || ! home_up host 203.0.113.1 || ! home_up join 203.0.113.2; then
    echo "skipped: the network namespaces could not be wired here"
    exit 0
fi

fail() {
    echo "FAIL ($case): $*"
    for f in "$work"/*.out "$work"/*.err; do [ -s "$f" ] && { echo "--- ${f##*/}"; cat "$f"; }; done
    exit 1
}

# start NAME NS ARGS...: a program in a namespace, in the background, its output in NAME.out and NAME.err.
# Straight from here, not through a function, so that the id kept is the program's own.
start() {
    local name=$1 ns=$2
    shift 2
    ip netns exec "$tag-$ns" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" >"$work/$name.out" \
        2>"$work/$name.err" &
    pids+=("$!")
}

# await FILE TEXT: up to 20 s until the file holds the text.
await() {
    for ((tries = 0; tries < 200; tries++)); do
        grep -q -- "$2" "$work/$1" && return 0
        sleep 0.1
    done
    fail "$1 never said: $2"
}

start lobby lobby "$lobby" --port 27950 --bind 203.0.113.10
await lobby.out "listening"
start host host "$sim" --host 27960 --lobby 203.0.113.10:27950 --humans 2 --bots 4 --frames 600 --name alpha
await host.err "listed on the lobby"
start join join "$sim" --join-listed 203.0.113.10:27950 alpha --skin 3 --name beta
joiner=${pids[-1]}
host=${pids[-2]}

# Both end by themselves well within this: the meeting, a few seconds at most, and 600 frames.
for ((second = 0; second < 90; second++)); do
    kill -0 "$host" 2>/dev/null || kill -0 "$joiner" 2>/dev/null || break
    sleep 1
done
kill -9 "$host" "$joiner" 2>/dev/null
wait "$host" || fail "the host ended with status $?"
wait "$joiner" || fail "the joiner ended with status $?"

field() { grep -o "\"$2\": [^,}]*" "$work/$1.out" | head -1 | sed 's/.*: //; s/"//g'; }
for side in host join; do
    grep -q '"stateHash"' "$work/$side.out" || fail "the $side printed no result"
    [ "$(field "$side" path)" = "$path" ] || fail "the $side says it met the other $(field "$side" path), not $path"
done
[ "$(field host stateHash)" = "$(field join stateHash)" ] || fail "the states differ"
echo "$case: both met $path, the same state $(field host stateHash); join to first frame" \
    "$(field join secondsToFirstFrame) s"
