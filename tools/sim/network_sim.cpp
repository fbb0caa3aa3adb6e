/*
 * Plays network matches for the simulator as host, joiner or spectator, and lists the games found
 * on the network. prepare waits in the lobby until a match is settled, and takeStart then builds
 * the link that carries it. During the match prepareFrame comes before frameInput and afterFrame,
 * and finish settles and ends it. nextMatch returns to the lobby for another round, and close
 * leaves it. Failures in the lobby come back as false with a text, while a stop during play is
 * kept in stopReason.
 */
#include "tools/sim/network_sim.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <thread>

#include "fighters/player.h"
#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "match/play_match.h"
#include "net/content_hash.h"
#include "net/game_finder.h"
#include "net/network_match.h"
#include "shell/name_list.h"
#include "shell/player_name.h"

namespace {

// Limits each wait separately: every waiting loop takes its own starting time.
constexpr double lobbySeconds = 60.0;
constexpr int lobbyPollMilliseconds = 10;

// Falls back on the name of the chosen skin. That indexes the skin list, so host and join refuse a
// skin beyond the list before they call this.
std::string playerName(const SimOptions& options) {
    if (!options.name.empty()) return options.name;
    return playerNameFrom(game.skinList->entries[options.skin].name.data());
}

// Two queries a second apart, and time for the second one's answers.
constexpr double findSeconds = 1.5;

// Texts from the network are printable ASCII: only quotes and backslashes need escaping.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

bool printFoundGames(int port, std::string& error) {
    GameFinder finder;
    if (!finder.open(port, error)) return false;
    const auto since = net::Clock::now();
    // Runs for the full time even when a game answers early, so that slower ones are listed too.
    // The sleep keeps the loop from using a whole processor core.
    while (net::secondsSince(since) < findSeconds) {
        finder.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(lobbyPollMilliseconds));
    }
    std::cout << "[";
    for (int i = 0; i < finder.count; ++i) {
        const GameFinder::Found& found = finder.found[i];
        std::string host;
        int foundPort = 0;
        splitHostPort(found.address, host, foundPort);
        const net::GameAnswer& a = found.answer;
        std::cout << (i ? ", " : "") << "{\"address\": " << jsonString(host) << ", \"port\": " << foundPort
                  << ", \"name\": " << jsonString(a.name) << ", \"level\": " << jsonString(a.level)
                  << ", \"players\": " << a.players << ", \"freePlaces\": " << a.freePlaces
                  << ", \"version\": " << jsonString(a.gameVersion) << ", \"protocol\": " << a.protocol << "}";
    }
    std::cout << "]\n";
    return true;
}

bool NetworkPlay::prepare(const SimOptions& options, std::string& error) {
    nudgeFrame = options.testNudgeFrame;
    // Started before the lobby, so the reported seconds to the first frame include the wait for
    // other players.
    preparing = net::Clock::now();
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
    config.lobby = options.lobby;
    config.humanLimit = options.match.humans;
    config.ownSkin = options.skin;
    config.name = playerName(options);
    if (options.match.level < game.levelList->count) {
        config.levelName = game.levelList->entries[options.match.level].name.data();
    }
    config.content = gameContent();
    config.limits = {game.skinList->count, game.levelList->count};
    // A negative value leaves the protocol number that the config starts with.
    if (options.testProtocol >= 0) config.protocol = static_cast<std::uint32_t>(options.testProtocol);
    NetHost& h = hosting.emplace();
    if (!h.open(config, error)) return false;
    // The human count includes the host itself: for 4 humans it waits for 3 to join.
    std::cerr << "kelvo-sim: hosting on " << h.listenAddress() << ", waiting for "
              << options.match.humans - 1 << " to join\n";
    const auto since = net::Clock::now();
    // Both conditions must be met before the match starts, so missing spectators hold it up just
    // as missing players do.
    while (h.humans() < options.match.humans || h.spectatorsBack() < options.spectators) {
        h.serviceLobby(lobbyPollMilliseconds);
        printNotices();
        if (net::secondsSince(since) > lobbySeconds) {
            error = "only " + std::to_string(h.humans()) + " of " + std::to_string(options.match.humans) +
                    " humans and " + std::to_string(h.spectators()) + " of " +
                    std::to_string(options.spectators) + " spectators came within a minute";
            return false;
        }
    }
    return startHosted(options, error);
}

// The options' match, each one after the first from the next seed.
bool NetworkPlay::startHosted(const SimOptions& options, std::string& error) {
    NetHost& h = *hosting;
    // Checked only from the second match on. Fewer than two humans then means that the host is
    // alone.
    if (matchesPlayed > 0 && h.humans() < 2) {
        error = "every joiner has left the lobby";
        return false;
    }
    net::Start chosen;
    // With seed 7 the matches use 7, 8, 9 and so on, so each one differs yet the whole series can
    // be repeated.
    chosen.seed = options.seed + static_cast<unsigned>(matchesPlayed);
    chosen.level = options.match.level;
    chosen.skill = options.match.skill;
    chosen.blood = options.match.blood;
    chosen.worms = options.match.worms;
    // The setting is unsigned, so a negative frame count, meaning no limit, is sent as a value
    // reserved for that.
    chosen.frameLimit = options.frames < 0 ? net::noFrameLimit : static_cast<std::uint32_t>(options.frames);
    // The match leaves out the bots beyond its fighter limit.
    chosen.bots = options.match.bots;
    // Bots take the skins in turn: with 3 skins, slots 0 to 4 get 0, 1, 2, 0, 1.
    for (int slot = 0; slot < chosen.bots; ++slot) chosen.botSkins[slot] = slot % game.skinList->count;
    // Measured before the start goes out, because takeStart gives the figure to the host's link.
    roundTrip = h.measureRoundTrip();
    h.start(chosen);
    // The host plays as human 0; a joiner gets its number from the lobby in awaitStart.
    takeStart(chosen, 0);
    speedFactor = options.match.speedFactor;
    return true;
}

bool NetworkPlay::join(const SimOptions& options, std::string& error) {
    JoinConfig config;
    config.address = options.joinAddress;
    config.lobby = options.joinLobby;
    config.listedName = options.listedName;
    config.skin = options.skin;
    config.content = gameContent();
    config.limits = {game.skinList->count, game.levelList->count};
    if (options.skin >= game.skinList->count) {
        error = "there is no skin " + std::to_string(options.skin);
        return false;
    }
    config.name = playerName(options);
    config.waitSeconds = lobbySeconds;
    config.watch = options.spectate;
    if (options.testProtocol >= 0) config.protocol = static_cast<std::uint32_t>(options.testProtocol);
    NetJoin& j = joining.emplace();
    if (!j.connect(config, error)) return false;
    return awaitStart(error);
}

bool NetworkPlay::awaitStart(std::string& error) {
    NetJoin& j = *joining;
    const auto since = net::Clock::now();
    NetJoin::State state = j.state();
    // Leaves the loop on any other state: ended is handled below, and whatever remains is taken as
    // a started match.
    while (state == NetJoin::State::connecting || state == NetJoin::State::lobby) {
        state = j.serviceLobby(lobbyPollMilliseconds);
        printNotices();
        if (net::secondsSince(since) > lobbySeconds) {
            error = "the host did not start within a minute";
            return false;
        }
    }
    if (state == NetJoin::State::ended) {
        // After a match the host leaving its lobby ends the game; before the first it is a failure.
        error = j.playedMatch() && j.stopReason == "the host quit" ? "" : j.stopReason;
        return false;
    }
    takeStart(j.settings(), j.lobby().yourSlot);
    return true;
}

// Returns true once another match is ready in start and link. False with an empty error means that
// the series is over, and false with a text that it failed.
bool NetworkPlay::nextMatch(const SimOptions& options, std::string& error) {
    error.clear();
    ++matchesPlayed;
    // Makes the next prepareFrame begin the new link; without it the second match would run on a
    // link that was never begun.
    begun = false;
    preparing = net::Clock::now();
    stopReason.clear();
    // A host given 0 plays one match, while a joiner given 0 stays until the host ends the lobby.
    // With 3, the call after the third match finds matchesPlayed at 3 and stops.
    const int limit = hosting ? std::max(1, options.matches) : options.matches;
    if (limit > 0 && matchesPlayed >= limit) return false;
    if (joining) {
        joining->backToLobby();
        return awaitStart(error);
    }
    NetHost& h = *hosting;
    const auto since = net::Clock::now();
    // Asks again after every round of lobby service, so the wait ends once nobody is away, and the
    // time-out can name the joiner still missing.
    for (std::optional<std::string> away = h.awayJoiner(); away; away = h.awayJoiner()) {
        h.serviceLobby(lobbyPollMilliseconds);
        printNotices();
        if (net::secondsSince(since) > lobbySeconds) {
            error = *away + " did not come back to the lobby within a minute";
            return false;
        }
    }
    // The spectators asked for watch every match: the host waits for them as for the joiners.
    while (h.spectatorsBack() < std::min(options.spectators, h.spectators())) {
        h.serviceLobby(lobbyPollMilliseconds);
        printNotices();
        if (net::secondsSince(since) > lobbySeconds) {
            error = "a spectator did not come back to the lobby within a minute";
            return false;
        }
    }
    printNotices();
    return startHosted(options, error);
}

void NetworkPlay::close() {
    if (hosting) hosting->close();
    if (joining) joining->leave();
    // Comes after the closing calls so that notices they leave behind are printed too.
    printNotices();
}

void NetworkPlay::takeStart(const net::Start& settings, int ownHuman) {
    start = matchStartOf(settings, ownHuman);
    start.musicEnabled = 0;
    // Limits above two billion become -1, which SimulatedMatch takes as no limit; the others fit
    // an int unchanged.
    frameLimit = settings.frameLimit > 2000000000u ? -1 : static_cast<int>(settings.frameLimit);
    if (hosting) {
        // Replaces the link of the match before, so figures read from the link belong to one match
        // only.
        link.emplace(*hosting, roundTrip);
    } else {
        link.emplace(*joining);
    }
}

void NetworkPlay::printNotices() {
    std::string text;
    while (hosting && hosting->takeNotice(text)) std::cerr << "kelvo-sim: " << text << "\n";
    while (joining && joining->takeNotice(text)) std::cerr << "kelvo-sim: " << text << "\n";
}

bool NetworkPlay::prepareFrame(FrameLoop& loop) {
    // The link needs the running frame loop, which does not exist yet in the lobby, so it is begun
    // on the first call of each match.
    if (!begun) {
        link->begin(loop);
        begun = true;
        toFirstFrame = net::secondsSince(preparing);
    }
    if (stopped()) return false;
    const bool going = link->prepare(loop);
    printNotices();
    if (!going) stopReason = link->stopReason();
    return going;
}

FrameInput NetworkPlay::frameInput(FrameLoop& loop, Autopilot& autopilot) {
    // A spectator steers no fighter, so this returns empty actions before a human of its own is
    // looked up.
    if (link->watching()) return link->frameInput(loop, Actions{});
    Player& own = *game.humans[start.ownHuman];
    const RollbackSession& session = *link->session();
    // A planted fault, for the tests: moved where nothing predicted is left to run again, so that only
    // the checkpoints can find it.
    if (nudgeFrame >= 0 && static_cast<int>(session.nextFrame()) >= nudgeFrame &&
        session.confirmedRun() == session.nextFrame()) {
        own.x += 1.0f;
        // Disarms the test, so the fighter is moved once in the whole run.
        nudgeFrame = -1;
    }
    return link->frameInput(loop, autopilot.actionsFor(own));
}

void NetworkPlay::afterFrame(FrameLoop& loop) {
    link->afterFrame(loop);
    printNotices();
}

// The session's next frame equals the number of frames done: after frames 0 to 99 it is 100.
// Without a session the count is 0.
int NetworkPlay::framesRun() const { return link->session() ? static_cast<int>(link->session()->nextFrame()) : 0; }

void NetworkPlay::finish(FrameLoop& loop) {
    // Settling is only for a link that has begun and not stopped. It may stop the link itself, so
    // the reason is read afterwards, and an earlier reason is kept.
    if (begun && !stopped()) link->settle(loop);
    if (link->stopReason().size() && stopReason.empty()) stopReason = link->stopReason();
    link->endMatch();
    printNotices();
}

std::string NetworkPlay::reportFields(int frames, double seconds) const {
    // 30000 bytes sent and 30000 received over 3000 frames give 20 bytes per frame. The figure at
    // target rate multiplies this by the skill's frame rate, so a run faster than real time does
    // not inflate it as it does bytesPerSecond.
    const long sent = link->bytesSent();
    const long received = link->bytesReceived();
    const RollbackSession* session = link->session();
    std::ostringstream out;
    // Spectators also come in through joining, so only link->watching() tells them from players.
    const char* role = hosting ? "host" : link->watching() ? "spectator" : "join";
    const net::MeetingPath path = hosting ? hosting->path() : joining->path();
    out << "\"network\": {\"role\": \"" << role << "\", \"human\": " << (link->watching() ? -1 : start.ownHuman)
        << ", \"humans\": " << start.humanCount << ", \"path\": \"" << net::pathName(path)
        << "\", \"secondsToFirstFrame\": " << toFirstFrame << ", \"inputDelay\": " << link->inputDelay().frames()
        << ", \"inputDelayLowest\": " << link->inputDelay().lowest()
        << ", \"inputDelayHighest\": " << link->inputDelay().highest()
        << ", \"inputDelayChanges\": " << link->inputDelay().changes()
        << ", \"rollbacks\": " << (session ? session->rollbacks : 0)
        << ", \"longestRollback\": " << (session ? session->longestRollback : 0)
        << ", \"framesPredicted\": " << (session ? session->framesPredicted : 0)
        << ", \"framesRunAgain\": " << (session ? session->framesRunAgain : 0)
        << ", \"stallSeconds\": " << link->stallSeconds
        << ", \"stallShare\": " << (seconds > 0.0 ? link->stallSeconds / seconds : 0.0)
        << ", \"bytesSent\": " << sent << ", \"bytesReceived\": " << received
        << ", \"bytesPerFrame\": " << (frames > 0 ? static_cast<double>(sent + received) / frames : 0.0)
        << ", \"bytesPerSecondAtTargetRate\": "
        << (frames > 0 ? static_cast<double>(sent + received) / frames * targetRateOfSkill(start.skill) : 0.0)
        << ", \"bytesPerSecond\": " << (seconds > 0.0 ? static_cast<double>(sent + received) / seconds : 0.0)
        << "}";
    return out.str();
}
