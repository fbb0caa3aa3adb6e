# Sourced by sanitize.sh and fuzz.sh from the repository's top: the sanitizer build's folder and compiler,
# and the options under which every sanitizer report, leaks included, fails the program.
sanitize_build=build-sanitize
if command -v clang++ >/dev/null; then sanitize_compiler=clang++; else sanitize_compiler=g++; fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

configure_sanitizer_build() {
    cmake -S . -B "$sanitize_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$sanitize_compiler" \
        -DKELVO_SANITIZE=ON >/dev/null
}
