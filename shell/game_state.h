#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/menu_message.h"
#include "platform/frame_placement.h"
#include "platform/sound_library.h"
#include "settings/settings_file.h"
#include "shell/background_work.h"
#include "shell/game_identity.h"
#include "shell/light.h"
#include "shell/match_limits.h"
#include "shell/random_sequence.h"

class Arsenal;
class BotSquad;
class Controls;
class EffectList;
class GameFont;
class InputDevices;
class Image;
class ItemSet;
class LevelMap;
class MenuFont;
class NameList;
class Particles;
class Player;
class Scoreboard;
class SoundBank;
struct VideoCodecs;


// Offsets that turn (x, y) into byte offsets without multiplying; refilled on every display open.
struct PixelTables {
    std::array<int, 200> rowStart320{};
    std::array<int, 320 * 200> pixelOffset320{};
    std::array<int, 400> rowStart640{};
    std::array<int, 640 * 400> pixelOffset640{};
    std::array<double, 256> lightScale{};
    // litByte[k][v] = v * lightScale[k], truncated: the light effect's products, looked up per byte.
    std::array<std::array<std::uint8_t, 256>, 253> litByte{};
    // Bit k % 8 of byte k / 8: row k of litByte holds a product that floating point rounded one below
    // the exact v * k / 255. The vector light pass multiplies and looks only these rows up.
    std::array<std::uint8_t, 32> inexactLightRows{};
};

// The menus' settings as a first run has them, and as the defaults put them back.
struct SettingDefaults {
    static constexpr int skill = 2;
    static constexpr int bloodAmount = 1;
    static constexpr int wormsMode = 1;
    static constexpr int musicEnabled = 1;
    static constexpr int twoPlayers = 0;
    static constexpr int skin1 = 7;
    static constexpr int skin2 = 2;
    static constexpr int levelIndex = 0;
};

// The one process-wide record: settings, run-long objects, the match in progress and its tuning.
struct GameState {
    // Defined in app/, which sees every type the fields hold.
    GameState();
    ~GameState();

    // Settings, chosen in the menus.
    int skill = SettingDefaults::skill;
    int bloodAmount = SettingDefaults::bloodAmount;
    int wormsMode = SettingDefaults::wormsMode;
    int windowed = 0;
    std::optional<platform::Scaling> scaling;  // unset: the screen's default
    int musicEnabled = SettingDefaults::musicEnabled;
    int twoPlayers = SettingDefaults::twoPlayers;
    int skin1 = SettingDefaults::skin1;
    int skin2 = SettingDefaults::skin2;
    std::array<int, botSlotCount> botSkins{};
    int levelIndex = SettingDefaults::levelIndex;
    std::string playerName;  // for network play; empty: player one's skin's name
    // The addresses joined last, the latest first.
    static constexpr int recentAddressCount = 5;
    std::array<std::string, recentAddressCount> recentAddresses{};
    SettingsFile settingsFile;

    // Run-long objects.
    std::unique_ptr<MenuFont> menuFont;
    std::unique_ptr<Image> screen;
    platform::Sample menuSound = nullptr;
    platform::Stream musicStream = nullptr;
    std::unique_ptr<Controls> controls1;
    std::unique_ptr<Controls> controls2;
    std::unique_ptr<NameList> skinList;
    std::unique_ptr<NameList> levelList;
    std::unique_ptr<GameFont> gameFont;
    // Why the last match could not start, shown over the menus a while.
    MenuMessage menuMessage;
    // The player's own levels and skins left out of the lists at start-up, each "name: why", which the
    // level list shows.
    std::vector<std::string> leftOutLevels;
    std::vector<std::string> leftOutSkins;
    // Each human's device (keyboard or pad), made with the state so that it follows pads from the start.
    std::unique_ptr<InputDevices> devices;
    // How often each local player's hand has been empty in this run (at a spawn): the first few times the
    // view says which key draws a weapon.
    std::array<int, 2> emptyHandsSeen{};

    // The match in progress.
    std::unique_ptr<LevelMap> levelMap;
    std::unique_ptr<ItemSet> items;
    std::unique_ptr<Arsenal> arsenal;
    std::unique_ptr<EffectList> effects;
    std::unique_ptr<Particles> particles;
    std::unique_ptr<SoundBank> soundBank;
    // Humans in slot order (ids 0, 1, ...); the first two are the local players.
    std::array<std::unique_ptr<Player>, maxHumans> humans;
    std::unique_ptr<Player>& player1 = humans[0];
    std::unique_ptr<Player>& player2 = humans[1];
    // A network match: the one human this machine shows and hears (-1 at one keyboard), and how many humans
    // the match holds.
    int ownHuman = -1;
    int networkHumans = 0;
    // Human slots of this match: 1 or 2 at one keyboard, up to maxHumans over the network.
    int humanCount() const { return ownHuman >= 0 ? networkHumans : (twoPlayers == 1 ? 2 : 1); }
    std::unique_ptr<BotSquad> bots;
    std::unique_ptr<Scoreboard> scoreboard;

    // Match tuning.
    double targetRate = 90.0;
    float speedFactor = 3.0f;
    float verticalFactor = 2.0f;
    int nextPlayerId = 0;
    int matchOver = 0;
    int nightmare = 0;

    // The game's one random sequence.
    RandomSequence random;

    // Replays: the seed of the next match's random sequence. The first match of a run starts where the
    // C library's generator starts; each later one from where the one before left the sequence.
    unsigned nextMatchSeed = 1;

    // Display.
    int displayWidth = 640;
    int displayHeight = 400;
    PixelTables tables;
    // The darkness pass this processor runs fastest, chosen once at start-up.
    LightPass lightPass;
    // Where the view being drawn goes when it is not the screen (a quarter of the split frame); set only
    // for the length of a view's drawing by the frame that owns those pixels.
    PixelRows viewTarget;

    // Network play, as the command line asked: host the match the menus choose, or join one.
    struct Network {
        bool host = false;
        bool joining = false;  // the new game screen leads to the games to join
        int port = defaultNetworkPort;
        int humanLimit = maxHumans;
        std::string bind;  // empty: every address
        std::string join;  // empty: not joining
        std::string lobby;  // HOST:PORT where hosted games are announced too; empty: none
    } network;
    // Set between network matches: the lobby heard behind the screens.
    BackgroundWork background;
    // The folder that holds base/, found once at start-up; empty for the working folder.
    std::string contentRoot;
    // The video module's table, opened at the first video of the run and kept till its end (null until
    // then): the module brings FFmpeg's libraries, which a start does not load.
    const VideoCodecs* videoCodecs = nullptr;

    // Frames wait for their time slot in the game; tests and the simulator run unpaced.
    bool pacedFrames = true;
    // No window: the display operations only fill the pixel tables (the simulator and tests).
    bool headless = false;
};

extern GameState game;

// Fills the pixel tables (done by every display open).
void fillPixelTables();
