/*
 * Feeds word lists to parseSimOptions and checks what comes back. The parse helper turns the words
 * into an argument count and array; the parser then returns the options, or an empty optional with
 * the reason in error. Accepted lines are checked field by field, refused ones by their exact
 * message.
 */
#include "tools/sim/sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the words by value, since the argument array needs writable characters that live until the
// parser returns. The program name goes in front, as it does in the arguments of main.
std::optional<SimOptions> parse(std::vector<std::string> words, std::string& error) {
    words.insert(words.begin(), "kelvo-sim");
    std::vector<char*> argv;
    // The pointers are taken after the insert, which moves the strings and would leave earlier
    // pointers dangling.
    for (std::string& word : words) argv.push_back(word.data());
    return parseSimOptions(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(SimOptions, ReadsEveryValueGiven) {
    std::string error;
    const auto options = parse({"--level", "3", "--bots", "20", "--humans", "2", "--skill", "0", "--frames",
                                "50", "--seed", "9", "--speed-factor", "2.5", "--no-blood", "--no-worms",
                                "--shots", "out", "--shot-every", "7"},
                               error);
    // Stops the test on a refusal, because the lines below dereference the result.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->match.level, 3);
    EXPECT_EQ(options->match.bots, 20);
    EXPECT_EQ(options->match.humans, 2);
    EXPECT_EQ(options->match.skill, 0);
    EXPECT_EQ(options->frames, 50);
    EXPECT_EQ(options->seed, 9u);
    // 2.5 has an exact binary form, so plain equality holds for the float.
    EXPECT_EQ(options->match.speedFactor, 2.5f);
    EXPECT_FALSE(options->match.blood);
    EXPECT_FALSE(options->match.worms);
    EXPECT_EQ(options->shotsFolder, "out");
    EXPECT_EQ(options->shotEvery, 7);
}

TEST(SimOptions, HelpIsAskedForOnlyWhenGiven) {
    std::string error;
    // Help is a flag in accepted options, not a refusal, and it may follow other arguments.
    EXPECT_TRUE(parse({"--help"}, error)->showHelp);
    EXPECT_TRUE(parse({"--bots", "3", "--help"}, error)->showHelp);
    EXPECT_FALSE(parse({"--bots", "3"}, error)->showHelp);
}

TEST(SimOptions, UntilOverDropsTheFrameLimitUnlessOneIsGiven) {
    std::string error;
    // Here -1 means no frame limit. A --frames given after --until-over sets the limit again, and
    // with neither it is 1000.
    EXPECT_EQ(parse({"--until-over"}, error)->frames, -1);
    EXPECT_EQ(parse({"--until-over", "--frames", "40"}, error)->frames, 40);
    EXPECT_EQ(parse({}, error)->frames, 1000);
}

TEST(SimOptions, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> words;
        std::string reason;
    };
    // Several values lie just past a limit: 21 bots where 20 are accepted, 3 humans where 2 are.
    // "4x" shows that a number must fill its whole word, and 99999999999 does not fit in 32 bits.
    // A long bad value is quoted as sixty characters and an ellipsis. The --replay conflicts are
    // tried with the other option before and after it, and the message names that option either
    // way.
    const Case cases[] = {
        {{"--colour"}, "unknown argument --colour"},
        {{"--seed", std::string(5000, '9')}, "bad value for --seed: " + std::string(60, '9') + "…"},
        {{"--bots"}, "--bots needs a value"},
        {{"--bots", "x"}, "bad value for --bots: x"},
        {{"--bots", "4x"}, "bad value for --bots: 4x"},
        {{"--bots", "21"}, "bad value for --bots: 21"},
        {{"--humans", "3"}, "bad value for --humans: 3"},
        {{"--skill", "-1"}, "bad value for --skill: -1"},
        {{"--seed", "99999999999"}, "bad value for --seed: 99999999999"},
        {{"--speed-factor", "0"}, "bad value for --speed-factor: 0"},
        {{"--speed-factor", "nan"}, "bad value for --speed-factor: nan"},
        {{"--speed-factor", "1e30"}, "bad value for --speed-factor: 1e30"},
        {{"--shots", ""}, "bad value for --shots: "},
        {{"--shots", "out", "--shot-every", "0"}, "bad value for --shot-every: 0"},
        {{"--shot-every", "5"}, "--shot-every needs --shots"},
        {{"--record", ""}, "bad value for --record: "},
        {{"--replay", "r", "--bots", "3"}, "--replay brings its own match: --bots does not go with it"},
        {{"--no-worms", "--replay", "r"}, "--replay brings its own match: --no-worms does not go with it"},
        {{"--replay", "r", "--record", "s"}, "--replay brings its own match: --record does not go with it"},
        {{"--video", "v.webm"}, "--video needs --replay"},
        {{"--replay", "r", "--scale", "2"}, "--scale needs --video"},
        {{"--replay", "r", "--video", "v.webm", "--scale", "5"}, "bad value for --scale: 5"},
        {{"--replay", "r", "--video", "v.webm", "--from", "-1"}, "bad value for --from: -1"},
        {{"--replay", "r", "--video", "v.webm", "--to", "inf"}, "bad value for --to: inf"},
        {{"--replay", "r", "--video", "v.webm", "--view", "0"}, "bad value for --view: 0"},
        {{"--replay", "r", "--video", "v.webm", "--shots", "s"}, "--video and --shots exclude each other"},
        {{"--matches", "2"}, "--matches needs --host or --join"},
        {{"--host", "4000", "--matches", "0"}, "bad value for --matches: 0"},
        {{"--host", "4000", "--matches", "2", "--record", "r"},
         "--record keeps one match: it does not go with --matches 2"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a reason left by the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(parse(c.words, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

TEST(SimOptions, RecordsAMatchOrReplaysOneWithItsPictures) {
    std::string error;
    // A recording takes match options such as --bots, which a replay refuses because its match
    // comes from the file.
    const auto recording = parse({"--bots", "4", "--record", "out.kelvo-replay"}, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->recordFile, "out.kelvo-replay");
    const auto replaying =
        parse({"--replay", "in.kelvo-replay", "--shots", "pics", "--shot-every", "9"}, error);
    ASSERT_TRUE(replaying) << error;
    EXPECT_EQ(replaying->replayFile, "in.kelvo-replay");
    EXPECT_EQ(replaying->shotEvery, 9);
    // These go on one line because --scale needs --video and --video needs --replay. The command
    // line counts humans from 1, which is why --view 0 is among the refusals above.
    const auto video = parse({"--replay", "in.kelvo-replay", "--video", "out.webm", "--scale", "2", "--from", "1.5",
                              "--to", "20", "--view", "2"},
                             error);
    ASSERT_TRUE(video) << error;
    EXPECT_EQ(video->video.path, "out.webm");
    EXPECT_EQ(video->video.scale, 2);
    EXPECT_DOUBLE_EQ(video->video.from, 1.5);
    EXPECT_DOUBLE_EQ(video->video.to, 20.0);
    EXPECT_EQ(video->video.view, 1);  // human 2, counted from 0
}
