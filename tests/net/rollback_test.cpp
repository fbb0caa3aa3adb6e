// One machine of a network match in this process, on the game's own content, with the other machine played
// by the test: its actions late, lost, sent twice or out of order, and its hashes right or wrong.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "match/state_hash.h"
#include "net/match_link.h"
#include "net/net_host.h"
#include "net/rollback_session.h"
#include "shell/game_identity.h"
#include "tools/sim/headless_match.h"

namespace {

constexpr int frames = 150;

// The other machine's human: runs about, jumps, fires and changes weapons in a pattern of its own.
Actions theirs(std::uint32_t frame) {
    Actions a;
    a.set((frame / 20) % 2 == 0 ? Actions::right : Actions::left, true);
    a.set(Actions::jump, frame % 17 == 0);
    a.set(Actions::fire, frame % 3 != 0);
    a.set(Actions::weaponUp, frame % 40 == 5);
    return a;
}

Actions ours(std::uint32_t frame) {
    Actions a;
    a.set((frame / 30) % 2 == 0 ? Actions::left : Actions::right, true);
    a.set(Actions::fire, frame % 4 == 0);
    a.set(Actions::jump, frame % 23 == 0);
    return a;
}

// Ours, firing every other frame: the same as the frame before only twice in 16 frames.
Actions restless(std::uint32_t frame) {
    Actions a = ours(frame);
    a.set(Actions::fire, frame % 2 == 0 || frame % 16 == 1);
    return a;
}

class RollbackMatch : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("base/maps")) GTEST_SKIP() << "run from the build folder, beside base/";
        headless = std::make_unique<HeadlessGame>();
        HeadlessSettings settings;
        settings.humans = 2;
        settings.bots = 10;
        settings.skill = 3;
        settings.seed = 21;
        start = headlessStart(settings);
        start.ownHuman = 0;
    }
    void TearDown() override {
        match.reset();
        headless.reset();
    }

    FrameLoop& startMatch() {
        match = std::make_unique<HeadlessMatch>(start);
        return *match->loop;
    }

    // The same match run straight through with every real action: its state hash at the end.
    std::uint64_t straightRun() {
        match.reset();
        HeadlessMatch straight(start);
        for (std::uint32_t f = 0; f < frames; ++f) {
            FrameInput input;
            input.humanCount = 2;
            input.actions[0] = ours(f);
            input.actions[1] = theirs(f);
            straight.loop->runFrame(input);
        }
        return matchStateHash();
    }

    std::unique_ptr<HeadlessGame> headless;
    MatchStart start;
    std::unique_ptr<HeadlessMatch> match;
};

// The other machine's actions come 3 frames late, and one of them 11: every frame runs at once on a
// prediction, the late ones are rolled back, and the match ends as it does with every action on time.
TEST_F(RollbackMatch, ALateInputRollsBackAndTheMatchEndsAsIfAllCameOnTime) {
    FrameLoop& loop = startMatch();
    RollbackSession session(2, 0);
    std::vector<std::uint32_t> arrivals(frames + 20);
    for (std::uint32_t f = 0; f < frames; ++f) arrivals[f] = f + 3;
    arrivals[60] = 60 + 11;
    for (std::uint32_t now = 0; now < frames; ++now) {
        for (std::uint32_t f = 0; f < frames; ++f) {
            if (arrivals[f] == now) {
                ASSERT_TRUE(session.learn(1, f, theirs(f)));
            }
        }
        session.catchUp(loop);
        ASSERT_TRUE(session.mayRun()) << "frame " << now;
        session.setOwn(now, ours(now));
        loop.runFrame(session.beginFrame(loop));
        session.ran();
    }
    for (std::uint32_t f = 0; f < frames; ++f) {
        if (arrivals[f] >= frames) session.learn(1, f, theirs(f));
    }
    session.catchUp(loop);
    EXPECT_EQ(session.confirmedRun(), static_cast<std::uint32_t>(frames));
    EXPECT_GT(session.rollbacks, 5);
    EXPECT_EQ(session.longestRollback, 11);
    const std::uint64_t rolled = matchStateHash();
    EXPECT_EQ(rolled, straightRun());
}

// Nothing is run further than the window ahead of the confirmed frames.
TEST_F(RollbackMatch, TheMatchWaitsWhenTheWindowIsFull) {
    FrameLoop& loop = startMatch();
    RollbackSession session(2, 0);
    std::uint32_t ran = 0;
    for (; ran < 100 && session.mayRun(); ++ran) {
        session.setOwn(ran, ours(ran));
        loop.runFrame(session.beginFrame(loop));
        session.ran();
    }
    EXPECT_EQ(ran, static_cast<std::uint32_t>(RollbackSession::window));
    ASSERT_TRUE(session.learn(1, 0, theirs(0)));
    EXPECT_TRUE(session.mayRun());
    EXPECT_FALSE(session.learn(1, InputHistory::span, theirs(0))) << "far beyond what is held";
}

// The other machine, as raw ENet: says hello, then runs its own frames and sends its actions unreliably,
// each packet repeating the last frames, through a link that loses, repeats and reorders packets.
class OtherMachine {
public:
    struct Faults {
        double loss = 0.0;
        double twice = 0.0;
        int shuffle = 1;  // packets sent in batches of this many, each batch in a random order
        std::uint32_t wrongHashAt = 0;  // 0: every hash right
        bool silent = false;            // says everything but its actions
        // Once it holds every action of the match, an old packet comes after the last one, and no more
        // actions after it (as a machine back at its lobby sends none).
        bool staleLast = false;
    };

    OtherMachine(int port, Faults faults) : faults(faults), random(7) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        host.reset(enet_host_create(nullptr, 1, net::channelCount, 0, 0));
        peer = enet_host_connect(host.get(), &address, net::channelCount, 0);
    }
    ~OtherMachine() { stop(); }

    // The hash a checkpoint starts from, or nothing while it is not known yet.
    using HashAt = std::function<std::optional<std::uint64_t>(std::uint32_t)>;

    // Connects and says hello, then plays in a thread of its own.
    void run(HashAt hashAt) {
        worker = std::thread([this, hashAt] { play(hashAt); });
    }
    void stop() {
        done = true;
        if (worker.joinable()) worker.join();
    }

    std::atomic<bool> done = false;
    std::atomic<bool> started = false;
    std::atomic<int> toldOutOfStepAt = -1;
    std::atomic<bool> dropped = false;
    std::atomic<std::uint32_t> lastFrame = frames;  // it runs no further
    std::atomic<bool> quiet = false;                // sends no more actions
    // The host's actions as heard, by frame; read once stopped.
    std::vector<Actions> heard = std::vector<Actions>(heardSpan);
    std::uint32_t heardBelow = 0;
    int contradictions = 0;  // a frame's actions heard again, and different

private:
    static constexpr std::uint32_t heardSpan = 8192;

    void play(const HashAt& hashAt) {
        std::uint32_t next = 0;
        std::uint32_t nextHash = net::hashInterval;
        std::vector<net::Inputs> batch;
        while (!done) {
            pump();
            if (!started) continue;
            // A few frames ahead of the host at most, as a machine kept in time with it runs.
            if (next < lastFrame && next < hostFrame + 8) ++next;
            if (!faults.silent && !quiet) {
                net::Inputs out;
                out.frame = next;
                out.humans = 2;
                out.known = {heardBelow, next};
                // From the first frame the host has not acknowledged.
                out.of[1].first = ackedByHost;
                out.of[1].count = static_cast<int>(std::min<std::uint32_t>(next - ackedByHost, net::inputSpan));
                for (int k = 0; k < out.of[1].count; ++k) out.of[1].actions[k] = theirs(out.of[1].first + k);
                batch.push_back(out);
                if (uniform() < faults.twice) batch.push_back(out);
                if (static_cast<int>(batch.size()) >= faults.shuffle) {
                    std::shuffle(batch.begin(), batch.end(), random);
                    for (const net::Inputs& packet : batch) {
                        if (uniform() >= faults.loss) sendUnreliable(packet);
                    }
                    batch.clear();
                }
                if (faults.staleLast && next >= lastFrame && heardBelow >= frames) {
                    out.known[0] = 0;
                    out.of[1].count = 0;
                    sendUnreliable(out);
                    enet_host_flush(host.get());
                    quiet = true;
                }
            }
            if (next >= nextHash) {
                if (const std::optional<std::uint64_t> right = hashAt(nextHash)) {
                    send(net::Hash{nextHash, nextHash == faults.wrongHashAt ? ~*right : *right});
                    nextHash += net::hashInterval;
                }
            }
            enet_host_flush(host.get());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host.get());
    }

    void pump() {
        ENetEvent event;
        while (enet_host_service(host.get(), &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                send(net::Hello{net::protocolVersion, gameVersion, 0x5eed, 1});
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const auto message = net::readMessage(event.packet->data, event.packet->dataLength, {50, 50});
                enet_packet_destroy(event.packet);
                if (!message) continue;
                if (std::holds_alternative<net::Start>(*message)) started = true;
                if (const auto* desync = std::get_if<net::Desync>(&*message)) {
                    toldOutOfStepAt = static_cast<int>(desync->frame);
                }
                if (std::holds_alternative<net::Dropped>(*message)) dropped = true;
                if (const auto* inputs = std::get_if<net::Inputs>(&*message)) {
                    ackedByHost = std::max(ackedByHost, inputs->known[1]);
                    hostFrame = std::max(hostFrame, inputs->frame);
                    hear(inputs->of[0]);
                }
            }
        }
    }
    void hear(const net::HumanInputs& host) {
        for (int k = 0; k < host.count; ++k) {
            const std::uint32_t frame = host.first + static_cast<std::uint32_t>(k);
            if (frame >= heardSpan) return;
            if (frame < heardBelow) {
                if (heard[frame] != host.actions[k]) ++contradictions;
            } else if (frame == heardBelow) {
                heard[frame] = host.actions[k];
                ++heardBelow;
            }
        }
    }
    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }
    void send(const net::Message& message) { net::send(peer, message); }
    void sendUnreliable(const net::Message& message) { net::sendUnreliable(peer, message); }

    Faults faults;
    std::mt19937 random;
    net::EnetHost host;
    ENetPeer* peer = nullptr;
    std::uint32_t ackedByHost = 0;
    std::uint32_t hostFrame = 0;
    std::thread worker;
};

// A UDP relay on loopback between the other machine and the host that holds each datagram, either way, for
// the delay set when it came: a route whose delay changes during the match.
class DelayingRelay {
public:
    explicit DelayingRelay(int hostPort) : outer(openSocket(0)), inner(openSocket(0)) {
        const sockaddr_in host = loopback(hostPort);
        connect(inner, reinterpret_cast<const sockaddr*>(&host), sizeof host);
        worker = std::thread([this] { relay(); });
    }
    ~DelayingRelay() {
        done = true;
        worker.join();
        close(outer);
        close(inner);
    }
    int port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(outer, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    void setDelay(double seconds) { delayMicroseconds = static_cast<int>(seconds * 1e6); }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        bool toHost = false;
        std::vector<std::uint8_t> data;
    };

    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }
    static int openSocket(int port) {
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        const sockaddr_in address = loopback(port);
        bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return s;
    }

    void relay() {
        std::multimap<Clock::time_point, Held> held;
        std::array<std::uint8_t, 4096> buffer{};
        sockaddr_in client{};
        while (!done) {
            pollfd ends[2] = {{outer, POLLIN, 0}, {inner, POLLIN, 0}};
            poll(ends, 2, 1);
            const Clock::time_point due = Clock::now() + std::chrono::microseconds(delayMicroseconds.load());
            for (;;) {
                socklen_t size = sizeof client;
                const ssize_t got =
                    recvfrom(outer, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&client), &size);
                if (got <= 0) break;
                held.emplace(due, Held{true, {buffer.begin(), buffer.begin() + got}});
            }
            for (;;) {
                const ssize_t got = recv(inner, buffer.data(), buffer.size(), 0);
                if (got <= 0) break;
                held.emplace(due, Held{false, {buffer.begin(), buffer.begin() + got}});
            }
            while (!held.empty() && held.begin()->first <= Clock::now()) {
                const Held& datagram = held.begin()->second;
                if (datagram.toHost) {
                    send(inner, datagram.data.data(), datagram.data.size(), 0);
                } else {
                    sendto(outer, datagram.data.data(), datagram.data.size(), 0,
                           reinterpret_cast<const sockaddr*>(&client), sizeof client);
                }
                held.erase(held.begin());
            }
        }
    }

    int outer;  // the other machine's side
    int inner;  // the host's side
    std::atomic<int> delayMicroseconds = 0;
    std::atomic<bool> done = false;
    std::thread worker;
};

class HostedRollback : public RollbackMatch {
protected:
    void SetUp() override {
        RollbackMatch::SetUp();
        if (IsSkipped()) return;
        openHost();
    }

    void openHost() {
        host = std::make_unique<NetHost>();
        HostConfig config;
        config.bind = "127.0.0.1";
        config.port = 0;
        config.humanLimit = 2;
        config.content.whole = 0x5eed;
        config.limits = {game.skinList->count, game.levelList->count};
        std::string error;
        ASSERT_TRUE(host->open(config, error)) << error;
    }

    // The other machine admitted and started; the host's match set up and its link begun.
    MatchLink& begin(OtherMachine& other, OtherMachine::HashAt hashAt, double roundTrip = 0.0) {
        other.run(std::move(hashAt));
        for (int round = 0; round < 2000 && host->humans() < 2; ++round) host->serviceLobby(1);
        EXPECT_EQ(host->humans(), 2);
        net::Start settings;
        host->start(settings);
        for (int round = 0; round < 2000 && !other.started; ++round) host->serviceLobby(1);
        EXPECT_TRUE(other.started);
        FrameLoop& loop = startMatch();
        link = std::make_unique<MatchLink>(*host, roundTrip);
        link->begin(loop);
        return *link;
    }

    // Every frame of the match through the link; false when it stopped early.
    bool playFrames() {
        FrameLoop& loop = *match->loop;
        for (std::uint32_t f = 0; f < frames; ++f) {
            if (!link->prepare(loop)) return false;
            loop.runFrame(link->frameInput(loop, ours(f)));
            link->afterFrame(loop);
        }
        link->settle(loop);
        return true;
    }

    std::string notices() {
        std::string all, one;
        while (host->takeNotice(one)) all += one + "\n";
        return all;
    }

    std::unique_ptr<NetHost> host;
    std::unique_ptr<MatchLink> link;
};

// The hashes a straight run has at the checkpoints, for the other machine to send.
OtherMachine::HashAt hashesOf(const std::vector<std::uint64_t>& atCheckpoints) {
    return [atCheckpoints](std::uint32_t frame) -> std::optional<std::uint64_t> {
        return atCheckpoints[frame / net::hashInterval];
    };
}

// Lost, repeated and reordered packets of actions change nothing: the host confirms every frame with the
// other machine's real actions and ends as the straight run does.
TEST_F(HostedRollback, LostRepeatedOrReorderedInputPacketsChangeNothing) {
    std::vector<std::uint64_t> checkpoints;
    {
        // Hashes at the starts of frames 0, 64, 128 of the straight run, for the other machine to send.
        HeadlessMatch straight(start);
        for (std::uint32_t f = 0; f < frames; ++f) {
            if (f % net::hashInterval == 0) checkpoints.push_back(matchStateHash());
            FrameInput input;
            input.humanCount = 2;
            input.actions[0] = ours(f);
            input.actions[1] = theirs(f);
            straight.loop->runFrame(input);
        }
    }
    const std::uint64_t expected = straightRun();
    struct Case {
        const char* what;
        OtherMachine::Faults faults;
    };
    const Case cases[] = {
        {"a clean link", {}},
        {"a third lost", {0.33, 0.0, 1}},
        {"half sent twice, in shuffled fours", {0.0, 0.5, 4}},
        {"lost, twice and shuffled", {0.2, 0.3, 3}},
        {"an old packet last", {0.0, 0.0, 1, 0, false, true}},
    };
    for (const Case& c : cases) {
        openHost();
        OtherMachine other(host->port(), c.faults);
        // Its actions reach past the host's last frame: the host never waits for them at the end.
        other.lastFrame = frames + 8;
        begin(other, hashesOf(checkpoints));
        ASSERT_TRUE(playFrames()) << c.what << ": " << link->stopReason();
        // Whatever comes after the last frame is heard too.
        for (int round = 0; round < 2000 && c.faults.staleLast && !other.quiet; ++round) {
            host->exchange();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int round = 0; round < 20; ++round) {
            host->exchange();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        other.stop();
        EXPECT_EQ(matchStateHash(), expected) << c.what;
        EXPECT_EQ(link->session()->confirmedRun(), static_cast<std::uint32_t>(frames)) << c.what;
        EXPECT_EQ(other.toldOutOfStepAt, -1) << c.what << ": " << notices();
        EXPECT_TRUE(host->everyoneHolds(frames)) << c.what << ": what it holds never goes back";
        link.reset();
        host->close();
        match.reset();
    }
}

// The route's delay rises during the match and falls again: the host's input delay follows it up to 2
// frames and back to none, one step at a time. Every frame still has exactly one of its human's actions, a
// longer delay repeating one and a shorter one letting go one that equals the last; the other machine hears
// the same actions for every frame, and the match ends as a straight run with them does.
TEST_F(HostedRollback, TheInputDelayFollowsARouteWhoseDelayRisesAndFalls) {
    DelayingRelay relay(host->port());
    OtherMachine other(relay.port(), {});
    other.lastFrame = net::noFrameLimit;
    std::mutex guard;
    std::map<std::uint32_t, std::uint64_t> confirmedHashes;  // the host's, for the other machine to send
    MatchLink& linked = begin(other, [&](std::uint32_t frame) -> std::optional<std::uint64_t> {
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = confirmedHashes.find(frame);
        if (found == confirmedHashes.end()) return std::nullopt;
        return found->second;
    });
    FrameLoop& loop = *match->loop;
    const RollbackSession& session = *linked.session();
    ASSERT_EQ(linked.inputDelay().frames(), 0);

    struct Phase {
        double oneWay;
        int delayAwaited;
        double longestSeconds;
    };
    // Near, far until the delay is 2, near again until it is none, then a last stretch.
    const Phase phases[] = {{0.0, 0, 0.5}, {0.08, 2, 15.0}, {0.0, 0, 15.0}, {0.0, -1, 0.5}};
    std::vector<Actions> own;  // by frame, as it ran
    std::vector<int> delays;   // by frame, once its actions were read
    std::uint32_t published = 0;
    const auto slot = std::chrono::duration<double>(1.0 / game.targetRate);
    const auto paced = std::chrono::steady_clock::now();
    std::uint32_t f = 0;
    auto playFrame = [&] {
        if (!linked.prepare(loop)) return false;
        loop.runFrame(linked.frameInput(loop, restless(f)));
        delays.push_back(linked.inputDelay().frames());
        own.push_back(session.inputs().actionsFor(0, f));
        linked.afterFrame(loop);
        for (; published + net::hashInterval <= session.confirmedRun(); published += net::hashInterval) {
            const std::lock_guard<std::mutex> lock(guard);
            confirmedHashes[published + net::hashInterval] = session.checkpointHash(published + net::hashInterval);
        }
        ++f;
        std::this_thread::sleep_until(paced + f * slot);
        return true;
    };
    for (const Phase& phase : phases) {
        relay.setDelay(phase.oneWay);
        const auto since = std::chrono::steady_clock::now();
        const auto longest = std::chrono::duration<double>(phase.longestSeconds);
        while (std::chrono::steady_clock::now() - since < longest &&
               linked.inputDelay().frames() != phase.delayAwaited) {
            ASSERT_TRUE(playFrame()) << linked.stopReason();
        }
        EXPECT_TRUE(phase.delayAwaited < 0 || linked.inputDelay().frames() == phase.delayAwaited)
            << "at " << phase.oneWay << " s one way the delay stayed " << linked.inputDelay().frames();
    }
    // The other machine stops a little ahead of the host, and the host runs up to it.
    other.lastFrame = f + 20;
    while (f < other.lastFrame) ASSERT_TRUE(playFrame()) << linked.stopReason();
    linked.settle(loop);
    other.stop();
    ASSERT_EQ(other.toldOutOfStepAt, -1) << notices();
    ASSERT_EQ(session.confirmedRun(), f);

    std::vector<int> steps{0};
    for (int d : delays) {
        if (d != steps.back()) steps.push_back(d);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(linked.inputDelay().changes(), 4);
    EXPECT_EQ(linked.inputDelay().lowest(), 0);
    EXPECT_EQ(linked.inputDelay().highest(), 2);

    // Where each sample read should act, frame by frame, from the delay after it was read.
    std::vector<Actions> expected(f + 2);
    std::vector<int> given(f + 2, 0);
    auto give = [&](std::uint32_t frame, Actions a) {
        expected[frame] = a;
        ++given[frame];
    };
    int before = 0;
    for (std::uint32_t read = 0; read < f; ++read) {
        const int d = delays[read];
        if (d == before + 1) give(read + d - 1, restless(read));
        if (d >= before) give(read + d, restless(read));
        if (d == before - 1) {
            EXPECT_EQ(restless(read), restless(read - 1)) << "a sample let go at frame " << read;
        }
        EXPECT_LE(std::abs(d - before), 1) << "frame " << read;
        before = d;
    }
    ASSERT_GE(other.heardBelow, f);
    EXPECT_EQ(other.contradictions, 0);
    for (std::uint32_t frame = 0; frame < f; ++frame) {
        EXPECT_EQ(given[frame], 1) << "frame " << frame;
        EXPECT_EQ(own[frame], expected[frame]) << "frame " << frame;
        EXPECT_EQ(other.heard[frame], own[frame]) << "frame " << frame;
    }

    const std::uint64_t ended = matchStateHash();
    link.reset();
    match.reset();
    HeadlessMatch straight(start);
    for (std::uint32_t frame = 0; frame < f; ++frame) {
        FrameInput input;
        input.humanCount = 2;
        input.actions[0] = own[frame];
        input.actions[1] = theirs(frame);
        straight.loop->runFrame(input);
    }
    EXPECT_EQ(matchStateHash(), ended);
}

// The host's match is the reference: a machine whose hash differs is told the frame and leaves, and from
// the next frame it owes a bot steers its fighter.
TEST_F(HostedRollback, AMachineOutOfStepIsToldSoAndABotPlaysOnForIt) {
    OtherMachine::Faults faults;
    faults.wrongHashAt = 64;
    OtherMachine other(host->port(), faults);
    MatchLink& linked = begin(other, [](std::uint32_t) { return std::uint64_t{0}; });
    // The right hash would be this machine's own: the planted one differs whatever it is.
    ASSERT_TRUE(playFrames()) << linked.stopReason();
    other.stop();
    EXPECT_EQ(other.toldOutOfStepAt, 64);
    const std::string said = notices();
    EXPECT_NE(said.find("went out of step at frame 64, a bot plays on"), std::string::npos) << said;
    const InputHistory& inputs = linked.session()->inputs();
    EXPECT_LE(inputs.leftFrom(1), static_cast<std::uint32_t>(frames));
    EXPECT_TRUE(inputs.inputFor(frames - 1).steeredByBot(1));
    EXPECT_EQ(linked.session()->confirmedRun(), static_cast<std::uint32_t>(frames));
}

// A machine that owes actions is dropped after 3 seconds however busy it is with other messages, and told
// why; the match goes on with a bot for it.
TEST_F(HostedRollback, AMachineThatSendsNoActionsIsDroppedAfterThreeSeconds) {
    OtherMachine::Faults faults;
    faults.silent = true;
    OtherMachine other(host->port(), faults);
    MatchLink& linked = begin(other, [](std::uint32_t) { return std::uint64_t{0}; });
    ASSERT_TRUE(playFrames()) << linked.stopReason();
    other.stop();
    EXPECT_TRUE(other.dropped);
    const std::string said = notices();
    EXPECT_NE(said.find("sent no input for 3 seconds, a bot plays on"), std::string::npos) << said;
    EXPECT_EQ(linked.session()->inputs().leftFrom(1), 0u);
    EXPECT_GT(linked.stallSeconds, 2.5) << "the match waited for its actions until it was dropped";
}

}  // namespace
