/*
 * Shows the recorded replays as a scrolling list and watches, deletes, keeps or exports the chosen
 * one. readFolder fills listings and fits the selection to them; drawing and the key actions index
 * listings with frame.selection, so deleting and keeping read the folder again before they return.
 * Deleting takes two key presses, with askingToDelete carrying the question from one to the other.
 * An export runs inside a single key press and draws its own progress meanwhile.
 */
#include "frontend/replay_list_menu.h"

#include <algorithm>
#include <string>

#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/timer.h"
#include "replay/replay_folder.h"
#include "replay/replay_file.h"
#include "replay/watch_replay.h"
#include "shell/display.h"
#include "shell/xdg_folders.h"
#include "video/video_export.h"
#include "shell/game_state.h"
#include "world/game_font.h"

namespace {

// Letter codes follow the alphabet, so K lies 10 above letterA and V 21.
constexpr int letterK = vk::letterA + ('K' - 'A');
constexpr int letterV = vk::letterA + ('V' - 'A');
// The shortest time between two progress pictures, so drawing takes little from the export.
constexpr double progressSeconds = 0.1;
constexpr int progressLeft = 20;
constexpr int progressWidth = 600;
constexpr int progressTop = 200;
constexpr int progressRows = 12;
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
    // The selection keeps its index, not its replay: when the last of 5 is deleted, index 4
    // becomes 3. An empty list gives 0, which is no valid index, so users of the selection test
    // for an empty list first.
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
    // With 7 rows, a selection of 9 and firstShown at 0, the clamp to 3..9 moves firstShown to 3
    // and rows 3 to 9 are drawn. The minimum keeps a short list from being read past its end.
    const int last = std::min(frame.entryCount, firstShown + shownRows);
    for (int i = firstShown; i < last; ++i) {
        drawListing(listings[i], firstRowTop + (i - firstShown) * rowPitch, i == frame.selection);
    }
    // The question takes the place of the help lines only; the list stays drawn above it, so the
    // marker still shows which replay would go.
    if (askingToDelete) {
        font.drawTextOn(frame.canvas, "delete this replay?  space: yes  escape: no", 20, helpTop + linePitch);
        return;
    }
    font.drawTextOn(frame.canvas, "space: watch   delete: delete   k: keep   v: save as video", 20, helpTop);
    font.drawTextOn(frame.canvas, "escape: back", 20, helpTop + linePitch);
}

// The two text lines sit at top + 18 and top + 36, which leaves 6 of the 42 in rowPitch as the gap
// to the next replay.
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
    // Whatever key comes answers the question, and only Space says yes. Escape here means no and
    // must not reach the test below, which would close the screen.
    if (askingToDelete) {
        askingToDelete = false;
        if (code == vk::space) deleteChosen();
        return;
    }
    if (code == vk::escape) {
        frame.done = true;
        return;
    }
    // Escape is handled before this, so an empty list can still be left. Past this line there is
    // at least one listing, which the actions below rely on when they index it.
    if (listings.empty() || frame.moveSelection(code)) return;
    switch (code) {
        case vk::space: watchChosen(); break;
        case vk::del: askingToDelete = true; break;
        case letterK: keepChosen(); break;
        case letterV: saveChosenAsVideo(); break;
        default: break;
    }
}

void ReplayListMenu::watchChosen() {
    // A replay that cannot be played brings the player back to the list with the reason, instead
    // of ending the program.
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
    // Read again after a failure too, so the list matches what the folder holds now.
    readFolder();
}

void ReplayListMenu::keepChosen() {
    // A reference into listings: readFolder replaces that vector, so chosen must not be used after
    // it.
    const ReplayListing& chosen = listings[frame.selection];
    if (chosen.kept) return;
    std::string error;
    if (!keepReplay(chosen.path, error)) showMessage(error);
    readFolder();
}

// videos/ beside replays/, a name of the replay's own that no file has yet.
std::filesystem::path newVideoPath(const std::filesystem::path& replay, std::string& error) {
    const std::filesystem::path folder = dataHome().empty() ? std::filesystem::path() : dataHome() / "kelvo" / "videos";
    if (folder.empty()) {
        error = "neither XDG_DATA_HOME nor HOME names a folder for the video";
        return {};
    }
    // With an error code, a failure comes back as text for the menu rather than as an exception. A
    // folder that is there already is no failure.
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot make " + folder.string() + ": " + failure.message();
        return {};
    }
    const std::string stem = replay.stem().string();
    std::filesystem::path path = folder / (stem + ".webm");
    // A name counts as taken when its .part file exists too. If match.webm is taken, match_2.webm
    // is tried next, then match_3.webm.
    for (int n = 2; std::filesystem::exists(path) || std::filesystem::exists(path.string() + ".part"); ++n) {
        path = folder / (stem + "_" + std::to_string(n) + ".webm");
    }
    return path;
}

void ReplayListMenu::saveChosenAsVideo() {
    std::string error;
    const std::optional<ReplayFile> replay = readPlayableReplay(listings[frame.selection].path.string(), error);
    VideoRequest request;
    if (replay) request.path = newVideoPath(listings[frame.selection].path, error).string();
    VideoResult result;
    lastProgressShown = 0.0;
    // The order of the tests matters: the replay is dereferenced only once it is known to be
    // there, and the export starts only with a path to write. Whichever step stops the chain,
    // error is what the player sees.
    if (!replay || request.path.empty() ||
        !exportVideo(*replay, request, result, error, [this](double done) { return showProgress(done); })) {
        showMessage(error);
        return;
    }
    showMessage("saved " + request.path);
}

bool ReplayListMenu::showProgress(double done) {
    // Tested before the time limit below, so Escape is noticed on every call, also on those that
    // draw nothing.
    if (platform::keyDown(vk::escape)) return false;
    const double now = platform::nowSeconds();
    if (now - lastProgressShown < progressSeconds) return true;
    lastProgressShown = now;
    frame.drawBackdrop();
    frame.drawText("saving video", 10, titleY, 0);
    GameFont& font = *game.gameFont;
    const int percent = static_cast<int>(done * 100.0);
    font.drawTextOn(frame.canvas, (std::to_string(percent) + "%   escape: stop").c_str(), progressLeft, progressTop - 10);
    // Half done gives 20 + 300 = 320, so columns 20 to 319 are lit and the rest of the bar stays
    // grey.
    const int reached = progressLeft + static_cast<int>(done * progressWidth);
    for (int y = progressTop; y < progressTop + progressRows; ++y) {
        // Three bytes a pixel and no padding between rows, so row y starts at y * width * 3.
        std::uint8_t* row = frame.canvas.bytes.get() + static_cast<std::size_t>(y) * frame.canvas.width * 3;
        for (int x = progressLeft; x < progressLeft + progressWidth; ++x) {
            const bool lit = x < reached;
            row[3 * x] = lit ? 40 : 60;
            row[3 * x + 1] = lit ? 200 : 60;
            row[3 * x + 2] = lit ? 240 : 60;
        }
    }
    // handleKey does not return until the export ends, so the picture has to be presented from
    // here.
    presentFrame(frame.canvas);
    return true;
}

void runReplayListMenu() {
    ReplayListMenu menu;
    runScreen(menu);
}
