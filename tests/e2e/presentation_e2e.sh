#!/usr/bin/env bash
# How frames reach the display is asked of it once: the first start keeps the answer in the cache folder,
# under the display's server socket; a damaged cache file is passed over and written again, and the game
# starts all the same.
# Usage: presentation_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=presentation
source "$(dirname "$0")/e2e_lib.sh"
cache=$XDG_CACHE_HOME/kelvo/presentation
socket=/tmp/.X11-unix/X${DISPLAY#:}

# check_cache: one answer, for this display and its server.
check_cache() {
    [[ -f $cache ]] || fail "no cache file after a start"
    [[ $(head -1 "$cache") == "kelvo presentation 1" ]] || fail "the cache file starts: $(head -1 "$cache")"
    (( $(wc -l <"$cache") == 2 )) || fail "the cache file holds $(($(wc -l <"$cache") - 1)) answers, not 1"
    grep -Eq "^(surface|renderer) driver default x11 $DISPLAY socket $socket [0-9]+:[0-9]+:" "$cache" ||
        fail "the cache file does not name this display: $(tail -1 "$cache")"
}

step "the first start keeps the display's answer"
start_game
kill "$game_pid"
wait_game_end 3
check_cache

for damage in binary foreign cut; do
    step "a $damage cache file is passed over and written again"
    case $damage in
        binary) head -c 3000 /dev/urandom >"$cache" ;;
        foreign) printf '[Desktop Entry]\nrenderer driver default x11 %s\n' "$DISPLAY" >"$cache" ;;
        cut) printf 'kelvo presentation 1\nrenderer driver default x11 %s socket %s' "$DISPLAY" "$socket" >"$cache" ;;
    esac
    start_game
    shot "menu_$damage"
    [[ $(brightness "menu_$damage") != 0 ]] || fail "the menu is black after a $damage cache file"
    kill "$game_pid"
    wait_game_end 3
    check_cache
done
step "passed"
