// A picture file: its header checked as players' own pictures are, then loaded as a 320 x 200 picture,
// which either reads or fails with "could not load image".
#include "fuzz/fuzz_input.h"
#include "platform/dynamic_error.h"
#include "shell/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = writeInputFile(data, size);
    pictureFault(path, 320, 200);
    try {
        const Image picture(320, 200, path);
    } catch (const platform::DynamicError&) {
    }
    return 0;
}
