#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs what was installed from another working folder:
# the content is found beside bin/ and through XDG_DATA_DIRS, a headless match runs, a built-in level
# passes the checker, a video is made through the installed video module (and a copy without it says so),
# and the desktop entry, icons and manual pages are in place.
set -euo pipefail
[[ $# -eq 1 && -d $1 ]] || { echo "usage: $(basename "$0") BUILD_DIR"; exit 2; }
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install check: FAILED: $*"; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_DATA_DIRS=$scratch/nowhere

for program in kelvo kelvo-sim kelvo-levelcheck; do
    [[ -x $prefix/bin/$program ]] || fail "no $program in $prefix/bin"
done
version=$("$prefix/bin/kelvo" --version)
[[ $version == *"content: $prefix/share/kelvo/base"* ]] || fail "kelvo --version: $version"

# A copy of the game without share/ beside it finds the content through XDG_DATA_DIRS.
mkdir -p "$scratch/bare/bin"
cp "$prefix/bin/kelvo" "$scratch/bare/bin/"
version=$(XDG_DATA_DIRS=$scratch/nowhere:$prefix/share "$scratch/bare/bin/kelvo" --version)
[[ $version == *"content: $prefix/share/kelvo/base"* ]] || fail "kelvo --version through XDG_DATA_DIRS: $version"

# The game itself keeps showing its menus, read from the installed content, until it is stopped.
status=0
errors=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 3 "$prefix/bin/kelvo" 2>&1 >/dev/null) || status=$?
(( status == 124 )) && [[ -z $errors ]] || fail "the installed game ended with status $status: $errors"

report=$("$prefix/bin/kelvo-sim" --bots 4 --frames 300) || fail "kelvo-sim: $report"
[[ $report == *'"frames": 300'* ]] || fail "kelvo-sim ran short: $report"
# FFmpeg's libraries come with the video module, never with a start of the game.
! ldd "$prefix/bin/kelvo" | grep -q libavcodec || fail "the installed game loads FFmpeg at start"
[[ -n $(find "$prefix" -name kelvo-video.so -path '*/kelvo/*') ]] || fail "no video module installed"
"$prefix/bin/kelvo-sim" --bots 2 --frames 180 --record "$scratch/short.kelvo-replay" >/dev/null ||
    fail "kelvo-sim could not record a replay"
report=$("$prefix/bin/kelvo-sim" --replay "$scratch/short.kelvo-replay" --video "$scratch/short.webm") ||
    fail "the installed kelvo-sim made no video: $report"
[[ $report == *'"frames": 180'* && -s $scratch/short.webm ]] || fail "the video is short: $report"
cp "$prefix/bin/kelvo-sim" "$scratch/bare/bin/"
status=0
errors=$(XDG_DATA_DIRS=$prefix/share "$scratch/bare/bin/kelvo-sim" --replay "$scratch/short.kelvo-replay" \
         --video "$scratch/bare.webm" 2>&1) || status=$?
(( status == 1 )) && [[ $errors == *"saving a video needs the video module kelvo-video.so"* ]] ||
    fail "kelvo-sim without its video module ended with status $status: $errors"
[[ ! -e $scratch/bare.webm && ! -e $scratch/bare.webm.part ]] || fail "a video was left without the module"

"$prefix/bin/kelvo-levelcheck" "$prefix/share/kelvo/base/maps/quarry" >/dev/null ||
    fail "kelvo-levelcheck refuses the installed quarry"
[[ ! -e base ]] || fail "something wrote base/ into the working folder"

desktop-file-validate "$prefix/share/applications/kelvo.desktop" || fail "desktop-file-validate"
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kelvo.png
    [[ $(identify -format '%w %h' "$icon" 2>/dev/null) == "$size $size" ]] || fail "no ${size} pixel icon"
done
for page in man6/kelvo.6 man1/kelvo-sim.1 man1/kelvo-levelcheck.1; do
    [[ -s $prefix/share/man/$page ]] || fail "no manual page $page"
done
echo "install check: passed"
