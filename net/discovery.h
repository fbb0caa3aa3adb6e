#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/packet.h"

// Finding games on the local network: a finder broadcasts a query to the game's port, and every host there
// answers with what a player chooses a game by, nothing else. Both are raw datagrams on the host's own
// port, told apart from ENet's by their first bytes and exact length.
namespace net {

// The query is as long as the longest answer, so that an answer to a forged sender is no larger than
// what the forger sent.
constexpr std::size_t queryLength = 64;
constexpr std::size_t hostNameCapacity = 15;
constexpr std::size_t levelNameCapacity = 19;

struct GameAnswer {
    std::uint32_t nonce = 0;  // the query's, so that a finder takes only answers to its own
    std::string name;         // the hosting player's
    std::string level;
    int players = 1;
    int freePlaces = 0;
    std::string gameVersion;
    std::uint32_t protocol = 0;
};

PacketWriter writeQuery(std::uint32_t nonce);
// The query's nonce, or nothing when the datagram is not a query.
std::optional<std::uint32_t> readQuery(const std::uint8_t* data, std::size_t size);

PacketWriter writeAnswer(const GameAnswer& answer);
// Nothing when anything about the datagram is wrong (as for every packet).
std::optional<GameAnswer> readAnswer(const std::uint8_t* data, std::size_t size);

}  // namespace net
