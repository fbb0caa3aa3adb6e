#include "match/frame_loop.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "fighters/player_actions.h"
#include "input/controls.h"
#include "input/input_devices.h"
#include "input/menu_pad.h"
#include "match/autopilot.h"
#include "match/frame_input.h"
#include "match/hud.h"
#include "match/key_card.h"
#include "platform/gamepads.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/timer.h"
#include "shell/background_work.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "world/effect_list.h"
#include "world/game_font.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace {

constexpr double measuringWindowSeconds = 0.5;
// After a stall (a dragged window, a suspended laptop) fighters must not leap through the level.
constexpr float largestMeasuredSpeedFactor = 3.0f;
constexpr double endScreenPollSeconds = 0.01;
constexpr int viewRowBytes = 320 * 3;
constexpr int hintedEmptyHands = 3;  // the match's first spawn and two respawns
constexpr int nextWeaponSlot = 4;    // in controlSlots
constexpr int hintX = 10;
constexpr int hintY = 194;
constexpr int watchAgainKey = vk::letterA + ('R' - 'A');

// Space, or Enter as on every menu.
bool leaveKeyDown() { return platform::keyDown(vk::space) || platform::keyDown(vk::enter); }

void blackenBorder(const PixelRows& picture) {
    const int rowBytes = picture.width * 3;
    std::fill_n(picture.at(0, 0), rowBytes, 0);
    std::fill_n(picture.at(0, picture.height - 1), rowBytes, 0);
    for (int y = 1; y < picture.height - 1; ++y) {
        std::fill_n(picture.at(0, y), 3, 0);
        std::fill_n(picture.at(picture.width - 1, y), 3, 0);
    }
}

// A view drawn somewhere other than the screen, for as long as this lives.
class DrawnInto {
public:
    explicit DrawnInto(const PixelRows& target) { game.viewTarget = target; }
    ~DrawnInto() { game.viewTarget = {}; }
    DrawnInto(const DrawnInto&) = delete;
    DrawnInto& operator=(const DrawnInto&) = delete;
};

}  // namespace

FrameLoop::FrameLoop()
    : splitFrame(640, 400),
      lightBuffer(320, 200),
      ownView(320, 200),
      pacer(game.targetRate),
      heldSplit(640, 400),
      heldView(320, 200) {}

void FrameLoop::begin() {
    for (int i = 0; i < game.humanCount(); ++i) {
        if (game.humans[i]) game.humans[i]->spawn();
    }
    game.bots->startBots();
    game.soundBank->enqueue(-1, -1, sound::matchStart);
    game.scoreboard = std::make_unique<Scoreboard>();
    // The first slot and the first measuring window start together, and a paced frame is one reference
    // frame, so the first frames run at the steady speed.
    pacer = FramePacer(game.targetRate);
    frameTimer.start();
    frameCount = 0;
    shownHuman = game.ownHuman;
    if (measureSpeed && game.pacedFrames) game.speedFactor = 1.0f;
}

bool FrameLoop::running() const { return quitRequested == 0 && game.matchOver == 0; }

void FrameLoop::runFrame(const FrameInput& input) {
    if (input.quit && !escapeLeftMenu) quitRequested = 1;
    if (!input.quit) escapeLeftMenu = false;
    stepMatch(input, true);
    playSounds();
    // The frame's wait belongs to its measured time.
    pacer.waitForNextFrame();
    normaliseSpeed();
    if (presents) present();
}

void FrameLoop::simulateFrame(const FrameInput& input) {
    stepMatch(input, false);
    // Heard once already, or never to be heard: a frame run again is silent.
    game.soundBank->requestCount = 0;
}

void FrameLoop::stepMatch(const FrameInput& input, bool drawn) {
    game.speedFactor = input.speedFactor;
    game.bots->updateBots();
    humanPasses(input, drawn);
    game.particles->update();
    game.arsenal->moveProjectiles();
    game.effects->update();
}

void FrameLoop::humanPasses(const FrameInput& input, bool drawn) {
    const bool split = game.ownHuman < 0 && game.twoPlayers == 1;
    // A headless run may have no human at all: then no view is drawn and nobody listens.
    for (int i = 0; i < game.humanCount(); ++i) {
        Player* human = game.humans[i].get();
        if (!human) continue;
        applyActions(*human, input.steeredByBot(i) ? formerHumans.actionsFor(*human) : input.actions[i]);
        // A split-screen view is drawn straight into its quarter of the split frame; lit, it is drawn into
        // the screen first and the light pass writes the quarter.
        viewQuarter = drawn && split ? splitFrame.region(i == 0 ? 320 : 0, i == 0 ? 200 : 0, 320, 200) : PixelRows{};
        {
            const DrawnInto target(game.nightmare == 1 ? PixelRows{} : viewQuarter);
            viewPass(i, drawn, input.showKeys);
        }
        if (!drawn || i != shownHuman) continue;
        if (split) {
            copyQuarterInto(ownView, i == 0 ? 320 : 0, i == 0 ? 200 : 0);
        } else {
            game.screen->copyTo(ownView);
        }
    }
    viewQuarter = {};
}

// Every human's pass runs, also on a machine that shows another one: a pass advances the items and draws
// from the random sequence, which every machine of a network match must do alike. Drawing is interleaved
// where it reads what the pass changes next: the level before this view's scorches and stains, the items
// before their timers run on.
void FrameLoop::viewPass(int human, bool drawn, bool showKeys) {
    Player& viewer = *game.humans[human];
    viewer.placeCamera();
    if (drawn) game.levelMap->drawView();
    game.arsenal->forgetBeam();
    viewer.update();
    if (drawn) game.arsenal->drawBeam();
    game.items->pickUp(viewer);
    game.arsenal->checkHits(viewer);
    if (drawn) game.items->draw();
    game.items->advance();
    placeFighters(human);
    game.arsenal->placeProjectiles();
    game.particles->stain();
    game.effects->placeInView();
    if (!drawn) return;
    drawFighters(human);
    game.arsenal->drawProjectiles();
    game.particles->draw();
    game.effects->draw();
    drawOverlays(human, showKeys);
}

// The order of drawing: bots, the other humans, the viewer last, over everyone else.
void FrameLoop::placeFighters(int viewer) {
    game.bots->placeBots();
    for (int i = 0; i < game.humanCount(); ++i) {
        if (i != viewer && game.humans[i]) game.humans[i]->placeInView();
    }
    game.humans[viewer]->placeInView();
}

void FrameLoop::drawFighters(int viewer) const {
    game.bots->drawBots();
    for (int i = 0; i < game.humanCount(); ++i) {
        if (i != viewer && game.humans[i]) game.humans[i]->draw();
    }
    game.humans[viewer]->draw();
}

void FrameLoop::drawOverlays(int human, bool showKeys) {
    const Player& viewer = *game.humans[human];
    if (game.nightmare == 1 && viewQuarter.bytes) {
        // The lit picture goes straight into the view's quarter, where the rest of the view is drawn over it.
        // The pass never writes the one-pixel border, so that is made black.
        game.screen->applyLight(viewQuarter, 160, 100, 2);
        blackenBorder(viewQuarter);
        game.viewTarget = viewQuarter;
    } else if (game.nightmare == 1) {
        // The lit picture becomes the screen without a copy; the old screen, redrawn whole by the next view,
        // becomes the buffer.
        game.screen->applyLight(lightBuffer.rows(), 160, 100, 2);
        std::swap(game.screen->bytes, lightBuffer.bytes);
        blackenBorder(lightBuffer.rows());
    }
    if (viewer.inventory.weapon > noWeapon) {
        drawHud(viewer, *game.gameFont);
    } else {
        game.scoreboard->drawTopFive();
    }
    // A network machine's one human plays as player one, on its keys or pad.
    const bool ownView = game.ownHuman < 0 || human == game.ownHuman;
    if (hintsWeaponKey && ownView) drawWeaponHint(human);
    if (showKeys && ownView) {
        const int player = game.ownHuman >= 0 ? 0 : human;
        drawKeyCard(game.devices->humans[player], player == 0 ? *game.controls1 : *game.controls2,
                    playerNames[player]);
    }
    // Drawn only: the note never touches the match. It goes with the view shown (a spectator's changes).
    const bool shownView = game.ownHuman < 0 || human == shownHuman;
    if (shownView && !note.empty() && platform::nowSeconds() < noteUntil) {
        const int width = GameFont::letterWidth * static_cast<int>(note.size());
        game.gameFont->drawTextOn(viewRows(), note.c_str(), std::max(0, (320 - width) / 2), 60);
    }
}

void FrameLoop::showNote(const std::string& text, double seconds) {
    note = text;
    noteUntil = platform::nowSeconds() + seconds;
}

bool FrameLoop::holdIfPaused() {
    readPauseKeys();
    game.devices->follow(humansInMatch());
    const int padless = humanWaitingForPad();
    if (padless >= 0 && padless != padNoteShown) drawPadGone(padless);
    padNoteShown = padless;
    const bool hold = paused || padless >= 0;
    holdClock(hold);
    if (!hold) return false;
    if (paused) {
        drawPaused();
    } else if (platform::keyDown(vk::escape)) {
        quitRequested = 1;
    }
    present();
    pacer.waitForNextFrame();
    return true;
}

void FrameLoop::readPauseKeys() {
    while (platform::console().keyWaiting()) pauseKey(platform::console().readKey());
    platform::PadPress press;
    while (platform::nextPadPress(press)) pausePadPress(press.control);
}

void FrameLoop::pauseKey(int code) {
    const bool pauseKey = code == vk::letterP || code == vk::pause;
    if (!paused) {
        if (pauseKey) openPause();
        return;
    }
    if (pauseKey) {
        closePause();
        return;
    }
    const int key = code == vk::enter ? vk::space : code;
    switch (pauseMenu.handleKey(key)) {
        case PauseMenu::Outcome::resumes:
            escapeLeftMenu = key == vk::escape;
            closePause();
            break;
        case PauseMenu::Outcome::endsMatch:
            quitRequested = 1;
            break;
        case PauseMenu::Outcome::stays:
            break;
    }
}

// Start pauses and resumes; in the menu a pad works as in every menu, its Back as Escape.
void FrameLoop::pausePadPress(int control) {
    if (control == pad::start) {
        if (paused) {
            closePause();
        } else {
            openPause();
        }
        return;
    }
    if (!paused) return;
    const int key = control == pad::back ? vk::escape : menuKeyOf(control);
    if (key != 0) pauseKey(key);
}

// "paused" above the fighter in the middle of each view, kept with the held frame.
void FrameLoop::openPause() {
    paused = true;
    pauseMenu.open();
    drawOverViews("paused", 130, 70);
    if (game.twoPlayers == 1) {
        splitFrame.copyTo(heldSplit);
    } else {
        game.screen->copyTo(heldView);
    }
}

void FrameLoop::closePause() {
    paused = false;
    // The frame shown again until the next one is drawn: the one paused, without the menu.
    if (game.twoPlayers == 1) {
        heldSplit.copyTo(splitFrame);
    } else {
        heldView.copyTo(*game.screen);
    }
}

// The held frame again, then in each view the menu, or the view's key card while F1 is held or "keys" shows.
void FrameLoop::drawPaused() {
    const bool keyCards = pauseMenu.showsKeys() || platform::keyDown(vk::f1);
    if (game.twoPlayers != 1) {
        heldView.copyTo(*game.screen);
        drawPauseOverlay(0, keyCards);
        return;
    }
    heldSplit.copyTo(splitFrame);
    for (int human = 0; human < 2; ++human) {
        const int column = human == 0 ? 320 : 0;
        const int row = human == 0 ? 200 : 0;
        copyViewToScreen(column, row);
        drawPauseOverlay(human, keyCards);
        copyScreenInto(splitFrame, column, row);
    }
}

void FrameLoop::drawPauseOverlay(int human, bool keyCards) {
    if (!keyCards) {
        pauseMenu.draw(*game.screen);
        return;
    }
    drawKeyCard(game.devices->humans[human], human == 0 ? *game.controls1 : *game.controls2, playerNames[human]);
}

int FrameLoop::humansInMatch() const {
    if (!game.player1) return 0;
    return game.twoPlayers == 1 ? 2 : 1;
}

int FrameLoop::humanWaitingForPad() const {
    for (int human = 0; human < humansInMatch(); ++human) {
        if (game.devices->padMissing(human)) return human;
    }
    return -1;
}

void FrameLoop::holdClock(bool hold) {
    if (hold == held) return;
    held = hold;
    if (hold) {
        frameTimer.stop();
    } else {
        frameTimer.resume();
    }
}

void FrameLoop::drawOverViews(const char* text, int x, int y) {
    Image& frame = game.twoPlayers == 1 ? splitFrame : *game.screen;
    const int views = game.twoPlayers == 1 ? 2 : 1;
    for (int view = 0; view < views; ++view) {
        // Player one's view is the bottom-right quarter, player two's the top-left one.
        const int left = game.twoPlayers == 1 && view == 0 ? 320 : 0;
        const int top = game.twoPlayers == 1 && view == 0 ? 200 : 0;
        game.gameFont->drawTextOn(frame, text, left + x, top + y);
    }
}

// Below the fighter, above the HUD's bottom line.
void FrameLoop::drawPadGone(int human) {
    constexpr const char* notes[localHumans] = {"player one's pad is gone:", "player two's pad is gone:"};
    drawOverViews(notes[human], 35, 140);
    drawOverViews("plug it in or press escape", 30, 162);
}

void FrameLoop::copyScreenInto(Image& frame, int column, int row) const {
    const PixelTables& t = game.tables;
    const std::uint8_t* source = game.screen->bytes.get();
    std::uint8_t* target = frame.bytes.get();
    for (int y = 0; y < 200; ++y) {
        copyBytes(target + t.pixelOffset640[t.rowStart640[row + y] + column],
                  source + t.pixelOffset320[t.rowStart320[y]], viewRowBytes);
    }
}

void FrameLoop::copyViewToScreen(int column, int row) const { copyQuarterInto(*game.screen, column, row); }

void FrameLoop::copyQuarterInto(Image& view, int column, int row) const {
    const PixelTables& t = game.tables;
    const std::uint8_t* source = splitFrame.bytes.get();
    std::uint8_t* target = view.bytes.get();
    for (int y = 0; y < 200; ++y) {
        copyBytes(target + t.pixelOffset320[t.rowStart320[y]],
                  source + t.pixelOffset640[t.rowStart640[row + y] + column], viewRowBytes);
    }
}

// While a player's hand is empty, in the first few times of the run, which key draws a weapon, in the
// place of the HUD's bottom line. Written into a fixed buffer: nothing is allocated in a frame.
void FrameLoop::drawWeaponHint(int human) {
    const bool empty = game.humans[human]->inventory.weapon <= noWeapon;
    const int player = game.ownHuman >= 0 ? 0 : std::min(human, 1);
    if (empty && !handWasEmpty[human]) ++game.emptyHandsSeen[player];
    handWasEmpty[human] = empty;
    if (!empty || game.emptyHandsSeen[player] > hintedEmptyHands) return;
    const Controls& keys = player == 0 ? *game.controls1 : *game.controls2;
    std::array<char, 48> hint{};
    std::snprintf(hint.data(), hint.size(), "%s: draw a weapon",
                  shownBinding(game.devices->humans[player], keys, nextWeaponSlot));
    game.gameFont->drawTextOn(viewRows(), hint.data(), hintX, hintY);
}

void FrameLoop::playSounds() {
    SoundBank& bank = *game.soundBank;
    soundRequestsPlayed = bank.requestCount;
    // Each machine of a network match hears its own human only.
    bank.playCount = 0;
    for (int i = 0; i < game.humanCount(); ++i) {
        const Player* listener = game.humans[i].get();
        if (listener && (shownHuman < 0 || i == shownHuman)) {
            bank.placeQueued(static_cast<int>(listener->x), static_cast<int>(listener->y));
        }
    }
    if (audible) bank.playPlaced();
    bank.requestCount = 0;
}

void FrameLoop::normaliseSpeed() {
    ++frameCount;
    if (!measureSpeed) return;
    if (frameTimer.time() > 0.0) {
        const double rate = frameCount / frameTimer.time();
        if (rate > 0.0) {
            const float measured = static_cast<float>(game.targetRate / rate);
            game.speedFactor = std::min(measured, largestMeasuredSpeedFactor);
            if (!(game.speedFactor > 0.0f)) game.speedFactor = 1.0f;
        }
    }
    if (frameTimer.time() > measuringWindowSeconds) {
        frameCount = 0;
        frameTimer.set(0.0);
    }
}

const Image& FrameLoop::presentedFrame() const {
    if (shownHuman >= 0) return ownView;
    return game.twoPlayers == 1 ? splitFrame : *game.screen;
}

void FrameLoop::present() const { presentFrame(presentedFrame()); }

void FrameLoop::showEndScreen(bool offersWatchAgain) {
    frameTimer.stop();
    game.devices->menuPad.forget();
    // An R pressed during play (a bound key) is not the table's.
    platform::discardKeyPresses();
    watchAgainOffered = offersWatchAgain;
    game.screen->clear();
    splitFrame.clear();
    game.scoreboard->drawFinalTable(offersWatchAgain);
    if (shownHuman >= 0) game.screen->copyTo(ownView);
    if (game.ownHuman < 0 && game.twoPlayers == 1) copyScreenInto(splitFrame, 160, 100);
    present();
    leaveKeyHeldAtTable = leaveKeyDown();
}

bool FrameLoop::finish() {
    bool released = !leaveKeyHeldAtTable;
    bool watchAgain = false;
    for (;;) {
        const bool down = leaveKeyDown();
        if ((down && released) || game.devices->menuPad.pressed(vk::space)) break;
        if (watchAgainOffered && watchAgainPressed()) {
            watchAgain = true;
            break;
        }
        if (!down) released = true;
        runBackgroundWork();
        platform::sleepSeconds(endScreenPollSeconds);
    }
    game.scoreboard.reset();
    return watchAgain;
}

bool FrameLoop::watchAgainPressed() {
    bool pressed = false;
    while (platform::console().keyWaiting()) pressed = pressed || platform::console().readKey() == watchAgainKey;
    return pressed;
}
