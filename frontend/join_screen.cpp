/*
 * Lists joinable games as one run of rows, the finder's own finds first and the lobby's listings
 * after them, and opens the chosen one as player or spectator. The selection holds a place on the
 * screen, so a game's number in the run is firstShown plus the selection. Each turn of the loop
 * polls the network and pulls both values back within the current list before keys are handled and
 * rows drawn. The split at finder.count decides how a row is drawn and how it is joined.
 */
#include "frontend/join_screen.h"

#include <algorithm>
#include <cmath>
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

// Rounds to the nearest whole millisecond: 0.0236 s gives "24 ms".
std::string milliseconds(double seconds) { return std::to_string(std::lround(seconds * 1000.0)) + " ms"; }

// The games found on the local network, then those listed at the lobby, four rows at a time; the rows
// scroll with the selection.
class JoinScreen {
public:
    // Entries 0 to 3 are the game rows, so the address entry is 4 and back is 5, however many
    // games there are.
    static constexpr int addressEntry = shownGames;
    static constexpr int backEntry = shownGames + 1;

    JoinScreen() {
        // The lobby is tried only once the finder is open and a lobby is set. Its error goes into
        // a string of its own, so failure stays empty unless a step really failed.
        if (!finder.open(game.network.port, failure)) failure = "cannot look for games here: " + failure;
        std::string lobbyFailure;
        if (failure.empty() && !game.network.lobby.empty() && !finder.aimAtLobby(game.network.lobby, lobbyFailure))
            failure = lobbyFailure;
        // No game row may exist yet, while the address entry is there from the start.
        frame.selection = addressEntry;
    }

    void service() {
        finder.poll();
        // Games that went quiet leave the list; the rows and the selection stay within what is left.
        firstShown = std::clamp(firstShown, 0, std::max(0, gameCount() - shownGames));
        // After the clamp this happens only with fewer than four games. With two left and row 3
        // selected, 0 + 3 is past the end and the selection drops to the address entry.
        if (frame.selection < shownGames && firstShown + frame.selection >= gameCount()) frame.selection = addressEntry;
    }

    void drawEntries() {
        frame.drawText(watch ? "watch a network game" : "join a network game", 20, 50, 0);
        const GameFont& font = *game.gameFont;
        const std::string port = std::to_string(game.network.port);
        // Short enough to leave room for the word on watching at the right.
        std::string looking = finder.lobby() ? "games at port " + port + " and at the lobby"
                                             : "games on this network at port " + port;
        // A failure takes the place of the search line and also holds back "none found yet" below.
        if (!failure.empty()) looking = failure;
        font.drawTextOn(frame.canvas, lowerCase(looking).c_str(), 20, 75);
        font.drawTextOn(frame.canvas, watch ? "left, right: join" : "left, right: watch", 440, 75);
        if (gameCount() == 0 && failure.empty()) font.drawTextOn(frame.canvas, "none found yet", left, firstGameY - 20);
        for (int slot = 0; slot < shownGames && firstShown + slot < gameCount(); ++slot) drawGame(slot);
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
        // Escape needs no return of its own, as the next line turns away all but Space and Enter.
        if (code == vk::escape) frame.done = true;
        if (code != vk::space && code != vk::enter) return;
        if (frame.selection == backEntry) {
            frame.done = true;
        } else if (frame.selection == addressEntry) {
            // The field starts with the first remembered address and edits this copy; the lobby
            // opens only if the field returns true.
            std::string address = game.recentAddresses[0];
            if (runTextField(addressField, address, game.recentAddresses.data(), GameState::recentAddressCount)) {
                runJoinLobby(address, watch);
            }
        } else if (const int row = firstShown + frame.selection; row < finder.count) {
            runJoinLobby(finder.found[row].address, watch);
        } else if (row < gameCount()) {
            // Past the finder's own games the lobby's numbering starts again at 0: with 3 found,
            // row 4 is listed game 1. The lobby can't be null here, since a row in this range
            // means listedCount() was above 0.
            const lobby::ListedGame& listed = finder.lobby()->games[row - finder.count];
            runJoinListed(listed.id, listed.name, watch);
        }
    }

    MenuScreen frame{backEntry + 1};

private:
    // Without a lobby the count is 0, which keeps every row on the finder's side of the split.
    int listedCount() const { return finder.lobby() ? finder.lobby()->gameCount : 0; }
    int gameCount() const { return finder.count + listedCount(); }

    // A game's row: its host's name, then its level and places, then where it is and its round trip.
    void drawGame(int slot) {
        const int row = firstShown + slot;
        std::string name;
        std::string detail;
        std::string where;
        if (row < finder.count) {
            const GameFinder::Found& found = finder.found[row];
            const net::GameAnswer& a = found.answer;
            // Both numbers have to match before the places are shown; otherwise the row says
            // "another version".
            const bool sameVersion = a.gameVersion == gameVersion && a.protocol == net::protocolVersion;
            name = a.name;
            detail = lowerCase(a.level) + "  " + (sameVersion ? places(a.players, a.freePlaces) : "another version");
            where = found.address + "  " + milliseconds(found.roundTrip);
        } else {
            // The lobby lists only games of this version.
            const lobby::ListedGame& listed = finder.lobby()->games[row - finder.count];
            name = listed.name;
            detail = lowerCase(listed.level) + "  " + (listed.open ? places(listed.players, listed.freePlaces) : "started");
            where = "through the lobby  " + milliseconds(finder.roundTripThroughLobby(listed));
        }
        // The rows stand at 130, 180, 230 and 280, above the address entry at 340. The two small
        // lines share the height of one menu line.
        const int y = firstGameY + gameGap * slot;
        frame.drawEntry(lowerCase(name).c_str(), left, y, slot);
        const GameFont& font = *game.gameFont;
        font.drawTextOn(frame.canvas, detail.c_str(), detailX, y - 24);
        font.drawTextOn(frame.canvas, where.c_str(), detailX, y - 3);
    }

    static std::string places(int players, int freePlaces) {
        return std::to_string(players) + " in, " + std::to_string(freePlaces) + " free";
    }

    // Up and Down round the games and the two entries below them; the rows scroll to keep the chosen game
    // in sight.
    void step(int direction) {
        // Numbers the whole ring in one go: games from 0, then the address entry, then back. With
        // 6 games those two are 6 and 7.
        const int games = gameCount();
        const int at = frame.selection < shownGames ? firstShown + frame.selection
                       : frame.selection == addressEntry ? games
                                                         : games + 1;
        // The added games + 2 keeps the sum from going negative: with 6 games, Up from 0 gives (0
        // - 1 + 8) % 8 = 7, the back entry.
        const int next = (at + direction + games + 2) % (games + 2);
        if (next < games) {
            // Scrolls no further than needed. Going down to game 4 with firstShown 0 clamps it to
            // 1, which puts the game in row 3; going up to a game above the top row makes that
            // game the top row.
            firstShown = std::clamp(firstShown, next - shownGames + 1, next);
            frame.selection = next - firstShown;
        } else {
            frame.selection = next == games ? addressEntry : backEntry;
        }
        MenuScreen::playMenuSound();
    }

    GameFinder finder;
    std::string failure;
    int firstShown = 0;  // the game in the top row
    bool watch = false;  // a spectator, without a fighter
};

}  // namespace

// Runs its own loop because service() has to come before each frame, so that keys and drawing work
// on a list already brought up to date. Settings are saved once, after the screen closes.
void runJoinScreen() {
    JoinScreen screen;
    while (!screen.frame.done) {
        screen.service();
        runScreenFrame(screen);
    }
    saveChangedSettings();
}
