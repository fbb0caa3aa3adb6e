// The recording of a network match: any number of humans, the machine's own one, and the frames in which
// the bots' rules steered a human who had left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "replay/replay_format.h"
#include "replay/replay_list.h"
#include "replay_fixture.h"
#include "shell/name_list.h"

namespace fs = std::filesystem;

namespace {

class NetworkReplay : public ::testing::Test {
protected:
    // A network match of four humans as human 2's machine plays it; human 3 leaves at frame 90.
    std::uint64_t recordNetworkMatch(int frames) {
        HeadlessSettings settings;
        settings.bots = 2;
        settings.seed = 11;
        MatchStart start = headlessStart(settings);
        start.humanCount = 4;
        for (int h = 0; h < 4; ++h) start.humanSkins[h] = game.skinList->entries[h + 1].file.data();
        // The players' names, one left to its skin's.
        start.humanNames = {"dora", "", "the third", "x 4"};
        start.ownHuman = 2;
        HeadlessMatch match(start);
        ReplayRecorder recorder;
        EXPECT_TRUE(recorder.open(path, start));
        for (int frame = 0; frame < frames && match.loop->running(); ++frame) {
            FrameInput input;
            input.humanCount = 4;
            for (int h = 0; h < 4; ++h) input.actions[h] = match.autopilot.actionsFor(*game.humans[h]);
            if (frame >= 90) input.botSteered = 0b1000;
            recorder.recordFrame(input);
            match.loop->runFrame(input);
        }
        recorder.finish();
        return matchStateHash();
    }

    TinyBase base;
    HeadlessGame headless;
    std::string path = base.dir.file("network.kelvo-replay");
};

}  // namespace

TEST_F(NetworkReplay, KeepsEveryHumanTheOwnOneAndTheBotsTurnAndPlaysBackAlike) {
    const std::uint64_t recorded = recordNetworkMatch(200);
    const ReplayFile replay = readOrFail(path);
    ASSERT_TRUE(replay.complete) << replay.damage;
    EXPECT_EQ(replay.start.humanCount, 4);
    EXPECT_EQ(replay.start.ownHuman, 2);
    EXPECT_EQ(replay.start.humanSkins[3], game.skinList->entries[4].file.data());
    EXPECT_EQ(replay.start.humanNames, (std::array<std::string, maxHumans>{"dora", "", "the third", "x 4"}));
    ASSERT_EQ(replay.frames.size(), 200u);
    EXPECT_EQ(replay.frames[89].botSteered, 0);
    EXPECT_EQ(replay.frames[90].botSteered, 0b1000);
    EXPECT_EQ(replay.frames[199].actions[3].bits & ~Actions::allBits, 0);
    const ReplayOutcome outcome = replayMatch(replay);
    EXPECT_TRUE(outcome.matches);
    EXPECT_EQ(outcome.hash, recorded);
}

TEST_F(NetworkReplay, AMatchAtOneKeyboardNeverCarriesTheBotsBit) {
    HeadlessSettings settings;
    settings.humans = 2;
    settings.bots = 1;
    recordMatch(settings, 10, path);
    std::string error;
    ASSERT_TRUE(readReplay(path, error)) << error;
    // The first frame record: after the header, the block's tag, count and hash, the speed factor bits.
    // The bit is set and the block's checksum made right again, so that only the bit is wrong.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t body = bytes[10] | bytes[11] << 8;
    const std::size_t block = 8 + 2 + 4 + body + 4;
    const std::size_t blockLength = 1 + 1 + 8 + bytes[block + 1] * (4 + 2);
    bytes.at(block + 1 + 1 + 8 + 4) |= 0x80;
    const std::uint32_t sum = replayFormat::checksum(&bytes[block], blockLength);
    for (int i = 0; i < 4; ++i) bytes.at(block + blockLength + i) = static_cast<std::uint8_t>(sum >> (8 * i));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::optional<ReplayFile> replay = readReplay(path, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_FALSE(replay->complete);
    EXPECT_TRUE(replay->frames.empty());
}

namespace {

std::vector<std::uint8_t> pixelsOf(const Image& frame) {
    return {frame.bytes.get(), frame.bytes.get() + frame.byteCount()};
}

// The presented frame after every frame of the replay, the loop showing `shown` (from 0) of a start whose
// own human is `own`.
std::vector<std::uint8_t> viewAfterReplay(const ReplayFile& replay, int own, int shown) {
    MatchStart start = replay.start;
    start.ownHuman = own;
    HeadlessMatch match(start);
    match.loop->shownHuman = shown;
    for (const FrameInput& input : replay.frames) match.loop->runFrame(input);
    return pixelsOf(match.loop->presentedFrame());
}

}  // namespace

TEST_F(NetworkReplay, AnyHumansViewIsShownAsThatHumansOwnMachineShowedIt) {
    recordNetworkMatch(150);
    const ReplayFile replay = readOrFail(path);
    ASSERT_EQ(replay.start.ownHuman, 2);
    for (const int human : {0, 1, 3}) {
        SCOPED_TRACE(human);
        const std::vector<std::uint8_t> watched = viewAfterReplay(replay, 2, human);
        EXPECT_TRUE(watched == viewAfterReplay(replay, human, human));
        EXPECT_FALSE(watched == viewAfterReplay(replay, 2, 2)) << "it shows the recording machine's view";
    }
}

TEST_F(NetworkReplay, TheReplayListNamesThePlayersByTheirOwnNames) {
    recordNetworkMatch(30);
    const std::vector<ReplayListing> listings = listReplays(fs::path(path).parent_path());
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].players, std::string("dora, ") + game.skinList->entries[2].name.data() + ", the third, x 4");
}
