#include "replay/replay_seeker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

Landing landingOf(const ReplaySeeker& seeker) {
    const Image& shown = *game.screen;
    return {matchStateHash(), std::vector<std::uint8_t>(shown.bytes.get(), shown.bytes.get() + shown.byteCount()),
            seeker.frame()};
}

// The match straight from its start up to `frame`, as a watcher who never seeks sees it.
Landing straightRun(const ReplayFile& replay, int frame) {
    HeadlessMatch match(replay.start);
    ReplaySeeker seeker(replay);
    seeker.attach(*match.loop);
    while (seeker.frame() < frame) seeker.runFrame();
    return landingOf(seeker);
}

TEST_F(ReplaySeekerTest, ASeekBackAndForthLandsOnTheFrameAStraightRunReaches) {
    struct Case {
        int humans;
        int skill;
        bool blood;
        bool worms;
        bool snapshotsAhead;  // kept first by a run through the whole replay
        std::vector<int> seeks;  // the last is where it lands
    };
    // Snapshots come every 20 s of play: 1800, 2000 and 1600 frames at skills 2, 3 and 1 (1400 at 0). The seeks go back past
    // them, forward past ones already kept and ones not yet reached, and to the frames right by them.
    const Case cases[] = {
        {1, 2, true, true, false, {2400, 1500, 2200, 1801, 40, 1799}},
        {2, 3, true, true, false, {2450, 2001, 1999, 2001, 2000}},
        {2, 1, false, false, false, {10, 1700, 1601, 2300, 1600}},
        {2, 3, true, true, true, {0, 2201, 1999, 2000}},
        {1, 0, true, false, true, {}},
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
        recordMatch(settings, 2500, path);
        const ReplayFile replay = readOrFail(path);
        ASSERT_EQ(replay.frames.size(), 2500u);
        const int landing = c.seeks.empty() ? 0 : c.seeks.back();
        const Landing straight = straightRun(replay, landing);
        const std::uint64_t straightOn = straightRun(replay, landing + 100).hash;
        HeadlessMatch match(replay.start);
        ReplaySeeker seeker(replay);
        seeker.attach(*match.loop);
        if (c.snapshotsAhead) {
            seeker.keepSnapshotsAhead();
            EXPECT_EQ(seeker.frame(), 0);
        }
        for (const int frame : c.seeks) seeker.seekTo(frame);
        const Landing sought = landingOf(seeker);
        EXPECT_EQ(sought.frame, straight.frame);
        EXPECT_EQ(sought.hash, straight.hash);
        if (landing > 0) {
            EXPECT_TRUE(sought.view == straight.view) << "the view differs after the seeks";
        }
        EXPECT_GE(seeker.snapshotsKept(), 2);
        // And it plays on from there as the straight run does.
        for (int frame = 0; frame < 100; ++frame) seeker.runFrame();
        EXPECT_EQ(matchStateHash(), straightOn);
    }
}

TEST_F(ReplaySeekerTest, FindsFramesByRecordedTimeAndStopsAtTheEnd) {
    HeadlessSettings settings;
    settings.skill = 2;  // 90 frames a second
    settings.bots = 1;
    // Every tenth frame a stalled one of speed factor 3, as a slow machine records.
    recordMatch(settings, 200, path, [](int frame) { return frame % 10 == 9 ? 3.0f : 1.0f; });
    const ReplayFile replay = readOrFail(path);
    {
        HeadlessMatch match(replay.start);
        ReplaySeeker seeker(replay);
        seeker.attach(*match.loop);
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
}

}  // namespace
