#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lobby/rate_bucket.h"
#include "net/lobby_protocol.h"

namespace lobby {

// The relay's slots, one per relay port of the lobby, each lent to one introduced pair whose routers let no
// direct packet through. A slot forwards only between the two addresses its sides bound from, within its
// byte rate, and ends when idle or when either side ends it. Nothing grows: the slots are made at start.
class RelayTable {
public:
    enum class Side : std::uint8_t { host, joiner };
    struct Counts {
        std::uint64_t datagrams = 0;  // forwarded
        std::uint64_t bytes = 0;      // forwarded
        std::uint64_t overRate = 0;   // dropped for the pair's byte rate
        std::uint64_t strays = 0;     // dropped: from an address not bound, or before the other side bound
    };
    struct Ended {
        std::uint16_t port = 0;
        double seconds = 0.0;
        bool idle = false;  // else a side ended it
        Counts counts;
    };

    RelayTable(std::vector<std::uint16_t> ports, double bytesPerSecond, int slotsPerAddress);

    int slotCount() const { return static_cast<int>(slots.size()); }
    int liveCount() const;
    std::uint16_t portOf(int slot) const { return slots[static_cast<std::size_t>(slot)].port; }
    bool live(int slot) const;

    // The pair's slot, opened when it has none. -1 with the reason when every slot is lent, or when either
    // side's address holds its share already.
    int open(const Endpoint& host, const Endpoint& joiner, double now, Refusal& refusal);
    const Endpoint& hostOf(int slot) const { return slots[static_cast<std::size_t>(slot)].host; }
    const Endpoint& joinerOf(int slot) const { return slots[static_cast<std::size_t>(slot)].joiner; }
    // The side whose bound token this is.
    std::optional<Side> sideOfToken(int slot, std::uint64_t token) const;
    enum class Bind { refused, bound, completed };
    // Binds that side to `from`, unless the other side is bound there (it would send to itself). The nonce
    // is the side's, for the lobby's word to it when the other side binds.
    Bind bind(int slot, Side side, std::uint64_t token, std::uint32_t nonce, const Endpoint& from, double now);
    bool bothBound(int slot) const;
    const Endpoint& boundAt(int slot, Side side) const;
    std::uint32_t nonceOf(int slot, Side side) const;
    // Where a datagram of `size` bytes from `from` goes, when it goes anywhere.
    std::optional<Endpoint> forward(int slot, const Endpoint& from, std::size_t size, double now);
    // A bound side ends its slot with its token.
    bool end(int slot, std::uint64_t token, const Endpoint& from, double now);
    void expire(double now);

    // Moves the slots ended since the last call to `out`, for the operator's log (no more than there are
    // slots between two calls).
    void takeEnded(std::vector<Ended>& out);
    Counts totals() const { return all; }

    static constexpr double idleSeconds = 10.0;  // ENet pings twice a second: a live match is never this quiet

private:
    struct SideState {
        Endpoint at;
        std::uint64_t token = 0;
        std::uint32_t nonce = 0;
        bool bound = false;
    };
    struct Slot {
        std::uint16_t port = 0;
        bool live = false;
        Endpoint host;    // as the lobby saw each side on its own port: who the pair is
        Endpoint joiner;
        SideState sides[2];
        RateBucket bytes;
        double opened = 0.0;
        double lastActive = 0.0;
        Counts counts;
    };

    int slotsHeldBy(std::uint32_t ip) const;
    void close(Slot& slot, double now, bool idle);

    std::vector<Slot> slots;
    std::vector<Ended> ended;
    double bytesPerSecond;
    int slotsPerAddress;
    Counts all;
};

}  // namespace lobby
