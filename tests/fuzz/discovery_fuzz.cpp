// One datagram on a host's port or a finder's: a query, or an answer that must write back as itself.
#include <algorithm>
#include <cstdlib>

#include "net/discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<std::uint32_t> nonce = net::readQuery(data, size)) {
        const PacketWriter written = net::writeQuery(*nonce);
        if (written.size() != size || !std::equal(data, data + size, written.data())) std::abort();
    }
    const std::optional<net::GameAnswer> answer = net::readAnswer(data, size);
    if (!answer) return 0;
    const PacketWriter written = net::writeAnswer(*answer);
    if (!written.ok() || written.size() != size || !std::equal(data, data + size, written.data())) std::abort();
    return 0;
}
