#include "net/match_link.h"

#include <algorithm>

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
// A spectator keeps this many confirmed frames in hand against the network's jitter; beyond them it shortens
// each frame by a share of a frame per frame it trails, up to the most.
constexpr double framesInHand = 4.0;
constexpr double speedupPerFrameBehind = 0.05;
constexpr double largestSpeedup = 0.5;

}  // namespace

MatchLink::MatchLink(NetHost& host, double roundTripSeconds) : roundTrip(roundTripSeconds), host(&host) {}

MatchLink::MatchLink(NetJoin& join) : roundTrip(join.roundTrip()), join(&join) {}

void MatchLink::begin(FrameLoop&) {
    // The match's own rate: set up by now.
    // A spectator has no actions of its own to delay.
    if (!watching()) delay = InputDelay(roundTrip, game.targetRate);
    match = std::make_unique<RollbackSession>(game.humanCount(), watching() ? net::watchingSlot : game.ownHuman);
    // Nobody has acted before the first frames of the delay.
    for (int frame = 0; frame < delay.frames(); ++frame) {
        match->setOwn(static_cast<std::uint32_t>(frame), Actions{});
    }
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
        // At the frame limit a spectator waits for nothing: no frame follows.
        if (watching() && match->nextFrame() >= join->settings().frameLimit) return true;
        const double since = platform::nowSeconds();
        platform::sleepSeconds(waitSeconds);
        stallSeconds += platform::nowSeconds() - since;
    }
}

double MatchLink::roundTripNow() const {
    const double measured = host ? host->matchRoundTrip() : join->matchRoundTrip();
    if (measured < 0.0) return roundTrip;
    // Each machine sends its actions once a frame: an answer waits for the other's next frame, and is heard
    // at this one's, a frame in all about.
    return std::max(0.0, measured - 1.0 / game.targetRate);
}

FrameInput MatchLink::frameInput(FrameLoop& loop, Actions own) {
    if (watching()) return match->beginFrame(loop);
    // Shorter only where the sample let go equals the last one, which its frame holds: no press is lost.
    const int change = delay.follow(roundTripNow(), platform::nowSeconds(), own == lastOwn);
    lastOwn = own;
    const std::uint32_t at = match->nextFrame() + static_cast<std::uint32_t>(delay.frames());
    // The frames up to the old delay hold actions already sent, which stay as they are.
    if (change > 0) match->setOwn(at - 1, own);
    if (change >= 0) match->setOwn(at, own);
    return match->beginFrame(loop);
}

void MatchLink::afterFrame(FrameLoop& loop) {
    match->ran();
    exchange();
    if (game.matchOver) settle(loop);
    if (watching()) {
        const std::uint32_t confirmed = match->inputs().confirmedBelow();
        const double behind = confirmed > match->nextFrame() ? static_cast<double>(confirmed - match->nextFrame()) : 0.0;
        const double speedup = std::min((behind - framesInHand) * speedupPerFrameBehind, largestSpeedup);
        if (speedup > 0.0) loop.holdBack(-speedup / game.targetRate);
        return;
    }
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

bool MatchLink::watching() const { return join && join->watching(); }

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
