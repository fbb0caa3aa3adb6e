#include "frontend/join_screen.h"

#include <string>

#include "frontend/menu_screen.h"
#include "frontend/network_lobby.h"
#include "frontend/text_field.h"
#include "net/game_finder.h"
#include "platform/key_codes.h"
#include "shell/game_state.h"
#include "shell/player_name.h"
#include "world/game_font.h"

namespace {

constexpr int shownGames = 4;
constexpr int left = 40;
constexpr int firstGameY = 130;
constexpr int gameGap = 50;
constexpr int detailX = 360;

class JoinScreen {
public:
    static constexpr int addressEntry = shownGames;
    static constexpr int backEntry = shownGames + 1;

    JoinScreen() {
        if (!finder.open(game.network.port, failure)) failure = "cannot look for games here: " + failure;
        frame.selection = addressEntry;
    }

    void service() {
        finder.poll();
        // A game that went quiet leaves the list; the selection moves off its row.
        if (frame.selection < shownGames && frame.selection >= finder.count) frame.selection = addressEntry;
    }

    void drawEntries() {
        frame.drawText(watch ? "watch a network game" : "join a network game", 20, 50, 0);
        const GameFont& font = *game.gameFont;
        const std::string looking = failure.empty()
                                        ? "games on this network at port " + std::to_string(game.network.port)
                                        : failure;
        font.drawTextOn(frame.canvas, lowerCase(looking).c_str(), 20, 75);
        font.drawTextOn(frame.canvas, watch ? "left, right: join" : "left, right: watch", 440, 75);
        if (finder.count == 0 && failure.empty()) font.drawTextOn(frame.canvas, "none found yet", left, firstGameY - 20);
        for (int i = 0; i < finder.count && i < shownGames; ++i) drawGame(i);
        frame.drawEntry("enter an address", left, 340, addressEntry);
        frame.drawEntry("back", left, 395, backEntry);
    }

    void handleKey(int code) {
        if (code == vk::up || code == vk::down) {
            step(code == vk::down ? 1 : -1);
            return;
        }
        if (code == vk::left || code == vk::right) {
            watch = !watch;
            MenuScreen::playMenuSound();
            return;
        }
        if (code == vk::escape) frame.done = true;
        if (code != vk::space && code != vk::enter) return;
        if (frame.selection == backEntry) {
            frame.done = true;
        } else if (frame.selection == addressEntry) {
            std::string address = game.recentAddresses[0];
            if (runTextField(addressField, address, game.recentAddresses.data(), GameState::recentAddressCount)) {
                runJoinLobby(address, watch);
            }
        } else if (frame.selection < finder.count) {
            runJoinLobby(finder.found[frame.selection].address, watch);
        }
    }

    MenuScreen frame{backEntry + 1};

private:
    void drawGame(int i) {
        const GameFinder::Found& found = finder.found[i];
        const net::GameAnswer& a = found.answer;
        const int y = firstGameY + gameGap * i;
        frame.drawEntry(lowerCase(a.name).c_str(), left, y, i);
        const std::string players = std::to_string(a.players) + " in, " + std::to_string(a.freePlaces) + " free";
        const bool sameVersion = a.gameVersion == gameVersion && a.protocol == net::protocolVersion;
        const std::string detail = lowerCase(a.level) + "  " + (sameVersion ? players : "another version");
        const GameFont& font = *game.gameFont;
        font.drawTextOn(frame.canvas, detail.c_str(), detailX, y - 24);
        font.drawTextOn(frame.canvas, found.address.c_str(), detailX, y - 3);
    }

    // Up and Down over the games found and the two entries below them, skipping rows without a game.
    void step(int direction) {
        const int rows = backEntry + 1;
        int next = frame.selection;
        do {
            next = (next + direction + rows) % rows;
        } while (next < shownGames && next >= finder.count);
        frame.selection = next;
        MenuScreen::playMenuSound();
    }

    GameFinder finder;
    std::string failure;
    bool watch = false;  // a spectator, without a fighter
};

}  // namespace

void runJoinScreen() {
    JoinScreen screen;
    while (!screen.frame.done) {
        screen.service();
        runScreenFrame(screen);
    }
    saveChangedSettings();
}
