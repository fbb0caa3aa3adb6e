#include "tools/sim/network_sim.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "fighters/player.h"
#include "frontend/name_list.h"
#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "match/play_match.h"
#include "net/content_hash.h"

namespace {

constexpr double lobbySeconds = 60.0;
constexpr int lobbyPollMilliseconds = 10;

double targetRateOf(int skill) { return 70.0 + 10.0 * std::clamp(skill, 0, 3); }

}  // namespace

bool NetworkPlay::prepare(const SimOptions& options, std::string& error) {
    nudgeFrame = options.testNudgeFrame;
    return options.hostPort > 0 ? host(options, error) : join(options, error);
}

bool NetworkPlay::host(const SimOptions& options, std::string& error) {
    if (options.skin >= game.skinList->count) {
        error = "there is no skin " + std::to_string(options.skin);
        return false;
    }
    HostConfig config;
    config.bind = options.bind;
    config.port = options.hostPort;
    config.humansMax = options.match.humans;
    config.ownSkin = options.skin;
    config.contentHash = contentHash("base");
    config.limits = {game.skinList->count, game.levelList->count};
    if (options.testProtocol >= 0) config.protocol = static_cast<std::uint32_t>(options.testProtocol);
    NetHost& h = hosting.emplace();
    if (!h.open(config, error)) return false;
    std::cerr << "kelvo-sim: hosting on " << h.listenAddress() << ", waiting for "
              << options.match.humans - 1 << " to join\n";
    const auto since = net::Clock::now();
    while (h.humans() < options.match.humans) {
        h.serviceLobby(lobbyPollMilliseconds);
        printNotices();
        if (net::secondsSince(since) > lobbySeconds) {
            error = "only " + std::to_string(h.humans()) + " of " + std::to_string(options.match.humans) +
                    " humans came within a minute";
            return false;
        }
    }
    net::Start start;
    start.seed = options.seed;
    start.level = options.match.level;
    start.skill = options.match.skill;
    start.blood = options.match.blood;
    start.worms = options.match.worms;
    start.frameLimit = options.frames < 0 ? net::noFrameLimit : static_cast<std::uint32_t>(options.frames);
    start.inputDelay = h.measureInputDelay(1.0 / targetRateOf(options.match.skill));
    // The match leaves out the bots beyond its fighter limit.
    start.bots = options.match.bots;
    for (int slot = 0; slot < start.bots; ++slot) start.botSkins[slot] = slot % game.skinList->count;
    h.start(start);
    takeStart(start, 0);
    settings.speedFactor = options.match.speedFactor;
    return true;
}

bool NetworkPlay::join(const SimOptions& options, std::string& error) {
    JoinConfig config;
    config.address = options.joinAddress;
    config.skin = options.skin;
    config.contentHash = contentHash("base");
    config.limits = {game.skinList->count, game.levelList->count};
    if (options.skin >= game.skinList->count) {
        error = "there is no skin " + std::to_string(options.skin);
        return false;
    }
    if (options.testProtocol >= 0) config.protocol = static_cast<std::uint32_t>(options.testProtocol);
    NetJoin& j = joining.emplace();
    if (!j.connect(config, error)) return false;
    const auto since = net::Clock::now();
    NetJoin::State state = NetJoin::State::connecting;
    while (state == NetJoin::State::connecting || state == NetJoin::State::lobby) {
        state = j.serviceLobby(lobbyPollMilliseconds);
        if (net::secondsSince(since) > lobbySeconds) {
            error = "the host did not start within a minute";
            return false;
        }
    }
    if (state == NetJoin::State::ended) {
        error = j.stopReason;
        return false;
    }
    takeStart(j.settings(), j.lobby().yourSlot);
    return true;
}

void NetworkPlay::takeStart(const net::Start& start, int ownHuman) {
    seed = start.seed;
    settings.level = start.level;
    settings.skill = start.skill;
    settings.blood = start.blood;
    settings.worms = start.worms;
    settings.humans = start.humans;
    settings.bots = start.bots;
    frameLimit = start.frameLimit > 2000000000u ? -1 : static_cast<int>(start.frameLimit);
    if (hosting) {
        link.emplace(*hosting, start.inputDelay);
    } else {
        link.emplace(*joining, start.inputDelay);
    }
    roster.humans.count = start.humans;
    roster.humans.skins = start.humanSkins;
    roster.botSkins.fill(-1);
    std::copy_n(start.botSkins.begin(), start.bots, roster.botSkins.begin());
    roster.ownHuman = ownHuman;
    steering.emplace(seed * 31u + static_cast<unsigned>(ownHuman) + 1u);
}

void NetworkPlay::printNotices() {
    std::string text;
    while (hosting && hosting->takeNotice(text)) std::cerr << "kelvo-sim: " << text << "\n";
}

bool NetworkPlay::runFrame(FrameLoop& loop, std::uint32_t frame) {
    const bool ran = link->playFrame(loop, frame, settings.speedFactor, [&] {
        Player& own = *game.humans[roster.ownHuman];
        if (static_cast<int>(frame) == nudgeFrame) own.x += 1.0f;
        return steering->actionsFor(own);
    });
    printNotices();
    if (!ran) stopReason = link->stopReason();
    return ran;
}

void NetworkPlay::finish() {
    link->close();
    printNotices();
}

std::string NetworkPlay::reportFields(int frames, double seconds) const {
    const long sent = link->bytesSent();
    const long received = link->bytesReceived();
    std::ostringstream out;
    out << "\"network\": {\"role\": \"" << (hosting ? "host" : "join") << "\", \"human\": " << roster.ownHuman
        << ", \"humans\": " << roster.humans.count << ", \"inputDelay\": " << link->inputDelay
        << ", \"bytesSent\": " << sent << ", \"bytesReceived\": " << received
        << ", \"bytesPerFrame\": " << (frames > 0 ? static_cast<double>(sent + received) / frames : 0.0)
        << ", \"bytesPerSecondAtTargetRate\": "
        << (frames > 0 ? static_cast<double>(sent + received) / frames * targetRateOf(settings.skill) : 0.0)
        << ", \"bytesPerSecond\": " << (seconds > 0.0 ? static_cast<double>(sent + received) / seconds : 0.0)
        << "}";
    return out.str();
}
