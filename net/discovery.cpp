/*
 * Writes and strictly reads the two datagrams by which games are found on a local network. A
 * finder's query carries a nonce, the host copies it into its answer, and the finder compares it
 * on arrival. The readers take bytes from anyone, so they return nothing unless the whole datagram
 * fits the format.
 */
#include "net/discovery.h"

#include <array>

#include "net/protocol.h"
#include "shell/game_state.h"

namespace net {

namespace {

// The two differ in their last byte only, which keeps a query from being read as an answer.
constexpr std::array<std::uint8_t, 4> queryMagic = {'K', 'L', 'V', '?'};
constexpr std::array<std::uint8_t, 4> answerMagic = {'K', 'L', 'V', '!'};

void writeMagic(PacketWriter& out, const std::array<std::uint8_t, 4>& magic) {
    for (std::uint8_t byte : magic) out.u8(byte);
}

bool readMagic(PacketReader& in, const std::array<std::uint8_t, 4>& magic) {
    for (std::uint8_t byte : magic) {
        if (in.u8() != byte) return false;
    }
    return !in.failed();
}

}  // namespace

// Four bytes of magic and four of nonce, then zeros up to 64.
PacketWriter writeQuery(std::uint32_t nonce) {
    PacketWriter out;
    writeMagic(out, queryMagic);
    out.u32(nonce);
    while (out.size() < queryLength) out.u8(0);
    return out;
}

std::optional<std::uint32_t> readQuery(const std::uint8_t* data, std::size_t size) {
    if (size != queryLength) return std::nullopt;
    PacketReader in(data, size);
    if (!readMagic(in, queryMagic)) return std::nullopt;
    const std::uint32_t nonce = in.u32();
    // Starts at 8, past magic and nonce; padding that is not zero marks the datagram as something
    // else.
    for (std::size_t i = 8; i < queryLength; ++i) {
        if (in.u8() != 0) return std::nullopt;
    }
    if (!in.ok()) return std::nullopt;
    return nonce;
}

PacketWriter writeAnswer(const GameAnswer& answer) {
    PacketWriter out;
    writeMagic(out, answerMagic);
    out.u32(answer.nonce);
    out.text(answer.name, hostNameCapacity);
    out.text(answer.level, levelNameCapacity);
    out.u8(static_cast<std::uint32_t>(answer.players));
    out.u8(static_cast<std::uint32_t>(answer.freePlaces));
    out.text(answer.gameVersion, versionCapacity);
    out.u16(answer.protocol);
    return out;
}

// The nonce is handed back unchecked, as only the finder knows its own.
std::optional<GameAnswer> readAnswer(const std::uint8_t* data, std::size_t size) {
    if (size > queryLength) return std::nullopt;
    PacketReader in(data, size);
    if (!readMagic(in, answerMagic)) return std::nullopt;
    GameAnswer answer;
    answer.nonce = in.u32();
    answer.name = in.text(hostNameCapacity);
    answer.level = in.text(levelNameCapacity);
    answer.players = static_cast<int>(in.u8In(1, maxHumans));
    answer.freePlaces = static_cast<int>(in.u8In(0, maxHumans - 1));
    // Each number can be in range while the sum is not: with room for 4, 3 players and 2 free
    // places would pass singly but make 5.
    if (answer.players + answer.freePlaces > maxHumans) in.fail();
    answer.gameVersion = in.text(versionCapacity);
    answer.protocol = in.u16();
    if (!in.ok()) return std::nullopt;
    return answer;
}

}  // namespace net
