// A cache file of display answers as anything may have left it. Reading it never fails; the file written
// over it answers for the display just written and is no longer than a few short lines.
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/presentation_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string identity = "driver default x11 :0 socket /tmp/.X11-unix/X0 1:2:3.4";
    (void)cachedPresentation(text, identity);
    const std::string written = withPresentation(text, identity, platform::Presentation::renderer);
    if (cachedPresentation(written, identity) != platform::Presentation::renderer) std::abort();
    if (written.size() > 4096) std::abort();
    const std::string again = withPresentation(written, "driver default x11 :1", platform::Presentation::surface);
    if (cachedPresentation(again, identity) != platform::Presentation::renderer) std::abort();
    return 0;
}
