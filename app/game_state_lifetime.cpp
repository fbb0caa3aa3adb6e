// The game state's own objects are made and ended here, above every room whose types its fields hold, so
// that the state itself stays on the ground floor.
#include "shell/game_state.h"

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "frontend/menu_font.h"
#include "input/controls.h"
#include "input/input_devices.h"
#include "shell/image.h"
#include "shell/name_list.h"
#include "world/effect_list.h"
#include "world/game_font.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

GameState::GameState() : devices(std::make_unique<InputDevices>()), lightPass(fastestLightPass()) {
    botSkins.fill(-1);
}

GameState::~GameState() = default;
