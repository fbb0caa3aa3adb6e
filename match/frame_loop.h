#pragma once

#include <array>
#include <string>

#include "input/controls.h"
#include "match/autopilot.h"
#include "match/frame_input.h"
#include "match/pause_menu.h"
#include "platform/timer.h"
#include "shell/frame_pacer.h"
#include "shell/image.h"

class Player;

// The frames of one match, from its first to the final table, as playMatch runs them. Each frame steps the
// bots, draws one view per human, advances the world, plays the frame's sounds, follows the measured frame
// rate and presents.
class FrameLoop {
public:
    FrameLoop();

    // Spawns every fighter, queues the start sound, makes the scoreboard and starts the clock and the pacing;
    // a measured, paced match starts at speedFactor 1.
    void begin();
    bool running() const;
    // One frame with the speed factor and the humans' actions of `input`, wherever they came from; its
    // Escape ends the match after the frame, its F1 shows the key cards.
    void runFrame(const FrameInput& input);
    // The same frame's every change to the match, with the same draws from the random sequence in the
    // same order, without writing a view pixel, sounding, pacing or presenting: a frame run again to
    // catch up (a rollback, a seek in a replay).
    void simulateFrame(const FrameInput& input);
    // Before a live frame: P, Pause or a pad's Start pressed since the last one holds the match with the
    // pause menu over it, or lets it go on, and a player's pad pulled out holds it until a pad is plugged in.
    // While it holds, the frame shown stays with "paused" and the menu or a note asking for the pad over
    // it, nothing moves or sounds and the frame timer is held (so the speed factor does not leap
    // afterwards). The menu takes the menus' keys (a pad's Back as Escape) and F1 shows the key cards; the
    // note's hold ends the match on Escape. True while it holds: no frame is to run, nor to be recorded.
    bool holdIfPaused();
    // The final table on a cleared frame, centred in the split frame of a two-player match, presented.
    // A recorded match's table offers to watch it again.
    void showEndScreen(bool offersWatchAgain = false);
    // Waits for a press of Space or Enter (or of R where the table offers to watch again), then releases
    // the scoreboard; true when R left it. One already held when the table appeared (player two's fire
    // key) has to be let go first.
    bool finish();

    // The next frame waits this much longer for its slot.
    void holdBack(double seconds) { pacer.lengthenNextSlot(seconds); }
    // A line over this machine's view for a while (a network match: who left, why there is no pause).
    void showNote(const std::string& text, double seconds);

    // Turns the frames counted in the current measuring window into speedFactor, at most 3.
    void normaliseSpeed();
    const Image& presentedFrame() const;

    bool measureSpeed = true;        // off: speedFactor stays as it was set
    platform::Timer frameTimer;
    Image splitFrame;
    Image lightBuffer;
    Image ownView;  // a network match: this machine's human's view, the one presented
    int frameCount = 0;
    int quitRequested = 0;
    int soundRequestsPlayed = 0;  // the last frame's queue, before it was emptied
    bool paused = false;
    PauseMenu pauseMenu;
    bool leaveKeyHeldAtTable = false;
    // The humans play from this machine: an empty hand's view names the key that draws a weapon.
    bool hintsWeaponKey = false;
    // A replay being watched presents its frames itself (with its bar over them), and a seek runs frames
    // that nobody sees or hears.
    bool presents = true;
    bool audible = true;
    // The human whose view is the presented one and who hears: this machine's in a network match; a replay
    // may show any of its humans. -1: every human at one keyboard.
    int shownHuman = -1;
    bool watchAgainOffered = false;
    // Steers the fighters of humans who left a network match; its chances are part of the match's state.
    Autopilot formerHumans;

private:
    void stepMatch(const FrameInput& input, bool drawn);
    void humanPasses(const FrameInput& input, bool drawn);
    // One human's pass: its changes to the match and, when drawn, its view in the screen.
    void viewPass(int human, bool drawn, bool showKeys);
    void placeFighters(int viewer);
    void drawFighters(int viewer) const;
    void drawOverlays(int human, bool showKeys);
    void copyScreenInto(Image& frame, int column, int row) const;
    void copyViewToScreen(int column, int row) const;
    void copyQuarterInto(Image& view, int column, int row) const;
    void playSounds();
    void present() const;
    bool watchAgainPressed();
    // The presses since the last frame, for the pause and its menu.
    void readPauseKeys();
    void pauseKey(int code);
    void pausePadPress(int control);
    void openPause();
    void closePause();
    void drawPaused();
    void drawPauseOverlay(int human, bool keyCards);
    void drawWeaponHint(int human);
    int humansInMatch() const;
    // The first human in the match whose pad was pulled out, or -1.
    int humanWaitingForPad() const;
    // Stops the frame timer when the match begins to hold and lets it run on when it goes on.
    void holdClock(bool hold);
    // Draws `text` over every view of the frame as it was last shown, at (x, y) of each view.
    void drawOverViews(const char* text, int x, int y);
    void drawPadGone(int human);

    FramePacer pacer;
    bool held = false;
    std::string note;
    double noteUntil = 0.0;
    int padNoteShown = -1;  // the human whose pad the note on the held frame asks for, or -1
    Image heldSplit;         // the frame as it was paused, which the menu is drawn over afresh
    Image heldView;
    bool escapeLeftMenu = false;  // an Escape that resumed from the menu does not end the match too
    std::array<bool, maxHumans> handWasEmpty{};
    PixelRows viewQuarter;  // the split frame's quarter the view being drawn goes to; none outside a split frame
};
