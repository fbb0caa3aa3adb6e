/*
 * Times level drawing, level loading, sprite drawing and terrain tests on pictures computed from
 * formulas. The first call of files() fills the pixel tables, writes both bitmaps to a scratch
 * folder, loads the level and makes sure there is a screen to draw on. Benchmarks that need a
 * level in the game swap the shared one in while they run. Positions and frames follow from a step
 * count, so each run goes through the same sequence.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "shell/game_state.h"
#include "shell/image.h"
#include "tests/support/fixtures.h"
#include "world/level_map.h"
#include "world/sprite_sheet.h"

namespace {

// Caves: bright rock with dark hollows of mixed hues, so smoothing meets both sides and strong colours.
Rgb caveColour(int x, int y) {
    // Cells are 24 by 18 pixels. Cell (0,0) gives 0 and is rock, (1,0) gives 7 % 3 = 1 and is
    // hollow, (1,1) gives 12 % 3 = 0 and is rock again.
    const bool hollow = ((x / 24) * 7 + (y / 18) * 5) % 3 != 0;
    const auto shade = static_cast<std::uint8_t>((x * 3 + y * 5) % 256);
    return hollow ? Rgb{static_cast<std::uint8_t>(shade / 8), 10, 20} : Rgb{shade, 180, 90};
}

// Sprite frames with about half their pixels black, as fighters and explosions have.
Rgb spriteColour(int x, int y) {
    if ((x * 13 + y * 7) % 5 < 2) return Rgb{};
    return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 120};
}

struct Files {
    Files() {
        fillPixelTables();
        writeBmp(dir.file("caves.bmp"), 512, 384, caveColour);
        writeBmp(dir.file("sprites.bmp"), 320, 200, spriteColour);
        level = std::make_unique<LevelMap>(dir.file("caves.bmp"));
        if (!game.screen) game.screen = std::make_unique<Image>(320, 200);
    }
    // Declared before level, so the folder is destroyed after the level that was loaded from it.
    ScratchDir dir;
    std::unique_ptr<LevelMap> level;
};

Files& files() {
    static Files f;
    return f;
}

// Puts this file's level in the game for one benchmark and gives the previous one back after it.
class BorrowedLevel {
public:
    // While borrowed, files().level holds the game's previous level, which may be null; the same
    // swap in the destructor puts both back.
    BorrowedLevel() { std::swap(game.levelMap, files().level); }
    ~BorrowedLevel() { std::swap(game.levelMap, files().level); }
};

void BM_LevelMapDrawView(benchmark::State& state) {
    const BorrowedLevel borrowed;
    LevelMap& map = *game.levelMap;
    int step = 0;
    for (auto _ : state) {
        // The camera runs from -40 to 1259 across and from -20 to 979 down, so negative requests
        // are part of the load.
        map.setCamera(step * 37 % 1300 - 40, step * 23 % 1000 - 20);
        map.drawView();
        benchmark::DoNotOptimize(game.screen->bytes.get());
        benchmark::ClobberMemory();
        ++step;
    }
    state.SetBytesProcessed(state.iterations() * 320 * 200 * 3);
}
BENCHMARK(BM_LevelMapDrawView);

// Draws one frame per iteration at positions that wander over the view, some of them clipped.
void drawSprites(benchmark::State& state, int blend) {
    SpriteSheet sheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      files().dir.file("sprites.bmp"));
    sheet.blend = blend;
    int step = 0;
    for (auto _ : state) {
        sheet.x = step * 29 % 340 - 10;
        sheet.y = step * 17 % 230;
        // Wrapping by the whole frames that fit in the 320 by 200 picture keeps each frame inside
        // it: 25 by 40 gives 12 columns and 5 rows. As 12 and 5 share no factor, 60 steps visit
        // all 60 frames.
        sheet.frameColumn = step % (320 / sheet.frameWidth);
        sheet.frameRow = step % (200 / sheet.frameHeight);
        sheet.draw();
        benchmark::ClobberMemory();
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SpriteSheetDrawOpaque(benchmark::State& state) { drawSprites(state, SpriteSheet::blendOpaque); }
BENCHMARK(BM_SpriteSheetDrawOpaque)->Args({25, 40})->Args({40, 40});

void BM_SpriteSheetDrawAdditive(benchmark::State& state) { drawSprites(state, SpriteSheet::blendAdditive); }
BENCHMARK(BM_SpriteSheetDrawAdditive)->Args({25, 40})->Args({40, 40});

void BM_LevelMapLoadAndSmooth(benchmark::State& state) {
    // Fetched before the loop, so that building the shared files is not timed.
    const std::string path = files().dir.file("caves.bmp");
    for (auto _ : state) {
        LevelMap map(path);
        benchmark::DoNotOptimize(map.picture.bytes.get());
    }
}
BENCHMARK(BM_LevelMapLoadAndSmooth)->Unit(benchmark::kMillisecond);

void BM_SpriteSheetTouchesTerrain(benchmark::State& state) {
    const BorrowedLevel borrowed;
    SpriteSheet sheet(25, 40, files().dir.file("sprites.bmp"));
    int step = 0;
    for (auto _ : state) {
        sheet.x = 3 + step * 31 % 1500;
        sheet.y = 40 + step * 19 % 1100;
        benchmark::DoNotOptimize(sheet.touchesTerrain(static_cast<TerrainSide>(step % 4)));
        ++step;
    }
}
BENCHMARK(BM_SpriteSheetTouchesTerrain);

}  // namespace
