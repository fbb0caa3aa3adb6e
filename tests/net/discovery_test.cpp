// Finding games on the local network: the query and answer read by the checked reader, and a host found
// by a finder on 127.0.0.1. Every wait is a bounded loop.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/discovery.h"
#include "net/game_finder.h"
#include "net/net_host.h"
#include "shell/game_identity.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out, so the result outlives a temporary writer and can be cut or altered
// freely.
Bytes bytesOf(const PacketWriter& out) { return Bytes(out.data(), out.data() + out.size()); }

// The largest answer: each text fills its capacity. Its 3 players and 5 free places make exactly
// 8, the most that is accepted, so one more place is enough to spoil it.
net::GameAnswer fullAnswer() {
    net::GameAnswer a;
    a.nonce = 0xfeedf00d;
    a.name = std::string(net::hostNameCapacity, 'n');
    a.level = std::string(net::levelNameCapacity, 'l');
    a.players = 3;
    a.freePlaces = 5;
    a.gameVersion = std::string(net::versionCapacity, '9');
    a.protocol = 65535;
    return a;
}

}  // namespace

TEST(Discovery, QueryAndAnswerReadBackAndTheAnswerIsNoLargerThanTheQuery) {
    const Bytes query = bytesOf(net::writeQuery(0x12345678));
    EXPECT_EQ(query.size(), net::queryLength);
    EXPECT_EQ(net::readQuery(query.data(), query.size()), 0x12345678u);

    const Bytes answer = bytesOf(net::writeAnswer(fullAnswer()));
    // The answer has its texts at full length, so shorter ones fit as well. A host therefore sends
    // back no more bytes than the query brought.
    EXPECT_LE(answer.size(), query.size());
    const std::optional<net::GameAnswer> back = net::readAnswer(answer.data(), answer.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nonce, 0xfeedf00du);
    EXPECT_EQ(back->name, fullAnswer().name);
    EXPECT_EQ(back->level, fullAnswer().level);
    EXPECT_EQ(back->players, 3);
    EXPECT_EQ(back->freePlaces, 5);
    EXPECT_EQ(back->gameVersion, fullAnswer().gameVersion);
    EXPECT_EQ(back->protocol, 65535u);
    // Neither reads as the other.
    EXPECT_FALSE(net::readQuery(answer.data(), answer.size()));
    EXPECT_FALSE(net::readAnswer(query.data(), query.size()));
}

TEST(Discovery, DamagedDatagramsAreRefused) {
    const Bytes query = bytesOf(net::writeQuery(7));
    const Bytes answer = bytesOf(net::writeAnswer(fullAnswer()));
    struct Case {
        const char* what;
        Bytes bytes;
        bool isQuery;
    };
    // These helpers take the bytes by value, so the valid packet stays whole for the next case. An
    // offset past the end throws from at() instead of writing outside the buffer.
    auto changed = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes.at(at) = value;
        return bytes;
    };
    auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto longer = [](Bytes bytes) {
        bytes.push_back(0);
        return bytes;
    };
    // Eight bytes come first, then the name's length at 8, its letters from 9, the level's length
    // and its letters. The sum holds because fullAnswer fills both texts; a shorter name would
    // move the players byte forward.
    const std::size_t playersAt = 8 + 1 + net::hostNameCapacity + 1 + net::levelNameCapacity;
    // Each case spoils one thing in a packet that is otherwise valid. In "more than 8 in all" the
    // free places become 6, and with 3 players that makes 9.
    const std::vector<Case> cases = {
        {"query cut short", cut(query, query.size() - 1), true},
        {"query one byte longer", longer(query), true},
        {"query with another magic", changed(query, 3, '!'), true},
        {"query padding not zero", changed(query, net::queryLength - 1, 1), true},
        {"empty query", {}, true},
        {"answer cut short", cut(answer, answer.size() - 1), false},
        {"answer one byte longer", longer(answer), false},
        {"answer with another magic", changed(answer, 0, 'X'), false},
        {"answer name not printable", changed(answer, 9, 0x07), false},
        {"answer name longer than its room", changed(answer, 8, net::hostNameCapacity + 1), false},
        {"answer with no players", changed(answer, playersAt, 0), false},
        {"answer with more than 8 in all", changed(answer, playersAt + 1, 6), false},
        {"empty answer", {}, false},
    };
    for (const Case& c : cases) {
        if (c.isQuery) {
            EXPECT_FALSE(net::readQuery(c.bytes.data(), c.bytes.size())) << c.what;
        } else {
            EXPECT_FALSE(net::readAnswer(c.bytes.data(), c.bytes.size())) << c.what;
        }
    }
}

TEST(Discovery, AFinderOnThisMachineFindsAHostWithinASecond) {
    HostConfig config;
    config.bind = "127.0.0.1";
    // Port 0 lets the system choose a free one, so the finder has to ask host.port() after open.
    config.port = 0;
    config.humanLimit = 4;
    config.name = "dora";
    config.levelName = "quarry";
    config.limits = {10, 3};
    NetHost host;
    std::string error;
    ASSERT_TRUE(host.open(config, error)) << error;

    GameFinder finder;
    ASSERT_TRUE(finder.open(host.port(), error)) << error;
    // A second of polling, both ends serviced in turn.
    for (int round = 0; round < 100 && finder.count == 0; ++round) {
        finder.poll();
        // Both ends run on this one thread: the finder polls, then the host gets its turn to
        // answer. The loop stops at the first game found.
        host.serviceLobby(10);
    }
    ASSERT_EQ(finder.count, 1);
    const GameFinder::Found& found = finder.found[0];
    EXPECT_EQ(found.address, "127.0.0.1:" + std::to_string(host.port()));
    EXPECT_EQ(found.answer.name, "dora");
    EXPECT_EQ(found.answer.level, "quarry");
    // The host's own human counts as a player, so a limit of 4 leaves 3 places free.
    EXPECT_EQ(found.answer.players, 1);
    EXPECT_EQ(found.answer.freePlaces, 3);
    EXPECT_EQ(found.answer.gameVersion, gameVersion);
    EXPECT_EQ(found.answer.protocol, net::protocolVersion);
}

TEST(Discovery, AFinderForgetsAHostThatHasGone) {
    GameFinder finder;
    std::string error;
    {
        // The host lives in this inner block while the finder outlives it, so the finder is still
        // polling after the host is gone.
        HostConfig config;
        config.bind = "127.0.0.1";
        config.port = 0;
        config.limits = {10, 3};
        NetHost host;
        ASSERT_TRUE(host.open(config, error)) << error;
        ASSERT_TRUE(finder.open(host.port(), error)) << error;
        for (int round = 0; round < 100 && finder.count == 0; ++round) {
            finder.poll();
            host.serviceLobby(10);
        }
        // The host must have been found first, or a count of 0 at the end would prove nothing.
        ASSERT_EQ(finder.count, 1);
        host.close();
    }
    for (int round = 0; round < 500 && finder.count > 0; ++round) {
        finder.poll();
        // With no host to service, the sleep sets the pace: 500 rounds of 10 ms give the finder at
        // least five seconds to drop the entry.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(finder.count, 0);
}
