#!/usr/bin/env bash
# Plays the same headless matches with two kelvo-sim binaries and checks that they agree bit for bit:
# every screenshot byte-equal and the same JSON apart from the timing fields. A speed change must pass it.
#
#   scripts/check_identity.sh OLD_SIM NEW_SIM [FOLDER_WITH_BASE] [JOBS]
#
# Both binaries run in FOLDER_WITH_BASE (default: the folder of NEW_SIM), so they read the same content.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_SIM NEW_SIM [FOLDER_WITH_BASE] [JOBS]" >&2
  exit 2
fi
old_sim=$(realpath "$1")
new_sim=$(realpath "$2")
work=$(realpath "${3:-$(dirname "$new_sim")}")
jobs=${4:-4}
[ -d "$work/base" ] || { echo "$0: no base/ in $work" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every level, skill and number of humans, then the options that change what a frame does.
cases=()
for level in 0 1 2 3 4 5; do
  for skill in 0 1 2 3; do
    for humans in 0 1 2; do
      cases+=("--level $level --skill $skill --humans $humans --bots 12 --frames 600 --shot-every 25")
    done
  done
done
cases+=(
  "--skill 3 --humans 2 --bots 20 --frames 800 --shot-every 20 --seed 7"
  "--skill 2 --humans 1 --bots 20 --frames 800 --shot-every 20 --seed 99 --speed-factor 2.5"
  "--skill 3 --humans 1 --bots 16 --frames 600 --shot-every 20 --no-blood"
  "--skill 1 --humans 2 --bots 16 --frames 600 --shot-every 20 --no-worms"
  "--level 3 --skill 3 --humans 2 --bots 18 --frames 700 --shot-every 10 --speed-factor 0.4 --seed 2000000000"
  "--skill 2 --humans 1 --bots 8 --until-over --shot-every 500 --seed 1"
  "--level 4 --skill 3 --humans 2 --bots 18 --until-over --shot-every 500 --seed 12"
)

# One case: both binaries, then the comparison. Prints "same N", "DIFFERENT ..." or "FAILED ..." on one line.
run_case() {
  local index=$1 args=$2 side
  for side in old new; do
    local sim=$old_sim
    [ "$side" = new ] && sim=$new_sim
    mkdir -p "$scratch/$index/$side"
    # shellcheck disable=SC2086
    if ! (cd "$work" && "$sim" $args --shots "$scratch/$index/$side") >"$scratch/$index/$side.out" 2>&1; then
      echo "FAILED $side: $args"
      return
    fi
    sed -E 's/"seconds": [^,]*, "framesPerSecond": [^,]*, //' "$scratch/$index/$side.out" >"$scratch/$index/$side.json"
  done
  if ! cmp -s "$scratch/$index/old.json" "$scratch/$index/new.json"; then
    echo "DIFFERENT json: $args"
    return
  fi
  local pictures=0 name
  shopt -s nullglob
  for name in "$scratch/$index/old"/*.png; do
    if ! cmp -s "$name" "$scratch/$index/new/$(basename "$name")"; then
      echo "DIFFERENT $(basename "$name"): $args"
      return
    fi
    pictures=$((pictures + 1))
  done
  if [ "$(ls "$scratch/$index/new" | wc -l)" -ne "$pictures" ]; then
    echo "DIFFERENT picture count: $args"
    return
  fi
  echo "same $pictures"
  rm -rf "${scratch:?}/$index"
}
export -f run_case
export old_sim new_sim work scratch

for i in "${!cases[@]}"; do printf '%s\t%s\0' "$i" "${cases[$i]}"; done |
  xargs -0 -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r i a <<<"{}"; run_case "$i" "$a"' >"$scratch/results"

differing=$(grep -c -E '^(DIFFERENT|FAILED)' "$scratch/results" || true)
pictures=$(awk '$1 == "same" { n += $2 } END { print n + 0 }' "$scratch/results")
grep -E '^(DIFFERENT|FAILED)' "$scratch/results" || true
echo "${#cases[@]} matches, $pictures pictures compared, $differing matches differ"
[ "$differing" -eq 0 ]
