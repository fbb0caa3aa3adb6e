// What the address field takes as an address to join, and how one is split.
#include <gtest/gtest.h>

#include "shell/join_address.h"
#include "shell/game_identity.h"

// A port must lie in 1 to 65535, so 0 and 65536 sit just outside each end. An IPv6 address needs
// its brackets, because outside them a colon starts the port: "a:b:4000" and a bare "::1" are both
// refused.
TEST(JoinAddress, TheFieldTakesAddressesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"192.168.1.20", true},
        {"192.168.1.20:4000", true},
        {"10.0.0.1:65535", true},
        {"gamebox", true},
        {"game-box.lan:27960", true},
        {"[::1]", true},
        {"[fe80::1:2]:4000", true},
        {"[2001:db8:0:0:0:0:0:1]", true},
        {"", false},
        {":4000", false},
        {"192.168.1.20:", false},
        {"192.168.1.20:0", false},
        {"192.168.1.20:65536", false},
        {"192.168.1.20:40x", false},
        {"192..168.1.20", false},
        {".lan", false},
        {"lan.", false},
        {"-box", false},
        {"box-", false},
        {"game box", false},
        {"host/path", false},
        {"a:b:4000", false},
        {"::1", false},
        {"[::1", false},
        {"[::1]4000", false},
        {"[]", false},
        {"[1:::2]", false},
        {"[1::2::3]", false},
        {"[12345::1]", false},
        {"[g::1]", false},
        {"[lan]", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},  // 61 characters
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // text tells which row it was.
    for (const Case& c : cases) EXPECT_EQ(isJoinAddress(c.text), c.accepted) << c.text;
}

// The brackets around an IPv6 address are not part of the host handed back: "[fe80::1]:4000" gives
// "fe80::1" and 4000.
TEST(JoinAddress, SplitsTheHostFromThePortWhichDefaults) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20", defaultNetworkPort},
        {"box:4000", "box", 4000},
        {"[fe80::1]:4000", "fe80::1", 4000},
        {"[::1]", "::1", defaultNetworkPort},
    };
    for (const Case& c : cases) {
        // Both results are made anew for each row, so a value left from the row before cannot pass
        // for this one's.
        std::string host;
        int port = 0;
        ASSERT_TRUE(splitHostPort(c.text, host, port)) << c.text;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}
