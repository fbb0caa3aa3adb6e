#include "world/effect_list.h"

#include "shell/game_state.h"
#include "shell/pool.h"
#include "world/level_map.h"

namespace {

constexpr int frameSize = 40;
constexpr int kindCount = 5;
constexpr int lastFrame = 7;
constexpr double frameCount = 8.0;
constexpr double framesPerStep = 0.1;

// Advances one effect; false once it has played its last picture.
bool advance(Effect& effect, double f) {
    if (effect.frame < frameCount) effect.frame += f * framesPerStep;
    return static_cast<int>(effect.frame) <= lastFrame;
}

}  // namespace

EffectList::EffectList(const std::string& sheetPath)
    : sheet(frameSize, frameSize, sheetPath), records(new Effect[capacity]) {}

void EffectList::spawn(int x, int y, int kind) {
    // The sheet has one row per kind; any other kind would read past its bottom.
    if (count == capacity || kind < 0 || kind >= kindCount) return;
    records[count] = Effect{x, y, kind, 0.0};
    ++count;
}

void EffectList::remove(int index) { removeFromPool(records.get(), count, index); }

void EffectList::update() {
    const double f = game.speedFactor;
    keepInPool(records.get(), count, [this, f](int i) { return advance(records[i], f); });
}

void EffectList::placeInView() {
    sheet.blend = SpriteSheet::blendAdditive;
    if (count == 0) return;
    const LevelMap& map = *game.levelMap;
    const Effect& last = records[count - 1];
    sheet.x = last.x - map.cameraX - 10;
    sheet.y = last.y - map.cameraY + 20;
    sheet.frameColumn = static_cast<int>(last.frame);
    sheet.frameRow = last.kind;
}

void EffectList::draw() const {
    const LevelMap& map = *game.levelMap;
    for (int i = 0; i < count; ++i) {
        const Effect& effect = records[i];
        // The picture is centred on (x + 10, y).
        sheet.drawFrame(effect.x - map.cameraX - 10, effect.y - map.cameraY + 20, static_cast<int>(effect.frame),
                        effect.kind);
    }
}
