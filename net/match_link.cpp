#include "net/match_link.h"

#include <algorithm>
#include <cmath>

#include "match/frame_loop.h"
#include "net/enet_io.h"
#include "net/net_host.h"
#include "net/net_join.h"
#include "platform/timer.h"
#include "replay/replay_recorder.h"
#include "shell/game_state.h"

namespace {

constexpr double settleSeconds = 3.0;
constexpr double waitSeconds = 0.001;
// A machine ahead lengthens each frame by this share of a frame per frame it is ahead, up to the most.
// Within a frame either way the estimate is only noise.
constexpr double slowdownPerFrameAhead = 0.05;
constexpr double largestSlowdown = 0.25;
constexpr double framesAheadIgnored = 1.0;

}  // namespace

int inputDelayFor(double roundTripSeconds, double frameRate) {
    // A third of the one-way trip in frames: the rest is left to prediction.
    const int frames = static_cast<int>(std::lround(roundTripSeconds / 2.0 * frameRate / 3.0));
    return std::clamp(frames, net::shortestInputDelay, net::longestInputDelay);
}

MatchLink::MatchLink(NetHost& host, double roundTripSeconds) : roundTrip(roundTripSeconds), host(&host) {}

MatchLink::MatchLink(NetJoin& join) : roundTrip(join.roundTrip()), join(&join) {}

void MatchLink::begin(FrameLoop&) {
    // The match's own rate: set up by now.
    inputDelay = inputDelayFor(roundTrip, game.targetRate);
    match = std::make_unique<RollbackSession>(game.humanCount(), game.ownHuman);
    // Nobody has acted before the first frames of the delay.
    for (int frame = 0; frame < inputDelay; ++frame) match->setOwn(static_cast<std::uint32_t>(frame), Actions{});
    if (host) {
        host->play(*match);
    } else {
        join->play(*match);
    }
}

bool MatchLink::exchange() {
    if (host) {
        host->exchange();
        return host->stopReason.empty();
    }
    return join->exchange() == NetJoin::State::started;
}

bool MatchLink::prepare(FrameLoop& loop) {
    for (;;) {
        if (!exchange()) return false;
        match->catchUp(loop);
        // A frame run again ended the match after all: settled as a frame that ends it is, and if the match
        // stays over no frame runs after it.
        if (game.matchOver) settle(loop);
        if (game.matchOver) return true;
        takeConfirmed();
        if (match->mayRun()) return true;
        const double since = platform::nowSeconds();
        platform::sleepSeconds(waitSeconds);
        stallSeconds += platform::nowSeconds() - since;
    }
}

FrameInput MatchLink::frameInput(FrameLoop& loop, Actions own) {
    match->setOwn(match->nextFrame() + static_cast<std::uint32_t>(inputDelay), own);
    return match->beginFrame(loop);
}

void MatchLink::afterFrame(FrameLoop& loop) {
    match->ran();
    exchange();
    if (game.matchOver) settle(loop);
    const double ahead = host ? host->framesAhead() : join->framesAhead();
    const double slowdown = std::min((ahead - framesAheadIgnored) * slowdownPerFrameAhead, largestSlowdown);
    if (slowdown > 0.0) loop.holdBack(slowdown / game.targetRate);
}

bool MatchLink::confirmed(std::uint32_t frame) const {
    const bool others = host ? host->everyoneHolds(frame) : join->hostHolds(frame);
    return match->confirmedRun() >= frame && others;
}

void MatchLink::settle(FrameLoop& loop) {
    const double since = platform::nowSeconds();
    const bool over = game.matchOver != 0;
    // At the end of the frames, a joiner that goes first has not left the match.
    if (host && !over) host->matchEnding();
    if (join) join->matchEnding();
    while (platform::nowSeconds() - since < settleSeconds) {
        if (!exchange()) break;
        match->catchUp(loop);
        takeConfirmed();
        if (confirmed(match->nextFrame())) break;
        platform::sleepSeconds(waitSeconds);
    }
    stallSeconds += platform::nowSeconds() - since;
    // Still over once every frame is confirmed: the match ends here on every machine.
    if (host && game.matchOver) host->matchEnding();
}

void MatchLink::takeConfirmed() {
    match->takeConfirmed([this](std::uint32_t frame, const FrameInput& input, const std::uint64_t* startHash) {
        if (recorder) recorder->recordFrame(input, startHash);
        if (!startHash || frame == 0) return;
        if (host) {
            host->confirmHash(frame, *startHash);
        } else {
            join->sendHash(frame, *startHash);
        }
    });
}

std::string MatchLink::stopReason() const { return host ? host->stopReason : join->stopReason; }

void MatchLink::quit() {
    if (host) {
        host->stopMatch("the host ended the match");
    } else {
        join->leave();
    }
}

void MatchLink::endMatch() {
    if (host) {
        host->endMatch();
    } else {
        join->endMatch();
    }
}

void MatchLink::serviceLobby() {
    if (host) {
        host->serviceLobby(0);
    } else {
        join->serviceLobby(0);
    }
}

bool MatchLink::inLobby() const { return host || join->state() == NetJoin::State::over; }

long MatchLink::bytesSent() const { return host ? host->bytesSent() : join->bytesSent(); }
long MatchLink::bytesReceived() const { return host ? host->bytesReceived() : join->bytesReceived(); }

bool MatchLink::takeNotice(std::string& text) { return host ? host->takeNotice(text) : join->takeNotice(text); }
