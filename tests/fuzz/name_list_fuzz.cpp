// A skin or level list, run from the folder that holds base/, so that its previews can load.
#include "fuzz/fuzz_input.h"
#include "platform/dynamic_error.h"
#include "shell/name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const NameList list(writeInputFile(data, size), 50, 80);
    } catch (const platform::DynamicError&) {
    }
    return 0;
}
