/*
 * Drives the recorder through its failures: a full disk, a missing folder and a match that ends
 * without finish(). In the first two a single message on stderr is expected, and recording calls
 * made after the failure must be harmless. The third reads the file back to see what survived.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "replay_fixture.h"

namespace {

// The search resumes one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
int countOf(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

class ReplayRecorderTest : public ::testing::Test {
protected:
    TinyBase base;
    HeadlessGame headless;
};

TEST_F(ReplayRecorderTest, AFailedWriteStopsTheRecordingWithOneMessageAndTheMatchPlaysOn) {
    // The recording goes to a disk that is always full.
    const std::string path = base.dir.file("full.kelvo-replay");
    // The recorder writes under the .part name first. Linking that name to /dev/full makes opening
    // succeed and writing fail for lack of space, which a missing folder could not show.
    std::filesystem::create_symlink("/dev/full", path + ".part");
    HeadlessSettings settings;
    settings.bots = 2;
    const MatchStart start = headlessStart(settings);
    HeadlessMatch match(start);
    ReplayRecorder recorder;
    // Capturing starts before open() so that a message from any stage of the recording is counted.
    testing::internal::CaptureStderr();
    recorder.open(path, start);
    int frames = 0;
    for (; frames < 3000 && match.loop->running(); ++frames) {
        const FrameInput input = match.autopilotInput();
        recorder.recordFrame(input);
        match.loop->runFrame(input);
    }
    recorder.finish();
    const std::string messages = testing::internal::GetCapturedStderr();
    // Reaching the full 3000 shows that the failed recording did not end the match.
    EXPECT_EQ(frames, 3000);
    EXPECT_TRUE(recorder.writeFailed());
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(countOf(messages, "kelvo:"), 1) << messages;
    EXPECT_NE(messages.find("not recorded"), std::string::npos) << messages;
    // The final name must not appear for a recording that failed.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ReplayRecorderTest, AFolderThatCannotBeWrittenIsSaidOnceAndNothingIsRecorded) {
    const std::string path = base.dir.file("no/such/folder/match.kelvo-replay");
    HeadlessSettings settings;
    const MatchStart start = headlessStart(settings);
    HeadlessMatch match(start);
    ReplayRecorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recorder.open(path, start));
    // Both calls after the failed open must do nothing and stay silent, or the count of messages
    // below would exceed one.
    recorder.recordFrame(match.autopilotInput());
    recorder.finish();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(messages, "kelvo:"), 1) << messages;
    EXPECT_TRUE(recorder.writeFailed());
}

TEST_F(ReplayRecorderTest, AMatchCutOffKeepsItsWholeBlocksWithoutAnEnd) {
    const std::string path = base.dir.file("cut.kelvo-replay");
    {
        HeadlessSettings settings;
        const MatchStart start = headlessStart(settings);
        HeadlessMatch match(start);
        ReplayRecorder recorder;
        recorder.open(path, start);
        // finish() is deliberately not called. The recorder's destruction at the end of the block
        // has to leave a readable file, with all 100 frames but no end.
        for (int frame = 0; frame < 100; ++frame) {
            const FrameInput input = match.autopilotInput();
            recorder.recordFrame(input);
            match.loop->runFrame(input);
        }
    }  // the game closes mid-match
    const ReplayFile replay = readOrFail(path);
    EXPECT_FALSE(replay.complete);
    EXPECT_EQ(replay.frames.size(), 100u);
    EXPECT_EQ(replay.damage, path + " is cut short after frame 100, before its end");
}

}  // namespace
