#!/usr/bin/env bash
# Started where no X or Wayland display answers, the game must say so and end with status 1, not run on
# with a window nobody sees.   check_no_display.sh KELVO   (run in the folder that holds base/)
set -euo pipefail
kelvo=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$scratch/runtime" \
    XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=dummy \
    timeout 30 "$kelvo" 2>"$scratch/err" || status=$?
if [[ $status -ne 1 ]]; then
    echo "FAIL: exit status $status, not 1 (124: still running after 30 s)"
    cat "$scratch/err"
    exit 1
fi
if ! grep -qx "kelvo: could not open the display: no X or Wayland display answered" "$scratch/err"; then
    echo "FAIL: the display error was not printed"
    cat "$scratch/err"
    exit 1
fi
echo "no display: the game said so and ended"
