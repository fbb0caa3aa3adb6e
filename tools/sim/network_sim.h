#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/match_link.h"
#include "net/net_host.h"
#include "net/net_join.h"
#include "match/autopilot.h"
#include "match/match_start.h"
#include "tools/sim/sim_options.h"

// Looks for games hosted on the local network at the port for a while and prints them as a JSON list.
// False with the reason when it cannot look.
bool printFoundGames(int port, std::string& error);

// This process's side of a headless network match: the lobby until the host starts, then one frame at a
// time from the network, this process's human steered by the bots' rules.
class NetworkPlay {
public:
    // Hosts and waits for the humans, or joins and waits for the start. False with the reason.
    bool prepare(const SimOptions& options, std::string& error);
    // After a match: back in the lobby, and the next one started. False when there is none: the host has
    // played its matches, a joiner its own or its host ended the game (the error empty), or with the reason.
    bool nextMatch(const SimOptions& options, std::string& error);
    // Leaves the lobby: the host says goodbye to its joiners, a joiner to its host.
    void close();

    // Before each frame: the network heard, a wrong prediction rolled back, a wait while the window is
    // full. False when the match stopped (the reason is in stopReason).
    bool prepareFrame(FrameLoop& loop);
    // The next frame's input, this human's actions chosen by the autopilot now.
    FrameInput frameInput(FrameLoop& loop, Autopilot& autopilot);
    void afterFrame(FrameLoop& loop);
    // The frames run, every one of them confirmed once the match has settled.
    int framesRun() const;
    // Waits until every frame run is confirmed everywhere, then closes.
    void finish(FrameLoop& loop);
    // Every confirmed frame goes into the recording.
    void recordInto(ReplayRecorder& recorder) { link->recorder = &recorder; }
    // The run's network figures as JSON fields: what this process sent and received.
    std::string reportFields(int frames, double seconds) const;
    bool stopped() const { return !stopReason.empty(); }

    MatchStart start;
    float speedFactor = 1.0f;  // the host's, for every frame
    int frameLimit = -1;       // -1: until the frag limit
    std::string stopReason;

private:
    bool host(const SimOptions& options, std::string& error);
    bool join(const SimOptions& options, std::string& error);
    bool startHosted(const SimOptions& options, std::string& error);
    bool awaitStart(std::string& error);
    void takeStart(const net::Start& settings, int ownHuman);
    void printNotices();

    std::optional<NetHost> hosting;
    std::optional<NetJoin> joining;
    std::optional<MatchLink> link;
    int nudgeFrame = -1;
    bool begun = false;
    double roundTrip = 0.0;
    net::Clock::time_point preparing{};  // hosting or joining began
    double toFirstFrame = 0.0;
    int matchesPlayed = 0;
};
