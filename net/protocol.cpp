/*
 * Converts between a Message and the bytes of one packet: a kind byte, then that kind's fields
 * without names or padding. readMessage reads the kind, readBody picks the reader for it, and the
 * result is handed on only if the PacketReader ends without a failure and with no byte left over.
 * The body readers may therefore run on after a bad value, as long as no count indexes an array
 * before it has been bounded. writeMessage goes the other way, and its field order must match the
 * readers' exactly.
 */
#include "net/protocol.h"

#include <algorithm>

#include "shell/player_name.h"

namespace net {

namespace {

// Joins the lambdas passed to it into one object with an overloaded call operator, as std::visit
// needs in writeMessage. A type added to Message without a lambda there does not compile.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// clang 14 does not deduce an aggregate's arguments by itself.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// How a lobby's watching slot goes on the wire.
constexpr std::uint32_t watchingSlotByte = 0xff;

// An index into this machine's skin list: with 12 skins, 0 to 11 pass. An empty list has to fail
// first, since skins - 1 would become 0xffffffff as an unsigned limit and let every byte through.
std::uint32_t skinIndex(PacketReader& in, const ReadLimits& limits) {
    if (limits.skins <= 0) {
        in.fail();
        return 0;
    }
    return in.u8In(0, static_cast<std::uint32_t>(limits.skins - 1));
}

// The text's length and characters are checked by the PacketReader, the rules for a player's name
// here. A read that has already failed is not judged again.
std::string readName(PacketReader& in) {
    std::string name = in.text(playerNameCapacity);
    if (!in.failed() && !isPlayerName(name)) in.fail();
    return name;
}

// The count must already be within maxHumans. Both callers take it from u8In, which yields 0 on
// failure, so the loop then does nothing.
void readNames(PacketReader& in, std::array<std::string, maxHumans>& names, int count) {
    for (int i = 0; i < count && !in.failed(); ++i) names[i] = readName(in);
}

void writeNames(PacketWriter& out, const std::array<std::string, maxHumans>& names, int count) {
    for (int i = 0; i < count; ++i) out.text(names[i], playerNameCapacity);
}

Actions readActions(PacketReader& in) {
    Actions actions;
    // A byte above allBits fails the packet instead of being masked, so a sender with other
    // actions is noticed.
    actions.bits = static_cast<std::uint8_t>(in.u8In(0, Actions::allBits));
    return actions;
}


Hello readHello(PacketReader& in, const ReadLimits& limits) {
    Hello m;
    m.protocol = in.u16();
    m.gameVersion = in.text(versionCapacity);
    m.contentHash = in.u64();
    m.skin = static_cast<int>(skinIndex(in, limits));
    m.name = readName(in);
    m.baseHash = in.u64();
    // An excessive count comes back as 0 with the reader failed, so the loop below cannot run past
    // the end of own.
    m.ownCount = static_cast<int>(in.u8In(0, ownSummaryCapacity));
    for (int i = 0; i < m.ownCount && !in.failed(); ++i) {
        OwnSummary& own = m.own[static_cast<std::size_t>(i)];
        own.level = in.u8In(0, 1) == 1;
        own.name = in.u32();
        own.content = in.u32();
    }
    m.watch = in.u8In(0, 1) == 1;
    return m;
}

Lobby readLobby(PacketReader& in, const ReadLimits& limits) {
    Lobby m;
    m.count = static_cast<int>(in.u8In(1, maxHumans));
    const std::uint32_t slot = in.u8();
    m.yourSlot = slot == watchingSlotByte ? watchingSlot : static_cast<int>(slot);
    // A player's slot must be one of the humans counted: with a count of 3, slots 0 to 2 pass and
    // 3 fails. The watching byte is exempt, since a spectator is not in that count.
    if (slot != watchingSlotByte && m.yourSlot >= m.count) in.fail();
    for (int i = 0; i < m.count && !in.failed(); ++i) m.skins[i] = static_cast<int>(skinIndex(in, limits));
    readNames(in, m.names, m.count);
    m.spectators = static_cast<int>(in.u8In(0, maxSpectators));
    for (int i = 0; i < m.spectators && !in.failed(); ++i) m.spectatorNames[i] = readName(in);
    return m;
}

Start readStart(PacketReader& in, const ReadLimits& limits) {
    Start m;
    m.seed = in.u32();
    m.level = static_cast<int>(in.u16());
    // The level comes from 16 unsigned bits and cannot be negative, so the upper bound is enough.
    // With no levels, even 0 fails.
    if (m.level >= limits.levels) in.fail();
    m.skill = static_cast<int>(in.u8In(0, 3));
    // Bit 0 is blood and bit 1 is worms: 2 means worms without blood, and 4 or more fails the
    // packet.
    const std::uint32_t flags = in.u8In(0, 3);
    m.blood = (flags & 1) != 0;
    m.worms = (flags & 2) != 0;
    m.frameLimit = in.u32();
    m.humans = static_cast<int>(in.u8In(1, maxHumans));
    for (int i = 0; i < m.humans && !in.failed(); ++i) m.humanSkins[i] = static_cast<int>(skinIndex(in, limits));
    m.bots = static_cast<int>(in.u8In(0, botSlotCount));
    for (int i = 0; i < m.bots && !in.failed(); ++i) m.botSkins[i] = static_cast<int>(skinIndex(in, limits));
    readNames(in, m.humanNames, m.humans);
    return m;
}

Inputs readInputs(PacketReader& in) {
    Inputs m;
    m.frame = in.u32();
    // The lead is signed and travels as a two's complement byte: 0xfd is read as 253 and becomes
    // -3.
    m.ahead = static_cast<int>(static_cast<std::int8_t>(in.u8()));
    m.humans = static_cast<int>(in.u8In(1, maxHumans));
    // The known frames of all humans come before the first human's actions, hence two loops over
    // the same count.
    for (int i = 0; i < m.humans && !in.failed(); ++i) m.known[i] = in.u32();
    for (int i = 0; i < m.humans && !in.failed(); ++i) {
        HumanInputs& human = m.of[i];
        // The highest first accepted below is 0xffffffbf, so that first + 64 is at most 0xffffffff
        // and still fits.
        human.first = in.u32();
        human.count = static_cast<int>(in.u8In(0, inputSpan));
        // Frames past the end of the numbers would wrap round to the first ones.
        if (human.first > noFrameLimit - inputSpan) in.fail();
        for (int k = 0; k < human.count && !in.failed(); ++k) human.actions[k] = readActions(in);
    }
    return m;
}

// The kind must be one of the enumerators, which readMessage's range check ensures. A failed body
// still returns a message here, perhaps half filled; the caller has to ask the reader before using
// it.
std::optional<Message> readBody(Kind kind, PacketReader& in, const ReadLimits& limits) {
    switch (kind) {
        case Kind::hello: return readHello(in, limits);
        case Kind::refuse: return Refuse{in.text(reasonCapacity)};
        case Kind::lobby: return readLobby(in, limits);
        case Kind::start: return readStart(in, limits);
        case Kind::inputs: return readInputs(in);
        case Kind::left: {
            Left m;
            // Human 0 is the host's own, and when the host quits the match ends for everyone, so
            // no bot takes over that fighter.
            m.human = static_cast<int>(in.u8In(1, maxHumans - 1));
            m.fromFrame = in.u32();
            return m;
        }
        case Kind::hash: {
            Hash m;
            m.frame = in.u32();
            m.hash = in.u64();
            return m;
        }
        case Kind::desync: return Desync{in.u32()};
        case Kind::stop: return Stop{in.text(reasonCapacity)};
        case Kind::ping: return Ping{in.u32()};
        case Kind::pong: return Pong{in.u32()};
        case Kind::dropped: return Dropped{in.text(reasonCapacity)};
        // There is no body to read, so a packet of this kind is exactly one byte long.
        case Kind::back: return Back{};
        case Kind::finish: return Finish{in.u32()};
    }
    return std::nullopt;
}

// Each index goes out as a single byte, which holds 0 to 255, and skinIndex reads it back as one.
void writeSkins(PacketWriter& out, const int* skins, int count) {
    for (int i = 0; i < count; ++i) out.u8(static_cast<std::uint32_t>(skins[i]));
}

}  // namespace

std::optional<Message> readMessage(const std::uint8_t* data, std::size_t size, const ReadLimits& limits) {
    PacketReader in(data, size);
    // The range holds only while the enumerators are contiguous from hello to finish. A new kind
    // added at the end must replace finish here. An empty packet reads as 0 and fails too.
    const std::uint32_t kind = in.u8In(static_cast<std::uint32_t>(Kind::hello), static_cast<std::uint32_t>(Kind::finish));
    if (in.failed()) return std::nullopt;
    std::optional<Message> message = readBody(static_cast<Kind>(kind), in, limits);
    // Half-filled messages end here. ok also asks that every byte was read, so a valid message
    // with something after it is refused as well.
    if (!message || !in.ok()) return std::nullopt;
    return message;
}

// The counts in the message are used as they stand to index its arrays, so the caller must keep
// them within those arrays' sizes. Output that does not fit shows only in the returned packet's
// ok.
PacketWriter writeMessage(const Message& message) {
    PacketWriter out;
    // The kind is the alternative's position in Message plus one: Refuse has index 1 and goes out
    // as 2. The variant and Kind must therefore list the messages in the same order.
    out.u8(static_cast<std::uint32_t>(message.index()) + static_cast<std::uint32_t>(Kind::hello));
    std::visit(Overloaded{
                   [&](const Hello& m) {
                       out.u16(m.protocol);
                       out.text(m.gameVersion, versionCapacity);
                       out.u64(m.contentHash);
                       out.u8(static_cast<std::uint32_t>(m.skin));
                       out.text(m.name, playerNameCapacity);
                       out.u64(m.baseHash);
                       out.u8(static_cast<std::uint32_t>(m.ownCount));
                       for (int i = 0; i < m.ownCount; ++i) {
                           const OwnSummary& own = m.own[static_cast<std::size_t>(i)];
                           out.u8(own.level ? 1 : 0);
                           out.u32(own.name);
                           out.u32(own.content);
                       }
                       out.u8(m.watch ? 1 : 0);
                   },
                   [&](const Refuse& m) { out.text(m.reason, reasonCapacity); },
                   [&](const Lobby& m) {
                       out.u8(static_cast<std::uint32_t>(m.count));
                       out.u8(m.yourSlot == watchingSlot ? watchingSlotByte : static_cast<std::uint32_t>(m.yourSlot));
                       writeSkins(out, m.skins.data(), m.count);
                       writeNames(out, m.names, m.count);
                       out.u8(static_cast<std::uint32_t>(m.spectators));
                       for (int i = 0; i < m.spectators; ++i) out.text(m.spectatorNames[i], playerNameCapacity);
                   },
                   [&](const Start& m) {
                       out.u32(m.seed);
                       out.u16(static_cast<std::uint32_t>(m.level));
                       out.u8(static_cast<std::uint32_t>(m.skill));
                       out.u8((m.blood ? 1u : 0u) | (m.worms ? 2u : 0u));
                       out.u32(m.frameLimit);
                       out.u8(static_cast<std::uint32_t>(m.humans));
                       writeSkins(out, m.humanSkins.data(), m.humans);
                       out.u8(static_cast<std::uint32_t>(m.bots));
                       writeSkins(out, m.botSkins.data(), m.bots);
                       writeNames(out, m.humanNames, m.humans);
                   },
                   [&](const Inputs& m) {
                       out.u32(m.frame);
                       // Limited to what a signed byte holds: a lead of 200 goes out as 127, where
                       // a plain cast would make it -56.
                       out.u8(static_cast<std::uint32_t>(static_cast<std::uint8_t>(std::clamp(m.ahead, -128, 127))));
                       out.u8(static_cast<std::uint32_t>(m.humans));
                       for (int i = 0; i < m.humans; ++i) out.u32(m.known[i]);
                       for (int i = 0; i < m.humans; ++i) {
                           out.u32(m.of[i].first);
                           // readInputs refuses the whole packet if this is above inputSpan.
                           out.u8(static_cast<std::uint32_t>(m.of[i].count));
                           for (int k = 0; k < m.of[i].count; ++k) out.u8(m.of[i].actions[k].bits);
                       }
                   },
                   [&](const Left& m) {
                       out.u8(static_cast<std::uint32_t>(m.human));
                       out.u32(m.fromFrame);
                   },
                   [&](const Hash& m) {
                       out.u32(m.frame);
                       out.u64(m.hash);
                   },
                   [&](const Desync& m) { out.u32(m.frame); },
                   [&](const Stop& m) { out.text(m.reason, reasonCapacity); },
                   [&](const Ping& m) { out.u32(m.stamp); },
                   [&](const Pong& m) { out.u32(m.stamp); },
                   [&](const Dropped& m) { out.text(m.reason, reasonCapacity); },
                   [&](const Back&) {},
                   [&](const Finish& m) { out.u32(m.frames); },
               },
               message);
    return out;
}

}  // namespace net
