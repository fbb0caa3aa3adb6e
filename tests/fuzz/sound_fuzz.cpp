// Sound bytes through the platform layer, as a skin's jump sound and the music reach the mixer: the WAV
// check and load, and the music decoders on the same bytes. Inputs stop at the sample limit.
#include <cstdlib>

#include "platform/sound_library.h"

// The mixer's own small leak on refused music is suppressed by the library's name (scripts/lsan.supp); the
// fast unwinder stops short of that library, so this target unwinds every allocation in full.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool opened = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::soundInit(44100, 8);
        return platform::soundAvailable();
    }();
    if (!opened || size > platform::largestSampleFile) return 0;
    platform::freeSample(platform::loadSampleFrom(data, size));
    const platform::Stream stream = platform::openStreamFrom(data, size);
    platform::streamLengthSeconds(stream);
    return 0;
}
