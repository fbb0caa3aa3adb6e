// One received network packet. Whatever the reader accepts must write back and read again as itself.
#include <algorithm>
#include <cstdlib>

#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const net::ReadLimits limits{8, 6};
    const std::optional<net::Message> message = net::readMessage(data, size, limits);
    if (!message) return 0;
    const PacketWriter written = net::writeMessage(*message);
    if (!written.ok()) std::abort();
    const std::optional<net::Message> again = net::readMessage(written.data(), written.size(), limits);
    if (!again) std::abort();
    const PacketWriter rewritten = net::writeMessage(*again);
    if (rewritten.size() != written.size() ||
        !std::equal(written.data(), written.data() + written.size(), rewritten.data())) {
        std::abort();
    }
    return 0;
}
