// A picture file: any bytes load as a 320 x 200 picture or fail with "could not load image".
#include "fuzz/fuzz_input.h"
#include "platform/dynamic_error.h"
#include "shell/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Image picture(320, 200, writeInputFile(data, size));
    } catch (const platform::DynamicError&) {
    }
    return 0;
}
