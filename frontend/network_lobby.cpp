#include "frontend/network_lobby.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "frontend/key_config.h"
#include "frontend/list_selection.h"
#include "frontend/menu_screen.h"
#include "net/content_hash.h"
#include "net/match_link.h"
#include "net/net_host.h"
#include "net/net_join.h"
#include "net/network_match.h"
#include "platform/key_codes.h"
#include "shell/game_state.h"
#include "shell/name_list.h"

namespace {

constexpr int lineLength = 30;  // menu glyphs across the screen, with a margin
constexpr int left = 20;
constexpr int rowsPerColumn = 4;

// The menu font has lower-case letters and figures only.
std::string shown(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lines of at most lineLength characters, broken at spaces where it can.
void drawWrapped(MenuScreen& frame, const std::string& text, int firstRow, int lastRow) {
    std::string rest = shown(text);
    for (int y = firstRow; y <= lastRow && !rest.empty(); y += 50) {
        std::size_t cut = rest.size() <= lineLength ? rest.size() : rest.rfind(' ', lineLength);
        if (cut == std::string::npos || cut == 0) cut = std::min<std::size_t>(lineLength, rest.size());
        frame.drawText(rest.substr(0, cut).c_str(), left, y, 0);
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
}

const char* skinName(int skin) {
    if (skin < 0 || skin >= game.skinList->count) return "?";
    return game.skinList->entries[skin].name.data();
}

// Who is in the lobby, numbered by slot, in two columns; `own` is marked.
void drawRoster(MenuScreen& frame, const net::Lobby& lobby, int own) {
    for (int slot = 0; slot < lobby.count; ++slot) {
        const std::string line = std::to_string(slot + 1) + " " + skinName(lobby.skins[slot]) +
                                 (slot == own ? " you" : "");
        frame.drawText(line.c_str(), left + 320 * (slot / rowsPerColumn), 200 + 50 * (slot % rowsPerColumn), 0);
    }
}

net::ReadLimits readLimits() { return {game.skinList->count, game.levelList->count}; }

double targetRateOf(int skill) { return 70.0 + 10.0 * std::clamp(skill, 0, 3); }

class HostLobby {
public:
    static constexpr int startEntry = 0;
    static constexpr int backEntry = 1;

    HostLobby() {
        HostConfig config;
        config.bind = game.network.bind;
        config.port = game.network.port;
        config.humansMax = game.network.humansMax;
        config.ownSkin = game.skin1;
        config.contentHash = gameContentHash();
        config.limits = readLimits();
        if (!host.open(config, failure)) frame.done = true;
    }

    void service() {
        host.serviceLobby(0);
        std::string text;
        while (host.takeNotice(text)) notice = text;
    }

    void drawEntries() {
        frame.drawText("hosting a network match", left, 50, 0);
        frame.drawText(shown("on " + host.listenAddress()).c_str(), left, 100, 0);
        drawWrapped(frame, notice, 150, 150);
        drawRoster(frame, host.lobby(), 0);
        frame.drawEntry("start", 40, 395, startEntry);
        frame.drawEntry("back", 400, 395, backEntry);
    }

    void handleKey(int code) {
        if (frame.moveSelection(code) || code != vk::space) return;
        if (frame.selection == backEntry) {
            host.close();
            frame.done = true;
        } else if (host.humans() < 2) {
            notice = "nobody has joined yet";
        } else {
            play();
        }
    }

    MenuScreen frame{2};
    std::string failure;

private:
    void play() {
        net::Start start = startFromSettings(static_cast<unsigned>(std::time(nullptr)));
        const double roundTrip = host.measureRoundTrip();
        host.start(start);
        MatchLink link(host, roundTrip);
        const std::string stopped = playNetworkMatch(start, 0, link);
        if (!stopped.empty()) runNetworkMessage("the network match stopped", stopped);
        frame.done = true;
    }

    NetHost host;
    std::string notice = "waiting for machines to join";
};

class JoinLobby {
public:
    static constexpr int configureEntry = 0;
    static constexpr int joinEntry = 1;
    static constexpr int backEntry = 2;

    explicit JoinLobby(const std::string& address) : address(address) {}

    void service() {
        if (!joining) return;
        const NetJoin::State state = join->serviceLobby(0);
        if (state == NetJoin::State::started) {
            play();
        } else if (state == NetJoin::State::ended) {
            runNetworkMessage("could not join " + address, join->stopReason);
            join.reset();
            joining = false;
        }
    }

    void drawEntries() {
        frame.drawText(shown("joining " + address).c_str(), left, 50, 0);
        if (!joining) {
            frame.drawText(shown(std::string("as ") + skinName(game.skin1)).c_str(), left, 100, 0);
            frame.drawEntry("configure player", 40, 200, configureEntry);
            frame.drawEntry("join", 40, 270, joinEntry);
        } else if (join->state() == NetJoin::State::connecting) {
            frame.drawText("connecting", left, 100, 0);
        } else {
            frame.drawText("waiting for the host to start", left, 100, 0);
            drawRoster(frame, join->lobby(), join->lobby().yourSlot);
        }
        frame.drawEntry(joining ? "leave" : "back", 400, 395, backEntry);
    }

    void handleKey(int code) {
        if (!joining && frame.moveSelection(code)) return;
        if (code != vk::space) return;
        if (joining) {
            join->leave();
            join.reset();
            joining = false;
        } else if (frame.selection == configureEntry) {
            game.skin1 = runListSelection(*game.skinList, game.skin1, "player one's skin");
            runKeyConfig(*game.controls1, 0);
        } else if (frame.selection == joinEntry) {
            connect();
        } else {
            frame.done = true;
        }
    }

    MenuScreen frame{3};

private:
    void connect() {
        JoinConfig config;
        config.address = address;
        config.skin = game.skin1;
        config.contentHash = gameContentHash();
        config.limits = readLimits();
        join = std::make_unique<NetJoin>();
        std::string error;
        if (!join->connect(config, error)) {
            runNetworkMessage("could not join " + address, error);
            join.reset();
            return;
        }
        joining = true;
        frame.selection = backEntry;
    }

    void play() {
        MatchLink link(*join);
        const std::string stopped = playNetworkMatch(join->settings(), join->lobby().yourSlot, link);
        if (!stopped.empty()) runNetworkMessage("the network match stopped", stopped);
        join.reset();
        joining = false;
        frame.done = true;
    }

    std::string address;
    std::unique_ptr<NetJoin> join;
    bool joining = false;
};

class NetworkMessage {
public:
    NetworkMessage(const std::string& title, const std::string& text) : title(title), text(text) {}

    void drawEntries() {
        drawWrapped(frame, title, 50, 50);
        drawWrapped(frame, text, 150, 300);
        frame.drawEntry("back", 40, 395, 0);
    }
    void handleKey(int code) {
        if (code == vk::space) frame.done = true;
    }

    MenuScreen frame{1};

private:
    std::string title;
    std::string text;
};

template <class Lobby>
void runLobby(Lobby& lobby) {
    while (!lobby.frame.done) {
        lobby.service();
        if (!lobby.frame.done) runScreenFrame(lobby);
    }
}

}  // namespace

void runHostLobby() {
    HostLobby lobby;
    if (!lobby.failure.empty()) {
        runNetworkMessage("could not host", lobby.failure);
        return;
    }
    runLobby(lobby);
}

void runJoinLobby(const std::string& address) {
    JoinLobby lobby(address);
    runLobby(lobby);
}

void runNetworkMessage(const std::string& title, const std::string& text) {
    NetworkMessage message(title, text);
    runScreen(message);
}
