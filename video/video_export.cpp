/*
 * Replays a recorded match and turns it into a video file. exportVideo checks the request, sets
 * the match up without display or sound output, finds the first and last frame and runs the replay
 * frame by frame. Each frame's picture and the stretch of mixed sound up to the next frame go to
 * the video module together, both timed by the seeker's clock counted from the start of the cut.
 * The file grows under a temporary name and gets its own only when it is complete.
 */
#include "video/video_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "match/frame_loop.h"
#include "match/kept_settings.h"
#include "match/play_match.h"
#include "replay/replay_seeker.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "video/decoded_sound.h"
#include "video/match_mixer.h"
#include "video/video_codecs.h"
#include "video/video_module.h"
#include "world/scoreboard.h"

namespace {

constexpr int largestScale = 4;
constexpr int progressEvery = 30;

// Every sound of the match's bank, decoded; a sound that cannot be is silent, as a failed load is in play.
std::vector<DecodedSound> decodeBank(const VideoCodecs& codecs, const SoundBank& bank) {
    std::vector<DecodedSound> sounds(static_cast<std::size_t>(bank.sampleCount));
    std::string ignored;
    for (int i = 0; i < bank.sampleCount; ++i) codecs.decodeSound(bank.samplePaths[i], sounds[i], ignored);
    return sounds;
}

// The module's writer, freed by the module in every way out.
class OpenWebm {
public:
    explicit OpenWebm(const VideoCodecs& codecs) : codecs(codecs) {}
    ~OpenWebm() {
        if (writer) codecs.closeWebm(writer);
    }
    OpenWebm(const OpenWebm&) = delete;
    OpenWebm& operator=(const OpenWebm&) = delete;

    bool open(const std::string& path, const Image& frame, int scale, double rate, std::string& error) {
        writer = codecs.openWebm(path, frame.width, frame.height, scale, rate, error);
        return writer != nullptr;
    }
    bool add(const Image& frame, std::int64_t index, const std::vector<std::int16_t>& sound, std::string& error) {
        // The vector holds left and right values, so half its size is the number of frames.
        return codecs.addPicture(*writer, frame.bytes.get(), index, error) &&
               codecs.addSound(*writer, sound.data(), sound.size() / 2, error);
    }
    bool finish(std::string& error) { return codecs.finishWebm(*writer, error); }

private:
    const VideoCodecs& codecs;
    WebmWriter* writer = nullptr;
};

// The match set up for the export and torn down after, whatever happens between; the player's settings
// and the display's size are theirs again after.
class ExportedMatch {
public:
    // The members are initialised before this body runs, so the display's size is noted before
    // setUpMatch can change it.
    explicit ExportedMatch(const MatchStart& start) : displayWidth(game.displayWidth), displayHeight(game.displayHeight) {
        setUpMatch(start);
        loop = std::make_unique<FrameLoop>();
        loop->measureSpeed = false;
        loop->presents = false;
        loop->audible = false;
        loop->begin();
    }
    ~ExportedMatch() {
        game.scoreboard.reset();
        loop.reset();
        tearDownMatch();
        game.displayWidth = displayWidth;
        game.displayHeight = displayHeight;
    }
    ExportedMatch(const ExportedMatch&) = delete;
    ExportedMatch& operator=(const ExportedMatch&) = delete;

    // Declared first, so it is made before the match is set up and destroyed after the
    // destructor's body has torn the match down.
    KeptSettings kept;
    const int displayWidth;
    const int displayHeight;
    std::unique_ptr<FrameLoop> loop;
};

// Used on times from the start and not on the length of one frame, so that rounding never adds up.
// At 70 frames a second the ends fall at 686, 1371 and 2057, giving stretches of 686, 685 and 686.
std::size_t soundFrameAt(double seconds) { return static_cast<std::size_t>(std::llround(seconds * DecodedSound::rate)); }

}  // namespace

// Gives the reason a request cannot be met, or an empty string. A negative `to` means the end of
// the replay and a negative view the match's own picture. Views count from 0 but are named from 1:
// view 2 in a match of two humans is reported as view 3.
std::string videoRequestProblem(const ReplayFile& replay, const VideoRequest& request) {
    if (request.scale < 1 || request.scale > largestScale) return "the scale is 1 to 4";
    // Written as a negation so that a value that is not a number is refused too.
    if (!(request.from >= 0.0)) return "the start is not before the beginning";
    if (request.to >= 0.0 && request.to <= request.from) return "the end comes after the start";
    if (request.view >= replay.start.humanCount) {
        return "the match has " + std::to_string(replay.start.humanCount) + " human" +
               (replay.start.humanCount == 1 ? "" : "s") + ", not a view " + std::to_string(request.view + 1);
    }
    if (replay.start.humanCount == 0) return "a match of bots only has no view";
    return "";
}

// Returns true only when the finished file stands under request.path. Progress gets a share from 0
// to 1 and stops the export by returning false.
bool exportVideo(const ReplayFile& replay, const VideoRequest& request, VideoResult& result, std::string& error,
                 const std::function<bool(double)>& progress) {
    error = videoRequestProblem(replay, request);
    if (!error.empty()) return false;
    const VideoCodecs* codecs = videoCodecs(error);
    if (!codecs) return false;
    const MatchStart& start = replay.start;
    // The music is the mixer's; the sound device stays with the menus'.
    MatchStart quiet = start;
    quiet.musicEnabled = 0;
    ExportedMatch match(quiet);
    FrameLoop& loop = *match.loop;
    ReplaySeeker seeker(replay);
    seeker.attach(loop);
    // One human's view alone, or the match's own (both side by side at one keyboard of two).
    if (request.view >= 0) loop.shownHuman = request.view;
    const Image& frame = loop.presentedFrame();
    const int first = seeker.frameAt(request.from);
    // An end beyond the replay is cut to its last frame. `last` itself is not shown, so equal ends
    // would make an empty video and are refused.
    const int last = request.to < 0.0 ? seeker.frameCount() : std::min(seeker.frameAt(request.to), seeker.frameCount());
    if (first >= last) {
        error = "the replay has no play between those times";
        return false;
    }

    const std::vector<DecodedSound> sounds = decodeBank(*codecs, *game.soundBank);
    DecodedSound music;
    std::string ignored;
    // Asks the replay's own start, since musicEnabled was switched off in the copy.
    if (start.musicEnabled == 1) codecs->decodeSound(contentPath(sound::matchMusic), music, ignored);
    MatchMixer mixer(sounds, music);
    const double rate = game.targetRate;
    const std::string partPath = request.path + ".part";
    OpenWebm writer(*codecs);
    bool written = writer.open(partPath, frame, request.scale, rate, error);
    // The frames before the start run unseen; the music has played on meanwhile.
    if (written && first > 0) seeker.seekTo(first);
    // Taken from every time below, so the video begins at 0 wherever the cut starts.
    const double offset = seeker.secondsAt(first);
    mixer.skipMusic(soundFrameAt(offset));
    std::vector<std::int16_t> mixed;
    std::size_t soundDone = 0;
    std::int64_t lastIndex = -1;
    while (written && seeker.frame() < last && loop.running()) {
        // Read before the frame is run, because the picture's time and the end of its sound are
        // both reckoned from this frame's number.
        const int index = seeker.frame();
        seeker.runFrame();
        const double shownAt = seeker.secondsAt(index) - offset;
        // The frame's sounds start as it is shown, and sound until the next one.
        mixer.start(game.soundBank->plays.data(), game.soundBank->playCount);
        const std::size_t soundEnd = soundFrameAt(seeker.secondsAt(index + 1) - offset);
        mixed.clear();
        mixer.mix(soundEnd - soundDone, mixed);
        soundDone = soundEnd;
        // Picture numbers must rise, but two close frames can round to the same one: times of 10.3
        // and 10.4 pictures both give 10, and the second is moved to 11.
        const std::int64_t pictureIndex = std::max(lastIndex + 1, static_cast<std::int64_t>(std::llround(shownAt * rate)));
        lastIndex = pictureIndex;
        written = writer.add(loop.presentedFrame(), pictureIndex, mixed, error);
        ++result.frames;
        if (written && progress && result.frames % progressEvery == 0 &&
            !progress(static_cast<double>(index - first) / (last - first))) {
            error = "the video was stopped";
            written = false;
        }
    }
    if (written) written = writer.finish(error);
    std::error_code failure;
    // Only after finish, when the trailer is written and the file closed. The two names differ
    // only in their ending, so the file stays in its folder and is not copied.
    if (written) std::filesystem::rename(partPath, request.path, failure);
    if (written && failure) {
        error = "cannot name the video " + request.path + ": " + failure.message();
        written = false;
    }
    // Reached by a failed or stopped export and by a failed rename alike. Whether the removal
    // works is not looked at, as error already holds the reason that matters.
    if (!written) std::filesystem::remove(partPath, failure);
    // Measured to where the replay stands now, so a stopped export gives the length it reached.
    result.seconds = seeker.secondsAt(seeker.frame()) - offset;
    result.width = frame.width * request.scale;
    result.height = frame.height * request.scale;
    return written;
}
