#include "net/match_link.h"

#include "match/state_hash.h"
#include "net/net_host.h"
#include "net/net_join.h"
#include "replay/replay_recorder.h"

MatchLink::MatchLink(NetHost& host, int inputDelay) : inputDelay(inputDelay), host(&host) {}
MatchLink::MatchLink(NetJoin& join, int inputDelay) : inputDelay(inputDelay), join(&join) {}

bool MatchLink::receive(std::uint32_t frame, float speedFactor, FrameInput& input) {
    return host ? host->collect(frame, speedFactor, input) : join->waitFrame(frame, input);
}

void MatchLink::record(const FrameInput& input) {
    if (recorder) recorder->recordFrame(input);
}

bool MatchLink::frameInput(std::uint32_t frame, float speedFactor, FrameInput& input) {
    if (!receive(frame, speedFactor, input)) return false;
    record(input);
    return true;
}

void MatchLink::afterFrame(std::uint32_t frame, Actions own) {
    const std::uint32_t ahead = frame + static_cast<std::uint32_t>(inputDelay);
    if (host) {
        host->setOwnActions(ahead, own);
    } else {
        join->sendInput(ahead, own);
    }
    if ((frame + 1) % net::hashInterval != 0) return;
    const std::uint64_t hash = matchStateHash();
    if (host) {
        host->recordHash(frame + 1, hash);
    } else {
        join->sendHash(frame + 1, hash);
    }
}

std::string MatchLink::stopReason() const { return host ? host->stopReason : join->stopReason; }

void MatchLink::quit() {
    if (host) {
        host->stopMatch("the host ended the match");
    } else {
        join->leave();
    }
}

void MatchLink::close() {
    if (host) {
        host->close();
    } else {
        join->leave();
    }
}

long MatchLink::bytesSent() const { return host ? host->bytesSent() : join->bytesSent(); }
long MatchLink::bytesReceived() const { return host ? host->bytesReceived() : join->bytesReceived(); }
