#include "net/network_match.h"

#include <optional>

#include "input/controls.h"
#include "input/input_devices.h"
#include "match/frame_loop.h"
#include "match/kept_settings.h"
#include "match/play_match.h"
#include "net/match_link.h"
#include "platform/dynamic_error.h"
#include "platform/gamepads.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "replay/recorded_match.h"
#include "replay/replay_recorder.h"
#include "replay/watch_replay.h"
#include "shell/background_work.h"
#include "shell/game_state.h"
#include "shell/name_list.h"

namespace {

std::string listFile(const NameList& list, int index) { return list.entries[index].file.data(); }

}  // namespace

MatchStart matchStartOf(const net::Start& start, int ownHuman) {
    MatchStart match;
    match.levelIndex = start.level;
    match.levelFile = listFile(*game.levelList, start.level);
    match.skill = start.skill;
    match.bloodAmount = start.blood ? 1 : 0;
    match.wormsMode = start.worms ? 1 : 0;
    match.musicEnabled = game.musicEnabled;
    match.humanCount = start.humans;
    for (int i = 0; i < start.humans; ++i) {
        match.humanSkins[i] = listFile(*game.skinList, start.humanSkins[i]);
        match.humanNames[i] = start.humanNames[i];
    }
    for (int slot = 0; slot < start.bots; ++slot) match.botSkins[slot] = listFile(*game.skinList, start.botSkins[slot]);
    match.seed = start.seed;
    // A spectator shows the host's view first.
    match.ownHuman = ownHuman == net::watchingSlot ? 0 : ownHuman;
    return match;
}

net::Start startFromSettings(unsigned seed) {
    net::Start start;
    start.seed = seed;
    start.level = game.levelIndex;
    start.skill = game.skill;
    start.blood = game.bloodAmount == 1;
    start.worms = game.wormsMode == 1;
    start.bots = 0;
    for (int slot = 0; slot < botSlotCount; ++slot) {
        if (game.botSkins[slot] >= 0) start.botSkins[start.bots++] = game.botSkins[slot];
    }
    return start;
}

namespace {

// Every frame from the link, this machine's human on player one's keys or pad, at a fixed speed factor of 1;
// the confirmed frames are recorded on every machine, so that a desync can be played again and compared.
class LinkedMatch {
public:
    LinkedMatch(const MatchStart& start, std::uint32_t frameLimit, MatchLink& link)
        : start(start), frameLimit(frameLimit), link(link) {}

    void cannotStart(const platform::DynamicError& error) {
        // The others cannot play on without this machine: it leaves, and says why.
        link.quit();
        stopped = error.what();
    }
    void started(FrameLoop& loop) {
        startRecording(recorder, start);
        link.recorder = &recorder;
        loop.measureSpeed = false;
        loop.hintsWeaponKey = !link.watching();
        if (link.watching()) loop.showNote("left, right: other views", noteSeconds);
    }
    // Nothing holds a network match: the others play on. P (or a pad's Start) says so. Before each frame
    // the link hears the network, rolls back a wrong prediction and waits while the window is full.
    bool holds(FrameLoop& loop) {
        bool pauseAsked = false;
        int viewStep = 0;
        while (platform::console().keyWaiting()) {
            const int key = platform::console().readKey();
            pauseAsked = pauseAsked || key == vk::letterP || key == vk::pause;
            viewStep += key == vk::right ? 1 : key == vk::left ? -1 : 0;
        }
        platform::PadPress press;
        while (platform::nextPadPress(press)) {
            pauseAsked = pauseAsked || press.control == pad::start;
            viewStep += press.control == pad::dpadRight ? 1 : press.control == pad::dpadLeft ? -1 : 0;
        }
        if (pauseAsked) loop.showNote("no pause in a network game", noteSeconds);
        if (link.watching() && viewStep != 0) stepView(loop, viewStep);
        if (!begun) {
            link.begin(loop);
            begun = true;
        }
        this->loop = &loop;
        if (!halted && !link.prepare(loop)) {
            stopped = link.stopReason();
            halted = true;
        }
        return false;
    }
    bool nextInput(FrameInput& input) {
        if (halted || game.matchOver || link.session()->nextFrame() >= frameLimit) return false;
        if (link.watching()) {
            input = link.frameInput(*loop, Actions{});
            readMatchKeys(input);
            // A spectator has no keys of its own to show.
            input.showKeys = false;
            return true;
        }
        // This machine's one human is its player one, whose pad may come and go.
        game.devices->follow(1);
        input = link.frameInput(*loop, game.devices->actions(0, *game.controls1));
        readMatchKeys(input);
        return true;
    }
    void ran(FrameLoop& played, const FrameInput& input) {
        link.afterFrame(played);
        noteLeavers(played, input.botSteered);
    }
    void end(FrameLoop& played) {
        if (played.quitRequested && !halted) {
            link.quit();
        } else if (!halted) {
            link.settle(played);
        }
        link.endMatch();
        // The final table and the match watched again may take a while: the lobby is heard meanwhile.
        if (link.inLobby()) lobbyHeard.emplace(BackgroundWork{serviceLobby, &link});
        link.recorder = nullptr;
        recorder.finish();
        played.showEndScreen(recordedWhole(recorder));
        watchAgain = played.finish();
    }

    std::string stopped;
    bool watchAgain = false;
    std::string replayPath() const { return recorder.path(); }

private:
    static constexpr double noteSeconds = 4.0;

    // Left and Right step a spectator through the humans' views, round and round.
    void stepView(FrameLoop& played, int step) {
        const int humans = start.humanCount;
        played.shownHuman = ((played.shownHuman + step) % humans + humans) % humans;
        played.showNote("watching " + start.humanNames[played.shownHuman], noteSeconds);
    }

    // A human the bots' rules now steer has left (or was dropped): every machine says so a while.
    void noteLeavers(FrameLoop& played, std::uint8_t botSteered) {
        const std::uint8_t newly = botSteered & ~steered;
        steered = botSteered;
        for (int human = 0; human < start.humanCount; ++human) {
            if ((newly >> human & 1u) == 0) continue;
            played.showNote(start.humanNames[human] + " left, a bot plays on", noteSeconds);
        }
    }

    static void serviceLobby(void* link) { static_cast<MatchLink*>(link)->serviceLobby(); }

    const MatchStart& start;
    const std::uint32_t frameLimit;
    MatchLink& link;
    std::optional<BackgroundScope> lobbyHeard;
    ReplayRecorder recorder;
    FrameLoop* loop = nullptr;
    bool begun = false;
    bool halted = false;
    std::uint8_t steered = 0;
};

}  // namespace

std::string playNetworkMatch(const net::Start& start, int ownHuman, MatchLink& link) {
    const KeptSettings ownSettings;
    const MatchStart match = matchStartOf(start, ownHuman);
    LinkedMatch linked(match, start.frameLimit, link);
    playMatch(match, linked);
    // The replay is watched after the match, from the menus' display, and then the table's caller goes on.
    if (linked.watchAgain) watchAgain(linked.replayPath());
    return linked.stopped;
}
