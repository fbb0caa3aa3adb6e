/*
 * Keeps the handle of the playing stream in game.musicStream, so that stopMusic can end what
 * startMusic opened.
 */
#include "audio/sound_bank.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"

void startMusic(const std::string& path) {
    game.musicStream = platform::openStream(contentPath(path));
    platform::playStream(platform::musicChannel, game.musicStream);
    platform::setVolume(platform::musicChannel, 100);
}

void stopMusic() { platform::stopStream(game.musicStream); }
