// A replay file from someone else: read whole, every frame bounded by the file, never past it.
#include "fuzz/fuzz_input.h"
#include "replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<ReplayFile> replay = readReplay(writeInputFile(data, size), error);
    return replay || !error.empty() ? 0 : -1;
}
