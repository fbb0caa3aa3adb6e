#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "input/controls.h"
#include "net/packet.h"
#include "shell/game_state.h"

// What the machines of a network match say to each other. The host relays; joiners speak only to it.
namespace net {

// Raised whenever a packet's layout or meaning changes: machines of two versions are refused.
// 2: the terrain enters the state hash band by band; 3: players' names in the hello, lobby and start;
// 4: the hello says which own levels and skins it has; 5: a desync tells one joiner it went out of step,
// and the match goes on without it; 6: rollback, actions unreliable with redundancy; 7: a joiner says when
// it is back in the lobby after a match, and a stop sends everyone back there; 8: spectators (the hello
// says whether it watches, the lobby names who watches, the host says where the match ended)
constexpr std::uint32_t protocolVersion = 8;
constexpr std::size_t reasonCapacity = 120;
constexpr std::size_t versionCapacity = 15;
// A machine's own actions act this many frames after they are read, chosen by each machine for itself.
constexpr int shortestInputDelay = 0;
constexpr int longestInputDelay = 2;
// The most frames of one human that an input packet carries: the ones not yet acknowledged, oldest first.
constexpr int inputSpan = 64;
constexpr int hashInterval = 64;  // frames between two checks of the match state
constexpr std::uint32_t noFrameLimit = 0xffffffff;  // the match runs until the frag limit
// Machines that watch a match, counted apart from its humans.
constexpr int maxSpectators = 8;
// A lobby's slot for a machine that watches: it plays no fighter.
constexpr int watchingSlot = -1;

enum class Kind : std::uint8_t {
    hello = 1,  // joiner: who I am and what I run
    refuse,     // host: you cannot join, and why
    lobby,      // host: who is connected, and which slot is yours
    start,      // host: the match's settings and roster
    inputs,     // either way, unreliable: actions not yet acknowledged, what the sender knows, its frame
    left,       // host: a human left; from a frame on a bot steers its fighter
    hash,       // joiner: the match state's hash after a confirmed frame
    desync,     // host: your hash differs from mine at a frame; you leave the match
    stop,       // host: the match ends now, and why; everyone goes back to the lobby
    ping,       // host: a stamp to send back
    pong,       // joiner: the stamp sent back
    dropped,    // host: you are dropped from the match, and why
    back,       // joiner: I am back in the lobby from the final table, ready for the next match
    finish,     // host: the match ran this many frames, and every action of them is sent (a spectator's too)
};

// One of the joiner's own levels or skins, in short: enough for the host to say which of its own differs.
struct OwnSummary {
    bool level = false;
    std::uint32_t name = 0;     // a hash of the entry's name
    std::uint32_t content = 0;  // of its files' hash
    bool operator==(const OwnSummary&) const = default;
};
constexpr int ownSummaryCapacity = 20;

struct Hello {
    std::uint32_t protocol = protocolVersion;
    std::string gameVersion;
    std::uint64_t contentHash = 0;
    int skin = 0;
    std::string name = "player";
    std::uint64_t baseHash = 0;
    int ownCount = 0;
    std::array<OwnSummary, ownSummaryCapacity> own{};
    bool watch = false;  // a spectator's
};
struct Refuse {
    std::string reason;
};
struct Lobby {
    int yourSlot = 0;  // watchingSlot for a spectator
    int count = 0;
    std::array<int, maxHumans> skins{};
    std::array<std::string, maxHumans> names{};
    int spectators = 0;
    std::array<std::string, maxSpectators> spectatorNames{};
};
struct Start {
    std::uint32_t seed = 1;
    int level = 0;
    int skill = 2;
    bool blood = true;
    bool worms = true;
    std::uint32_t frameLimit = noFrameLimit;
    int humans = 1;
    std::array<int, maxHumans> humanSkins{};
    int bots = 0;
    std::array<int, botSlotCount> botSkins{};
    std::array<std::string, maxHumans> humanNames{};
};
// One human's actions for the frames first, first + 1 ... first + count - 1.
struct HumanInputs {
    std::uint32_t first = 0;
    int count = 0;
    std::array<Actions, inputSpan> actions{};
};
struct Inputs {
    std::uint32_t frame = 0;  // the next frame the sender runs
    int ahead = 0;            // how many frames the sender reckons it runs ahead of the receiver
    int humans = 1;
    std::array<std::uint32_t, maxHumans> known{};  // the sender holds each human's actions below this frame
    std::array<HumanInputs, maxHumans> of{};
};
struct Left {
    int human = 0;
    std::uint32_t fromFrame = 0;
};
struct Hash {
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
};
struct Desync {
    std::uint32_t frame = 0;
};
struct Stop {
    std::string reason;
};
struct Ping {
    std::uint32_t stamp = 0;
};
struct Pong {
    std::uint32_t stamp = 0;
};
struct Dropped {
    std::string reason;
};
struct Back {};
struct Finish {
    std::uint32_t frames = 0;
};

using Message =
    std::variant<Hello, Refuse, Lobby, Start, Inputs, Left, Hash, Desync, Stop, Ping, Pong, Dropped, Back, Finish>;

// What the receiving machine knows to check indices against.
struct ReadLimits {
    int skins = 0;
    int levels = 0;
};

// The message in a packet, or nothing when anything about it is wrong: an unknown kind, a length that is not
// the kind's, a count or id out of range, unknown action bits, text that is not printable, a name that is
// not a player's name. The sender of such
// a packet is dropped by the caller.
std::optional<Message> readMessage(const std::uint8_t* data, std::size_t size, const ReadLimits& limits);

PacketWriter writeMessage(const Message& message);

}  // namespace net
