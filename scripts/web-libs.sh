#!/usr/bin/env bash
# Builds SDL2 and SDL2_mixer for WebAssembly from Debian's source packages, once, into a cache folder
# outside the tree; later runs find the stamp and return at once. Also keeps a writable copy of Emscripten's
# own cache there, with a config of our own, so that emcc may add the system libraries it lacks.
#   scripts/web-libs.sh CACHE_FOLDER
# Prints nothing when everything is there already.
set -euo pipefail
cache=$1
prefix=$cache/prefix
stamp=$prefix/.built-1
config=$cache/emscripten-config

# The writable Emscripten cache and the config naming it: the system's config with the cache unfrozen.
if [ ! -f "$config" ]; then
    mkdir -p "$cache"
    rm -rf "$cache/emcache.part"
    cp -a /usr/share/emscripten/cache "$cache/emcache.part"
    mv "$cache/emcache.part" "$cache/emcache"
    sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$config.part"
    printf "\nCACHE = '%s'\n" "$cache/emcache" >> "$config.part"
    mv "$config.part" "$config"
fi
export EM_CONFIG=$config
[ -f "$stamp" ] && exit 0

# logged LOG COMMAND...: the command's output goes to the log, whose end is shown if it fails.
logged() {
    local log=$1
    shift
    "$@" >>"$log" 2>&1 || { tail -n 30 "$log"; echo "web-libs: failed, see $log"; exit 1; }
}

echo "Building SDL2 and SDL2_mixer for WebAssembly into $prefix (once)"
sources=$cache/sources
rm -rf "$sources" "$prefix"
mkdir -p "$sources" "$prefix"
# apt-get source needs the deb-src lines; install-web-deps.sh adds them.
(cd "$sources" && logged "$sources/source.log" apt-get source -qq libsdl2 libsdl2-mixer)
jobs=$(nproc)
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)

sdl=$(find "$sources" -maxdepth 1 -type d -name 'libsdl2-2*')
logged "$sources/sdl.log" emcmake cmake -S "$sdl" -B "$sources/build-sdl" "${common[@]}" -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF
logged "$sources/sdl.log" cmake --build "$sources/build-sdl" --parallel "$jobs"
logged "$sources/sdl.log" cmake --install "$sources/build-sdl"

# Only what the game plays: WAV samples and MP3 music through the bundled dr_mp3.
mixer=$(find "$sources" -maxdepth 1 -type d -name 'libsdl2-mixer-*')
logged "$sources/mixer.log" emcmake cmake -S "$mixer" -B "$sources/build-mixer" "${common[@]}" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
logged "$sources/mixer.log" cmake --build "$sources/build-mixer" --parallel "$jobs"
logged "$sources/mixer.log" cmake --install "$sources/build-mixer"

rm -rf "$sources"
touch "$stamp"
