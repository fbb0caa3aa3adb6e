/*
 * Checks the byte format of the match messages by writing them, reading them back and damaging
 * what was written. The helpers build messages with values at the edges of their ranges, and
 * everyKind gathers them for the tests that loop over all kinds. bytesOf and read are the two
 * directions, and read applies the same list limits throughout. The tests then cover the round
 * trip, wrong lengths, single values out of range, and random or bit-flipped input. Several tests
 * pick messages from everyKind by position or bytes by fixed offset, so a change of order or
 * layout has to be followed here.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Skins 0 to 9 and levels 0 to 2 are valid. The builders use 9 and 2, and the range test tries 10
// and 3.
const net::ReadLimits limits{10, 3};  // 10 skins, 3 levels

// A writer that is not ok marks the test as failed, but the bytes are still returned, because
// EXPECT does not stop the function.
Bytes bytesOf(const net::Message& message) {
    const PacketWriter out = net::writeMessage(message);
    EXPECT_TRUE(out.ok());
    return Bytes(out.data(), out.data() + out.size());
}

std::optional<net::Message> read(const Bytes& bytes) { return net::readMessage(bytes.data(), bytes.size(), limits); }

net::Start fullStart() {
    net::Start s;
    s.seed = 0xdeadbeef;
    s.level = 2;
    s.skill = 3;
    s.blood = false;
    s.worms = true;
    s.frameLimit = 5000;
    s.humans = maxHumans;
    for (int i = 0; i < maxHumans; ++i) {
        // Skins run down from 9 to 2 over the eight humans, so a mix-up of slots shows. Human 0
        // gets a name of 15 letters, the longest allowed.
        s.humanSkins[i] = 9 - i;
        s.humanNames[i] = i == 0 ? std::string(15, 'z') : "player " + std::to_string(i);
    }
    s.bots = botSlotCount;
    for (int i = 0; i < botSlotCount; ++i) s.botSkins[i] = i % 10;
    return s;
}

// Eight humans, each with the most frames a packet carries but one without any.
net::Inputs fullInputs() {
    net::Inputs m;
    m.frame = 123456;
    // The lowest value a signed byte can hold.
    m.ahead = -128;
    m.humans = maxHumans;
    for (int i = 0; i < maxHumans; ++i) {
        m.known[i] = 123400u + static_cast<std::uint32_t>(i);
        net::HumanInputs& human = m.of[i];
        human.first = 123000u + 10u * static_cast<std::uint32_t>(i);
        human.count = i == 3 ? 0 : net::inputSpan;
        // The pattern differs by human and by frame. The mask keeps it to known actions, since an
        // unknown bit such as 0x40 makes the reader refuse the packet.
        for (int k = 0; k < human.count; ++k) human.actions[k].bits = static_cast<std::uint8_t>((i * 7 + k) & Actions::allBits);
    }
    return m;
}

// Human 0 has no frames and human 1 has `count` frames from frame 5 on. The offsets in the range
// test count on human 0 being empty.
net::Inputs oneHumanInputs(int count) {
    net::Inputs m;
    m.frame = 7;
    m.humans = 2;
    m.of[1].first = 5;
    m.of[1].count = count;
    return m;
}

// One valid message of every kind, with values at the edges of their ranges.
std::vector<net::Message> everyKind() {
    net::Lobby lobby;
    lobby.count = 3;
    lobby.yourSlot = 2;
    lobby.skins = {0, 9, 4};
    lobby.names = {"dora", "x", "the third 3"};
    lobby.spectators = net::maxSpectators;
    for (int i = 0; i < lobby.spectators; ++i) lobby.spectatorNames[i] = "watcher " + std::to_string(i);
    // The same lobby as a spectator gets it: the watching slot in place of a human's, and no
    // spectator names.
    net::Lobby watched = lobby;
    watched.yourSlot = net::watchingSlot;
    watched.spectators = 0;
    net::Hello hello{net::protocolVersion, "1.1.0", 0x0123456789abcdefull, 9, "dora 2", 0xfedcba9876543210ull};
    hello.ownCount = net::ownSummaryCapacity;
    // The flag alternates and both numbers depend on i, so entries that are swapped or shifted are
    // noticed.
    for (int i = 0; i < hello.ownCount; ++i) hello.own[i] = {i % 2 == 0, 0xffffffffu - i, 1000u + i};
    net::Hello watcher = hello;
    watcher.watch = true;
    // The round trip test picks entries 0, 2, 14 and 15 by position. The last two are second forms
    // of the hello and the lobby, so a new message belongs after them.
    return {hello,
            net::Refuse{"the host is full (8 humans)"},
            lobby,
            fullStart(),
            fullInputs(),
            net::Left{maxHumans - 1, 4000000000u},
            net::Hash{64, 0xffffffffffffffffull},
            net::Desync{128},
            net::Stop{"the host quit"},
            net::Ping{3},
            net::Pong{3},
            net::Dropped{"no input for 3 seconds"},
            net::Back{},
            net::Finish{0xffffffffu},
            watcher,
            watched};
}

// Compares messages by what they write, so a field the writer left out would go unnoticed.
bool sameBytes(const net::Message& a, const net::Message& b) { return bytesOf(a) == bytesOf(b); }

}  // namespace

TEST(Protocol, EveryKindReadsBackAsItWasWritten) {
    for (const net::Message& message : everyKind()) {
        const std::optional<net::Message> back = read(bytesOf(message));
        // Has to stop the test, since the next lines look inside the message.
        ASSERT_TRUE(back) << "kind " << message.index();
        EXPECT_EQ(back->index(), message.index());
        EXPECT_TRUE(sameBytes(*back, message)) << "kind " << message.index();
    }
    // These values are checked against literals, because comparing bytes cannot show a field that
    // is lost in writing. They follow from the builders: human 7 has 123400 + 7 as its known frame
    // and 123000 + 70 as its first.
    const auto inputs = std::get<net::Inputs>(*read(bytesOf(fullInputs())));
    EXPECT_EQ(inputs.ahead, -128);
    EXPECT_EQ(inputs.known[7], 123407u);
    EXPECT_EQ(inputs.of[3].count, 0);
    EXPECT_EQ(inputs.of[7].first, 123070u);
    // Human 7 at frame index 63 got 7 * 7 + 63 before the mask.
    EXPECT_EQ(inputs.of[7].actions[63].bits, (49 + 63) & Actions::allBits);
    EXPECT_LE(bytesOf(fullInputs()).size(), PacketWriter::capacity);
    const auto start = std::get<net::Start>(*read(bytesOf(fullStart())));
    EXPECT_EQ(start.seed, 0xdeadbeefu);
    EXPECT_FALSE(start.blood);
    EXPECT_EQ(start.humanSkins[7], 2);
    EXPECT_EQ(start.botSkins[19], 9);
    EXPECT_EQ(start.humanNames[0], std::string(15, 'z'));
    EXPECT_EQ(start.humanNames[7], "player 7");
    const auto hello = std::get<net::Hello>(*read(bytesOf(everyKind()[0])));
    EXPECT_EQ(hello.name, "dora 2");
    EXPECT_EQ(hello.baseHash, 0xfedcba9876543210ull);
    EXPECT_EQ(hello.ownCount, net::ownSummaryCapacity);
    // Entry 19 is odd, so its flag is false, and its second number is 1000 + 19.
    EXPECT_EQ(hello.own[19], (net::OwnSummary{false, 0xffffffffu - 19, 1019u}));
    const auto lobby = std::get<net::Lobby>(*read(bytesOf(everyKind()[2])));
    EXPECT_EQ(lobby.names[2], "the third 3");
    EXPECT_EQ(lobby.spectators, net::maxSpectators);
    EXPECT_EQ(lobby.spectatorNames[7], "watcher 7");
    EXPECT_FALSE(hello.watch);
    EXPECT_TRUE(std::get<net::Hello>(*read(bytesOf(everyKind()[14]))).watch);
    EXPECT_EQ(std::get<net::Lobby>(*read(bytesOf(everyKind()[15]))).yourSlot, net::watchingSlot);
    // 4000000000 is above the largest signed 32-bit value, so the count has to stay unsigned all
    // the way.
    EXPECT_EQ(std::get<net::Finish>(*read(bytesOf(net::Finish{4000000000u}))).frames, 4000000000u);
}

TEST(Protocol, EveryCutOrLengthenedPacketIsRefused) {
    for (const net::Message& message : everyKind()) {
        const Bytes whole = bytesOf(message);
        // Runs from the empty packet to one byte short, so no beginning of a valid packet may pass
        // as a message itself.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            EXPECT_FALSE(net::readMessage(whole.data(), size, limits)) << "kind " << message.index() << " cut to " << size;
        }
        // The reader must use up the packet exactly; even a single zero left over is refused.
        Bytes longer = whole;
        longer.push_back(0);
        EXPECT_FALSE(read(longer)) << "kind " << message.index() << " with a byte more";
    }
}

TEST(Protocol, ValuesOutOfRangeAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Spoils one byte of a message that is otherwise valid. An offset past the end throws from
    // at(), so a wrong one cannot pass unseen.
    auto withByte = [](const net::Message& message, std::size_t at, std::uint8_t value) {
        Bytes bytes = bytesOf(message);
        bytes.at(at) = value;
        return bytes;
    };
    // In its bytes the count is at 1, the slot at 2, two skins at 3 and 4, the first name's length
    // at 5 and its letter at 6. With no spectators the last byte is their count.
    net::Lobby lobby;
    lobby.count = 2;
    lobby.yourSlot = 1;
    lobby.names = {"a", "b"};
    const net::Hello hello{net::protocolVersion, "1.1.0", 1, 0, "ab"};
    net::Hello withOwn = hello;
    withOwn.ownCount = 1;
    withOwn.own[0] = {true, 7, 9};
    // This comes to 17, so the name's length is at 18 and "ab" at 19 and 20. Eight bytes of base
    // hash follow, which puts the number of own entries at 29, written below as helloName + 3 + 8.
    const std::size_t helloSkin = 3 + 1 + 5 + 8;  // kind, protocol, version "1.1.0", content hash
    const std::size_t helloName = helloSkin + 1;  // its length, then the letters
    const std::size_t helloText = 3;  // kind, protocol (two bytes), then the text's length
    // This comes to 13. One skin byte for each of eight humans follows the count, so the number of
    // bots is looked for at 22.
    const std::size_t startHumans = 1 + 4 + 2 + 1 + 1 + 4;
    // kind, frame, ahead, humans, two known frames, then human 0's first frame and count, none.
    const std::size_t inputsHumans = 1 + 4 + 1;
    // This comes to 24, the count of human 1, and its first action byte is at 25.
    const std::size_t secondCount = inputsHumans + 1 + 2 * 4 + 4 + 1 + 4;
    net::Inputs nearTheEnd = oneHumanInputs(1);
    // First frame plus inputSpan is one more than noFrameLimit. The packet carries a single frame
    // and is still refused, so the bound allows for a full span whatever the count.
    nearTheEnd.of[1].first = net::noFrameLimit - net::inputSpan + 1;
    // Kinds run from 1 to 14, so 0 and 15 are the nearest wrong ones on either side.
    const Case cases[] = {
        {"no kind 0", {0}},
        {"no kind past the last", {15, 0, 0, 0, 0}},
        {"a skin past the list", withByte(hello, helloSkin, 10)},
        {"a name with a capital", withByte(hello, helloName + 1, 'A')},
        {"a name with a sign", withByte(hello, helloName + 2, '!')},
        {"a name of spaces", [&] {
             // Both letters are replaced, since a space beside a letter or digit is allowed, as in
             // "dora 2".
             Bytes bytes = bytesOf(hello);
             bytes.at(helloName + 1) = ' ';
             bytes.at(helloName + 2) = ' ';
             return bytes;
         }()},
        {"an empty name", [&] {
             Bytes bytes = bytesOf(hello);
             bytes.resize(helloName + 1);
             bytes[helloName] = 0;
             return bytes;
         }()},
        {"a name longer than 15", [&] {
             Bytes bytes = bytesOf(hello);
             bytes.resize(helloName);
             bytes.push_back(16);
             bytes.insert(bytes.end(), 16, 'a');
             return bytes;
         }()},
        {"a lobby name not a player's", withByte(lobby, 6, '_')},
        {"a hello neither watching nor not", withByte(hello, bytesOf(hello).size() - 1, 2)},
        {"a lobby of nine spectators", withByte(lobby, bytesOf(lobby).size() - 1, net::maxSpectators + 1)},
        {"a slot neither a human's nor watching", withByte(lobby, 2, 0xfe)},
        {"a spectator's name not a player's", [&] {
             net::Lobby watched = lobby;
             watched.spectators = 1;
             watched.spectatorNames[0] = "ab";
             // The spectators' names come last, so the final byte is the second letter of "ab". A
             // capital is refused there just as in a player's name.
             return withByte(watched, bytesOf(watched).size() - 1, 'B');
         }()},
        {"21 own entries", withByte(hello, helloName + 3 + 8, net::ownSummaryCapacity + 1)},
        {"an own entry neither level nor skin", withByte(withOwn, helloName + 3 + 8 + 1, 2)},
        {"a version text with a control character", withByte(hello, helloText + 1, '\n')},
        {"a text longer than allowed", withByte(net::Refuse{"x"}, 1, 121)},
        {"a lobby of nobody", withByte(lobby, 1, 0)},
        {"a lobby of nine", withByte(lobby, 1, 9)},
        {"a slot past the lobby", withByte(lobby, 2, 2)},
        {"a level past the list", withByte(fullStart(), 5, 3)},
        {"skill 4", withByte(fullStart(), 7, 4)},
        {"unknown flags", withByte(fullStart(), 8, 4)},
        {"nine humans", withByte(fullStart(), startHumans, 9)},
        {"21 bots", withByte(fullStart(), startHumans + 1 + maxHumans, 21)},
        {"inputs of nobody", withByte(oneHumanInputs(1), inputsHumans, 0)},
        {"inputs of nine humans", withByte(oneHumanInputs(1), inputsHumans, 9)},
        {"an unknown action bit", withByte(oneHumanInputs(1), secondCount + 1, 0x40)},
        {"more frames than a packet carries", withByte(oneHumanInputs(0), secondCount, net::inputSpan + 1)},
        {"frames that would wrap round", bytesOf(nearTheEnd)},
        {"the host leaving", withByte(net::Left{1, 5}, 1, 0)},
        {"a human past the roster leaving", withByte(net::Left{1, 5}, 1, maxHumans)},
    };
    for (const Case& c : cases) EXPECT_FALSE(read(c.bytes)) << c.what;
}

TEST(Protocol, RandomAndFlippedBytesNeverReadOutOfBoundsAndWhatIsAcceptedIsCanonical) {
    // The fixed seed gives the same packets on each run, so a reported round number can be run
    // again.
    std::mt19937 random(18);
    const std::vector<net::Message> valid = everyKind();
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes;
        if (round % 2 == 0) {
            // Lengths go from 0 to 63, so the empty packet is tried too.
            bytes.resize(random() % 64);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        } else {
            bytes = bytesOf(valid[random() % valid.size()]);
            // Flips exactly one bit. The result may still be valid, for instance when it falls in
            // a seed or a hash, and such packets reach the comparison below.
            bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        // Read from a buffer of exactly this size, so any read past it is a fault the sanitizers see.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        const std::optional<net::Message> message = net::readMessage(exact.get(), bytes.size(), limits);
        if (!message) continue;
        ++accepted;
        // An accepted packet must be written back byte for byte, so a message has one form and the
        // reader cannot let through bits it ignores.
        EXPECT_EQ(bytesOf(*message), bytes) << "round " << round;
    }
    // If all packets were refused, the comparison above would never run and the test would pass
    // without checking it.
    EXPECT_GT(accepted, 0);
}
