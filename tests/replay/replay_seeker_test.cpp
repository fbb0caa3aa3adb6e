#include "replay/replay_seeker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "match/play_match.h"
#include "replay_fixture.h"

namespace {

class ReplaySeekerTest : public ::testing::Test {
protected:
    TinyBase base;
    HeadlessGame headless;
    std::string path = base.dir.file("seek.kelvo-replay");
};

struct Landing {
    std::uint64_t hash = 0;
    std::vector<std::uint8_t> view;  // the presented frame's pixels
    int frame = 0;
};

Landing landingOf(ReplaySeeker& seeker) {
    const Image& shown = seeker.loop().presentedFrame();
    return {matchStateHash(), std::vector<std::uint8_t>(shown.bytes.get(), shown.bytes.get() + shown.byteCount()),
            seeker.frame()};
}

// The match straight from its start up to `frame`, as a watcher who never seeks sees it.
Landing straightRun(const ReplayFile& replay, int frame) {
    setUpMatch(replay.start);
    Landing landing;
    {
        ReplaySeeker seeker(replay);
        while (seeker.frame() < frame) seeker.runFrame();
        landing = landingOf(seeker);
    }
    tearDownMatch();
    return landing;
}

TEST_F(ReplaySeekerTest, ASeekBackAndForthLandsOnTheFrameAStraightRunReaches) {
    struct Case {
        int humans;
        int skill;
        bool blood;
        bool worms;
        std::vector<int> seeks;  // the last is where it lands
    };
    const Case cases[] = {
        {1, 2, true, true, {300, 40, 500, 250}},
        {2, 3, true, true, {450, 449, 120, 321}},
        {2, 1, false, false, {10, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.humans << " humans, skill " << c.skill);
        HeadlessSettings settings;
        settings.humans = c.humans;
        settings.bots = 4;
        settings.skill = c.skill;
        settings.blood = c.blood;
        settings.worms = c.worms;
        settings.seed = 7;
        recordMatch(settings, 600, path);
        const ReplayFile replay = readOrFail(path);
        ASSERT_EQ(replay.frames.size(), 600u);
        const Landing straight = straightRun(replay, c.seeks.back());
        setUpMatch(replay.start);
        Landing sought;
        {
            ReplaySeeker seeker(replay);
            for (const int frame : c.seeks) seeker.seekTo(frame);
            sought = landingOf(seeker);
            // It plays on from there as the straight run does: one more frame each.
            seeker.runFrame();
        }
        tearDownMatch();
        EXPECT_EQ(sought.frame, straight.frame);
        EXPECT_EQ(sought.hash, straight.hash);
        EXPECT_TRUE(sought.view == straight.view) << "the view differs after the seeks";
    }
}

TEST_F(ReplaySeekerTest, FindsFramesByRecordedTimeAndStopsAtTheEnd) {
    HeadlessSettings settings;
    settings.skill = 2;  // 90 frames a second
    settings.bots = 1;
    // Every tenth frame a stalled one of speed factor 3, as a slow machine records.
    recordMatch(settings, 200, path, [](int frame) { return frame % 10 == 9 ? 3.0f : 1.0f; });
    const ReplayFile replay = readOrFail(path);
    setUpMatch(replay.start);
    {
        ReplaySeeker seeker(replay);
        EXPECT_NEAR(seeker.totalSeconds(), (180 + 20 * 3) / 90.0, 1e-9);
        EXPECT_NEAR(seeker.secondsAt(10), 12 / 90.0, 1e-9);
        const double tenth = seeker.secondsAt(10);
        struct Case {
            double seconds;
            int frame;
        };
        const Case cases[] = {{0.0, 0}, {tenth, 10}, {tenth + 1e-9, 11}, {-5.0, 0}, {999.0, 200}};
        for (const Case& c : cases) EXPECT_EQ(seeker.frameAt(c.seconds), c.frame) << c.seconds;
        seeker.seekTo(5000);
        EXPECT_EQ(seeker.frame(), 200);
        EXPECT_TRUE(seeker.atEnd());
        seeker.seekTo(-3);
        EXPECT_EQ(seeker.frame(), 0);
        EXPECT_FALSE(seeker.atEnd());
    }
    tearDownMatch();
}

}  // namespace
