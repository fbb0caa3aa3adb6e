#include "frontend/replay_list_menu.h"

#include <algorithm>
#include <string>

#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/timer.h"
#include "replay/replay_folder.h"
#include "replay/watch_replay.h"
#include "shell/game_state.h"
#include "world/game_font.h"

namespace {

constexpr int letterK = vk::letterA + ('K' - 'A');
constexpr int titleY = 50;
constexpr int firstRowTop = 70;
constexpr int rowPitch = 42;  // two lines of 18 and a gap
constexpr int linePitch = 18;
constexpr int helpTop = 372;

void showMessage(const std::string& text) { game.menuMessage.show(text, platform::nowSeconds()); }

}  // namespace

ReplayListMenu::ReplayListMenu() { readFolder(); }

void ReplayListMenu::readFolder() {
    const std::filesystem::path folder = replayFolder::location();
    listings = folder.empty() ? std::vector<ReplayListing>{} : listReplays(folder);
    frame.entryCount = static_cast<int>(listings.size());
    frame.selection = std::clamp(frame.selection, 0, std::max(0, frame.entryCount - 1));
}

void ReplayListMenu::drawEntries() {
    frame.drawText("replays", 10, titleY, 0);
    GameFont& font = *game.gameFont;
    if (listings.empty()) {
        font.drawTextOn(frame.canvas, "no replays yet: every match is recorded", 20, firstRowTop + linePitch);
        font.drawTextOn(frame.canvas, "escape: back", 20, helpTop + linePitch);
        return;
    }
    // The chosen one stays in sight.
    firstShown = std::clamp(firstShown, frame.selection - shownRows + 1, frame.selection);
    const int last = std::min(frame.entryCount, firstShown + shownRows);
    for (int i = firstShown; i < last; ++i) {
        drawListing(listings[i], firstRowTop + (i - firstShown) * rowPitch, i == frame.selection);
    }
    if (askingToDelete) {
        font.drawTextOn(frame.canvas, "delete this replay?  space: yes  escape: no", 20, helpTop + linePitch);
        return;
    }
    font.drawTextOn(frame.canvas, "space: watch   delete: delete   k: keep", 20, helpTop);
    font.drawTextOn(frame.canvas, "escape: back", 20, helpTop + linePitch);
}

void ReplayListMenu::drawListing(const ReplayListing& listing, int top, bool chosen) {
    GameFont& font = *game.gameFont;
    std::string first = (chosen ? "> " : "  ") + listingDate(listing.when) + "  " + listing.level + "  " +
                        listingLength(listing.seconds);
    if (!listing.winner.empty()) first += "  " + listing.winner + " wins";
    if (!listing.damage.empty()) first += "  damaged";
    if (listing.kept) first += "  kept";
    font.drawTextOn(frame.canvas, first.c_str(), 10, top + linePitch);
    const std::string second = "    " + listing.players;
    font.drawTextOn(frame.canvas, second.c_str(), 10, top + 2 * linePitch);
}

void ReplayListMenu::handleKey(int code) {
    if (askingToDelete) {
        askingToDelete = false;
        if (code == vk::space) deleteChosen();
        return;
    }
    if (code == vk::escape) {
        frame.done = true;
        return;
    }
    if (listings.empty() || frame.moveSelection(code)) return;
    switch (code) {
        case vk::space: watchChosen(); break;
        case vk::del: askingToDelete = true; break;
        case letterK: keepChosen(); break;
        default: break;
    }
}

void ReplayListMenu::watchChosen() {
    try {
        watchReplay(listings[frame.selection].path.string());
    } catch (const platform::DynamicError& error) {
        platform::printError(error);
        showMessage(error.what());
    }
}

void ReplayListMenu::deleteChosen() {
    std::string error;
    if (!deleteReplay(listings[frame.selection].path, error)) showMessage(error);
    readFolder();
}

void ReplayListMenu::keepChosen() {
    const ReplayListing& chosen = listings[frame.selection];
    if (chosen.kept) return;
    std::string error;
    if (!keepReplay(chosen.path, error)) showMessage(error);
    readFolder();
}

void runReplayListMenu() {
    ReplayListMenu menu;
    runScreen(menu);
}
