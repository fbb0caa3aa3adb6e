/*
 * Feeds word lists to the game's option parser and checks the options or the refusal that comes
 * back. The parse helper turns each list into an argc and argv pair with a program name in front,
 * as main would receive them. Accepted words give an optional whose fields are compared; refused
 * ones give an empty optional and a message in the caller's error string. Network options are
 * checked alone, in combination and just beyond their ranges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Takes the words by value because it adds one in front and hands out writable pointers into them.
// The result must not depend on those pointers, since the strings are gone when this returns.
std::optional<GameOptions> parse(std::vector<std::string> words, std::string& error) {
    // The program name fills index 0, so parse({"--help"}) calls the parser with argc 2.
    words.insert(words.begin(), "kelvo");
    // The pointers are gathered after the insert, which may move the strings. From here on words
    // must stay unchanged until the parser is done.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return parseGameOptions(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(GameCommandLine, NoArgumentsIsThePlainGame) {
    std::string error;
    const auto options = parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->showHelp);
    EXPECT_FALSE(options->showVersion);
    EXPECT_FALSE(options->useDefaults);
    EXPECT_FALSE(options->windowed);
    EXPECT_TRUE(options->replayFile.empty());
}

TEST(GameCommandLine, HelpVersionDefaultsAndWindowedAreRecognised) {
    std::string error;
    EXPECT_TRUE(parse({"--help"}, error)->showHelp);
    EXPECT_TRUE(parse({"--version"}, error)->showVersion);
    EXPECT_TRUE(parse({"--defaults"}, error)->useDefaults);
    EXPECT_TRUE(parse({"--windowed"}, error)->windowed);
}

TEST(GameCommandLine, AnUnknownOptionIsRefusedByName) {
    std::string error;
    EXPECT_FALSE(parse({"--fly"}, error));
    EXPECT_NE(error.find("--fly"), std::string::npos);
}

TEST(GameCommandLine, HostAndJoinTakeTheirValues) {
    std::string error;
    const auto host = parse({"--host", "--port", "4000", "--humans-max", "3", "--bind", "192.168.1.5"}, error);
    ASSERT_TRUE(host) << error;
    EXPECT_TRUE(host->host);
    EXPECT_EQ(host->port, 4000);
    EXPECT_EQ(host->humanLimit, 3);
    EXPECT_EQ(host->bind, "192.168.1.5");
    const auto plainHost = parse({"--host"}, error);
    ASSERT_TRUE(plainHost) << error;
    EXPECT_EQ(plainHost->port, 27960);
    EXPECT_EQ(plainHost->humanLimit, 8);
    EXPECT_TRUE(plainHost->bind.empty());
    const auto join = parse({"--join", "10.0.0.2:4000"}, error);
    ASSERT_TRUE(join) << error;
    EXPECT_FALSE(join->host);
    EXPECT_EQ(join->joinAddress, "10.0.0.2:4000");
    EXPECT_FALSE(parse({}, error)->host);
    // The menus host and look for games at the port without --host.
    const auto menusHost = parse({"--port", "4000", "--humans-max", "4"}, error);
    ASSERT_TRUE(menusHost) << error;
    EXPECT_FALSE(menusHost->host);
    EXPECT_EQ(menusHost->port, 4000);
}

TEST(GameCommandLine, NetworkOptionsThatDoNotFitAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> words;
        std::string reason;
    };
    // The numbers sit outside their ranges, 0 and 70000 for a port, 1 and 9 for the players. 12x
    // starts with digits, so reading a leading number is not enough. The --bind case comes before
    // --join, which shows that the conflict is found in either order.
    const Case cases[] = {
        {{"--host", "--join", "a"}, "--host and --join exclude each other"},
        {{"--join", "a", "--port", "4000"}, "--port, --humans-max and --bind do not go with --join"},
        {{"--join", "a", "--humans-max", "4"}, "--port, --humans-max and --bind do not go with --join"},
        {{"--bind", "::1", "--join", "a"}, "--port, --humans-max and --bind do not go with --join"},
        {{"--host", "--port", "0"}, "--port needs a number from 1 to 65535, not 0"},
        {{"--host", "--port", "70000"}, "--port needs a number from 1 to 65535, not 70000"},
        {{"--host", "--port", "12x"}, "--port needs a number from 1 to 65535, not 12x"},
        {{"--host", "--humans-max", "1"}, "--humans-max needs a number from 2 to 8, not 1"},
        {{"--host", "--humans-max", "9"}, "--humans-max needs a number from 2 to 8, not 9"},
        {{"--host", "--port"}, "--port needs a value"},
        {{"--join"}, "--join needs a value"},
        {{"--join", ""}, "--join needs a value"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps the message of one case from satisfying the next.
        std::string error;
        EXPECT_FALSE(parse(c.words, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

TEST(GameCommandLine, ReplayTakesTheFileThatFollows) {
    std::string error;
    const auto options = parse({"--replay", "match.kelvo-replay"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->replayFile, "match.kelvo-replay");
    // The first list spells out its type because the element type of the outer braces is deduced
    // from it. An empty file name counts as a missing one.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--replay"}, {"--replay", ""}}) {
        EXPECT_FALSE(parse(words, error));
        EXPECT_EQ(error, "--replay needs a file");
    }
}
