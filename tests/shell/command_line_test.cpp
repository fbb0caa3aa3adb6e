/*
 * Feeds lists of words to parseGameOptions and checks the options or the error text it gives. A
 * helper turns each list into an argc and argv, and a refusal comes back as an empty optional.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

std::optional<GameOptions> parse(std::vector<std::string> words, std::string& error) {
    // The program's name goes in before the pointers are gathered, because inserting moves the
    // strings that argv points into. Those strings are this function's own copy, so the pointers
    // last until it returns.
    words.insert(words.begin(), "kelvo");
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

TEST(GameCommandLine, ReplayTakesTheFileThatFollows) {
    std::string error;
    const auto options = parse({"--replay", "match.kelvo-replay"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->replayFile, "match.kelvo-replay");
    // A missing file name and an empty one are refused alike, with the same message.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--replay"}, {"--replay", ""}}) {
        EXPECT_FALSE(parse(words, error));
        EXPECT_EQ(error, "--replay needs a file");
    }
}
