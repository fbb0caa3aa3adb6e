/*
 * Runs the host's and the joiner's side of a network lobby, and the plain message screen that
 * explains a failure. runLobby alternates a lobby's service(), which exchanges news with the other
 * machines, with one ordinary menu frame until frame.done is set. Matches are played inside those
 * calls, from a key press on the host and from service() on a joiner, and control comes back to
 * the same lobby object afterwards. A lobby that cannot go on leaves its reason in `failure`,
 * which the run functions show once the loop is over.
 */
#include "frontend/network_lobby.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "frontend/bot_roster.h"
#include "frontend/list_selection.h"
#include "frontend/menu_screen.h"
#include "frontend/options_menu.h"
#include "match/play_match.h"
#include "net/content_hash.h"
#include "net/match_link.h"
#include "net/net_host.h"
#include "net/net_join.h"
#include "net/network_match.h"
#include "platform/key_codes.h"
#include "shell/background_work.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "shell/player_name.h"
#include "world/game_font.h"

namespace {

constexpr int left = 20;
constexpr int lineHeight = 21;      // game font lines
constexpr int lineLength = 60;      // game font letters across the screen, with a margin
constexpr int menuLineLength = 30;  // menu glyphs likewise
constexpr int keptNotices = 4;
// A host started after its joiner: the joiner asks again this long.
constexpr double hostWaitSeconds = 60.0;

std::string shown(const std::string& text) { return lowerCase(text); }

// Lines of at most `length` characters, broken at spaces where it can.
template <class DrawLine>
int wrap(const std::string& text, std::size_t length, DrawLine drawLine) {
    // Works on a converted copy that shrinks from the front as lines are drawn. Empty text draws
    // nothing and gives 0 lines.
    std::string rest = shown(text);
    int lines = 0;
    while (!rest.empty()) {
        // The search starts at index `length` itself, so with a length of 30 a space at index 30
        // still allows a full line of 30 characters.
        std::size_t cut = rest.size() <= length ? rest.size() : rest.rfind(' ', length);
        // Without a usable space the word is cut hard: 70 letters at a length of 60 give lines of
        // 60 and 10. A space at index 0 is refused as a break because it would draw an empty line.
        if (cut == std::string::npos || cut == 0) cut = std::min(length, rest.size());
        drawLine(rest.substr(0, cut), lines++);
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
    return lines;
}

// Small text in the game font from `top` down, wrapped; the row below the last line.
int drawSmall(Image& canvas, const std::string& text, int top) {
    // The first line is drawn one line height below `top`. From 60, two lines land at 81 and 102,
    // and the result is 102, which the next block takes as its own `top` and so starts at 123.
    const int lines = wrap(text, lineLength, [&](const std::string& line, int row) {
        game.gameFont->drawTextOn(canvas, line.c_str(), left, top + lineHeight * (row + 1));
    });
    return top + lineHeight * lines;
}

const char* skinName(int skin) {
    // An index outside this machine's own list shows as a question mark instead of reading past
    // the entries.
    if (skin < 0 || skin >= game.skinList->count) return "?";
    return game.skinList->entries[skin].name.data();
}

// Who is in the lobby, one line each: slot, name, skin; `own` is marked, and so are the slots of `away`
// (bit per slot), still at the final table of the last match. Then who watches, wrapped.
int drawRoster(Image& canvas, const net::Lobby& lobby, int own, int top, unsigned away = 0) {
    for (int slot = 0; slot < lobby.count; ++slot) {
        std::string line = std::to_string(slot + 1) + "  " + lobby.names[slot];
        // Pads to 20 characters so that the skins line up in a column; a longer name still gets
        // one space before the skin.
        line.resize(std::max<std::size_t>(line.size() + 1, 20), ' ');
        line += skinName(lobby.skins[slot]);
        if (slot == own) line += "   you";
        // The shift binds tighter than the mask, so this tests bit `slot`: an `away` of 4 marks
        // slot 2, shown as number 3.
        if ((away >> slot & 1u) != 0) line += "   at the final table";
        top = drawSmall(canvas, line, top);
    }
    if (lobby.spectators == 0) return top;
    std::string watching = "watching:";
    for (int s = 0; s < lobby.spectators; ++s) watching += (s == 0 ? " " : ", ") + lobby.spectatorNames[s];
    return drawSmall(canvas, watching, top);
}

// The last few notices, oldest first, each in whole.
class Notices {
public:
    void add(const std::string& text) {
        // When full, the rotation brings the oldest notice to the last place and the count drops
        // to 3, so the new text overwrites it and the order stays oldest first.
        if (count == keptNotices) {
            std::rotate(texts.begin(), texts.begin() + 1, texts.end());
            --count;
        }
        texts[count++] = text;
    }
    int draw(Image& canvas, int top) const {
        for (int i = 0; i < count; ++i) top = drawSmall(canvas, texts[i], top);
        return top;
    }

private:
    std::array<std::string, keptNotices> texts{};
    int count = 0;
};

// The sizes of this machine's skin and level lists, handed to both host and joiner as the limits
// of their configuration.
net::ReadLimits readLimits() { return {game.skinList->count, game.levelList->count}; }

const char* levelName() { return game.levelList->entries[game.levelIndex].name.data(); }

int botsChosen() {
    int bots = 0;
    // A negative skin marks a bot place that is not filled.
    for (int skin : game.botSkins) bots += skin >= 0 ? 1 : 0;
    return bots;
}

// While a screen of the lobby's own is open (the level, the roster, the options), its machines are heard.
void serviceHost(void* host) { static_cast<NetHost*>(host)->serviceLobby(0); }

// The host's side of the lobby. It opens the host when constructed and keeps it through any number
// of matches until back is chosen. Slot 0 is this machine's own, so the loops over joiners begin
// at slot 1.
class HostLobby {
public:
    // In the order Up and Down step through them: the row above, then start and back.
    static constexpr int levelEntry = 0;
    static constexpr int rosterEntry = 1;
    static constexpr int optionsEntry = 2;
    static constexpr int startEntry = 3;
    static constexpr int backEntry = 4;

    HostLobby() {
        HostConfig config;
        config.bind = game.network.bind;
        config.port = game.network.port;
        config.humanLimit = game.network.humanLimit;
        config.ownSkin = game.skin1;
        config.name = ownPlayerName();
        config.levelName = levelName();
        config.content = gameContent();
        config.limits = readLimits();
        config.lobby = game.network.lobby;
        // A failed open sets done at once; runHostLobby sees the failure text and shows it without
        // running a frame.
        if (!host.open(config, failure)) frame.done = true;
        frame.selection = startEntry;
        notices.add("waiting for machines to join");
    }

    void service() {
        // Notices are collected only here. While another screen is open serviceHost services the
        // lobby without taking them, so they are picked up on the first pass after that screen
        // closes.
        host.serviceLobby(0);
        std::string text;
        while (host.takeNotice(text)) notices.add(text);
    }

    void drawEntries() {
        frame.drawText("hosting a network game", left, 50, 0);
        std::string where;
        for (const std::string& address : host.joinAddresses()) where += (where.empty() ? "" : "  ") + address;
        // With no address to offer, the port is still shown, so the line is not left blank.
        if (where.empty()) where = "no network here; port " + std::to_string(host.port());
        int y = drawSmall(frame.canvas, "others join at  " + where, 60);
        const int bots = botsChosen();
        y = drawSmall(frame.canvas,
                      std::string("level ") + levelName() + ", " + std::to_string(bots) + (bots == 1 ? " bot" : " bots"), y);
        unsigned away = 0;
        // Collects one bit per absent joiner for drawRoster: slots 1 and 3 away give 2 + 8 = 10.
        for (int slot = 1; slot < host.humans(); ++slot) away |= host.atFinalTable(slot) ? 1u << slot : 0u;
        y = drawRoster(frame.canvas, host.lobby(), 0, y + lineHeight / 2, away);
        notices.draw(frame.canvas, y + lineHeight / 2);
        frame.drawEntry("level", 40, 345, levelEntry);
        frame.drawEntry("bots", 230, 345, rosterEntry);
        frame.drawEntry("options", 420, 345, optionsEntry);
        frame.drawEntry("start", 40, 395, startEntry);
        frame.drawEntry("back", 400, 395, backEntry);
    }

    void handleKey(int code) {
        // Each of these reports whether it used the key, so one press moves the selection once at
        // most. Across covers start and back, and the row covers the three entries above them.
        if (frame.moveSelection(code) || frame.moveAcross(code, startEntry, backEntry) || moveAlongRow(code)) return;
        // Escape first selects back and then falls into the switch, so it closes the host the same
        // way as Space on that entry.
        if (code == vk::escape) frame.selection = backEntry;
        if (code != vk::space && code != vk::escape) return;
        switch (frame.selection) {
            case backEntry:
                host.close();
                frame.done = true;
                break;
            case levelEntry:
                chooseNextLevel();
                break;
            case rosterEntry:
                keepHearing(editBotRoster);
                break;
            case optionsEntry:
                keepHearing(runOptionsMenu);
                break;
            case startEntry:
                start();
                break;
        }
    }

    MenuScreen frame{5};
    std::string failure;

private:
    // Left and Right step through level, bots and options.
    bool moveAlongRow(int code) {
        // Relies on level, bots and options having consecutive numbers. The clamp stops at the
        // row's ends, so Right on options stays there, though the sample still plays.
        const bool onRow = frame.selection >= levelEntry && frame.selection <= optionsEntry;
        if (!onRow || (code != vk::left && code != vk::right)) return false;
        frame.selection = std::clamp(frame.selection + (code == vk::left ? -1 : 1), +levelEntry, +optionsEntry);
        MenuScreen::playMenuSound();
        return true;
    }

    void keepHearing(void (*screen)()) {
        // The screen blocks until it is left, and service() does not run meanwhile. The scope
        // object has the host serviced in the background for exactly that time and ends when this
        // function returns.
        const BackgroundScope heard(BackgroundWork{serviceHost, &host});
        screen();
    }

    void chooseNextLevel() {
        std::optional<int> level;
        {
            // The inner block ends the background work before the level is changed and announced
            // below. Leaving the list without a choice returns early and changes nothing.
            const BackgroundScope heard(BackgroundWork{serviceHost, &host});
            level = chooseLevel(game.levelIndex);
        }
        if (!level) return;
        game.levelIndex = *level;
        host.nameLevel(levelName());
    }

    void start() {
        // The host counts as one of the humans, so 2 means at least one joiner. A refusal only
        // adds a notice and leaves the lobby open.
        if (host.humans() < 2) {
            notices.add("nobody has joined yet");
        } else if (const std::optional<std::string> away = host.awayJoiner()) {
            notices.add(*away + " is still at the final table");
        } else {
            play();
        }
    }

    // The lobby stays: after the final table the same machines are here for the next match.
    void play() {
        net::Start start = startFromSettings(static_cast<unsigned>(std::time(nullptr)));
        // The round trip is measured before the start goes out, while the machines are still in
        // the lobby, and then given to the link that the match uses.
        const double roundTrip = host.measureRoundTrip();
        host.start(start);
        MatchLink link(host, roundTrip);
        const std::string stopped = playNetworkMatch(start, 0, link);
        // Runs whether the match finished or was stopped, so the host leaves match state before
        // the lobby is serviced again. A reason for stopping becomes a notice rather than a
        // failure, which keeps the lobby open.
        host.endMatch();
        if (!stopped.empty()) notices.add("the last match stopped: " + stopped);
    }

    NetHost host;
    Notices notices;
};

// The joiner's side, for a fighter or a spectator. A listed id of 0 means a direct address; any
// other id means a game met through the lobby, and then the host's name stands in the texts where
// the address would.
class JoinLobby {
public:
    static constexpr int leaveEntry = 0;

    // At an address, or (a listed game) through the lobby set, shown by its host's name.
    JoinLobby(const std::string& address, bool watch, std::uint32_t listedId, const std::string& listedName)
        : address(listedId != 0 ? listedName : address) {
        JoinConfig config;
        config.watch = watch;
        // This is the parameter, not the member of the same name, so a listed game passes its
        // empty address here while the member holds the host's name.
        config.address = address;
        if (listedId != 0) {
            config.lobby = game.network.lobby;
            config.listedId = listedId;
            config.listedName = listedName;
        }
        config.skin = game.skin1;
        config.name = ownPlayerName();
        config.content = gameContent();
        config.limits = readLimits();
        config.waitSeconds = hostWaitSeconds;
        if (!join.connect(config, failure)) frame.done = true;
        // Only direct addresses are remembered, and also when connecting failed, so that one can
        // be offered again.
        if (listedId == 0) rememberAddress(address);
    }

    void service() {
        // A start seen here plays the whole match before this call returns. An end keeps the
        // reason for the message that follows the lobby.
        const NetJoin::State state = join.serviceLobby(0);
        if (state == NetJoin::State::started) {
            play();
        } else if (state == NetJoin::State::ended) {
            failure = join.stopReason;
            frame.done = true;
        }
    }

    void drawEntries() {
        const std::string doing = join.watching() ? "watching " : "joining ";
        wrap(doing + address, menuLineLength, [&](const std::string& line, int row) {
            frame.drawText(line.c_str(), left, 50 + 50 * row, 0);
        });
        // The order matters: the more particular kinds of waiting are asked about before the plain
        // connecting state, and the roster is drawn only when none of the three applies.
        if (join.meetingAtLobby()) {
            drawSmall(frame.canvas, "meeting the host through the lobby " + game.network.lobby, 110);
        } else if (join.waitingForHost()) {
            drawSmall(frame.canvas, "no host answers at " + address + " yet; trying again", 110);
        } else if (join.state() == NetJoin::State::connecting) {
            drawSmall(frame.canvas, "connecting", 110);
        } else {
            const char* waiting = join.watching() ? "waiting for the host to start, watching without a fighter"
                                                  : "waiting for the host to start";
            int y = drawSmall(frame.canvas, waiting, 110);
            y = drawRoster(frame.canvas, join.lobby(), join.lobby().yourSlot, y + lineHeight / 2);
            notices.draw(frame.canvas, y + lineHeight / 2);
        }
        frame.drawEntry("leave", 400, 395, leaveEntry);
    }

    void handleKey(int code) {
        if (code != vk::space && code != vk::escape) return;
        // Leaving by choice sets no failure text, so no message follows.
        join.leave();
        frame.done = true;
    }

    // Why the lobby ended: joining failed, or the game it was in is over.
    std::string title() const {
        // Once a match has been played, a stop is no longer reported as a failure to join.
        if (join.playedMatch()) return "the network game is over";
        return (join.watching() ? "could not watch " : "could not join ") + address;
    }

    MenuScreen frame{1};
    std::string failure;

private:
    // Back from the final table to the lobby, unless this machine left the match or was let go.
    void play() {
        MatchLink link(join);
        const std::string stopped = playNetworkMatch(join.settings(), join.lobby().yourSlot, link);
        // Out of the lobby, the connection's own reason is preferred and the match's is the
        // fallback. If both are empty, the lobby closes without a message.
        if (!link.inLobby()) {
            failure = join.stopReason.empty() ? stopped : join.stopReason;
            frame.done = true;
            return;
        }
        if (!stopped.empty()) notices.add("the last match stopped: " + stopped);
        // Done last, and only when the link is still in the lobby, so service() goes on from the
        // lobby state instead of a finished match.
        join.backToLobby();
    }

    std::string address;
    NetJoin join;
    Notices notices;
};

class NetworkMessage {
public:
    NetworkMessage(const std::string& title, const std::string& text) : title(title), text(text) {}

    void drawEntries() {
        wrap(title, menuLineLength, [&](const std::string& line, int row) {
            frame.drawText(line.c_str(), left, 50 + 50 * row, 0);
        });
        wrap(text, menuLineLength, [&](const std::string& line, int row) {
            // Rows lie at 150, 200, 250 and 300, which keeps them clear of the entry at 395; text
            // beyond the fourth row is not drawn.
            if (row < 4) frame.drawText(line.c_str(), left, 150 + 50 * row, 0);
        });
        frame.drawEntry("back", 40, 395, 0);
    }
    void handleKey(int code) {
        if (code == vk::space || code == vk::escape) frame.done = true;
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
        // The service call may have ended the lobby, so done is checked again before a frame is
        // drawn and keys are taken.
        if (!lobby.frame.done) runScreenFrame(lobby);
    }
    saveChangedSettings();
}

}  // namespace

std::string ownPlayerName() {
    if (!game.playerName.empty()) return game.playerName;
    // The list is tested for null before its count is read, and a skin outside it falls back to a
    // fixed name, so the result does not depend on a valid choice of skin.
    if (!game.skinList || game.skin1 < 0 || game.skin1 >= game.skinList->count) return "player";
    return playerNameFrom(game.skinList->entries[game.skin1].name.data());
}

void rememberAddress(const std::string& address) {
    auto& recent = game.recentAddresses;
    auto kept = std::find(recent.begin(), recent.end(), address);
    // An unknown address takes the place of the last one. With A, B, C remembered, joining D gives
    // D, A, B, while joining C again gives C, A, B. The list must hold at least one place for this
    // step back from the end.
    if (kept == recent.end()) kept = recent.end() - 1;
    std::rotate(recent.begin(), kept, kept + 1);
    recent.front() = address;
}

void runHostLobby() {
    HostLobby lobby;
    if (!lobby.failure.empty()) {
        runNetworkMessage("could not host", lobby.failure);
        return;
    }
    runLobby(lobby);
}

void runJoinLobby(const std::string& address, bool watch) {
    JoinLobby lobby(address, watch, 0, "");
    runLobby(lobby);
    if (!lobby.failure.empty()) runNetworkMessage(lobby.title(), lobby.failure);
}

void runJoinListed(std::uint32_t listedId, const std::string& hostName, bool watch) {
    JoinLobby lobby("", watch, listedId, hostName);
    runLobby(lobby);
    if (!lobby.failure.empty()) runNetworkMessage(lobby.title(), lobby.failure);
}

void runNetworkMessage(const std::string& title, const std::string& text) {
    // Nothing needs servicing here, so the ordinary runScreen loop is enough.
    NetworkMessage message(title, text);
    runScreen(message);
}
