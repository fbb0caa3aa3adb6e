// A level description: read and checked, then its items dropped into a level made once, as a match does.
#include <filesystem>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "match/level_description.h"
#include "platform/dynamic_error.h"
#include "shell/game_state.h"
#include "support/fixtures.h"
#include "world/item_set.h"
#include "world/level_map.h"

namespace {

// Ground below a wavy line, with floating blocks, so that items fall different distances.
Rgb hillsAndBlocks(int x, int y) {
    const bool ground = y > 250 + (x % 97) / 2 || ((x / 40 + y / 30) % 5 == 0 && y > 60);
    return ground ? Rgb{200, 200, 200} : Rgb{10, 10, 40};
}

ItemSet& levelWithItems() {
    static ItemSet* items = [] {
        fillPixelTables();
        const std::string picture = inputFilePath() + ".bmp";
        writeBmp(picture, 512, 384, hillsAndBlocks);
        game.levelMap = std::make_unique<LevelMap>(picture);
        game.items = std::make_unique<ItemSet>(picture);
        std::filesystem::remove(picture);
        return game.items.get();
    }();
    return *items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ItemSet& items = levelWithItems();
    try {
        const LevelDescription level(writeInputFile(data, size));
        items.count = 0;
        items.spawnPointCount = 0;
        for (int i = 0; i < level.recordCount; ++i) {
            const ItemRecord& item = level.records[i];
            items.add(item.x * 3, item.y * 3, item.kind, item.extra);
        }
    } catch (const platform::DynamicError&) {
    }
    return 0;
}
