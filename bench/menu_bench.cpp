#include <benchmark/benchmark.h>

#include <memory>

#include "frontend/menu_font.h"
#include "frontend/menu_screen.h"
#include "shell/image.h"
#include "tests/support/fixtures.h"

namespace {

Image patternedPicture() {
    Image picture(640, 400);
    for (std::size_t i = 0; i < picture.byteCount(); ++i)
        picture.bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return picture;
}

// The backdrop blend that every menu frame begins with, at a scroll that wraps.
void BM_MenuBackdropBlend(benchmark::State& state) {
    const Image background = patternedPicture();
    Image canvas(640, 400);
    int scroll = 0;
    for (auto _ : state) {
        blendBackdrop(background, scroll, canvas);
        scroll = scroll >= 638 ? 0 : scroll + 3;
        benchmark::DoNotOptimize(canvas.bytes.get());
    }
}
BENCHMARK(BM_MenuBackdropBlend);

// The busiest menu text: the bot roster's eighteen slots with names of nineteen letters.
void BM_MenuRosterText(benchmark::State& state) {
    ScratchDir dir;
    writeBmp(dir.file("glyphs.bmp"), 640, 400, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(x % 3)};
    });
    MenuFont font(dir.file("glyphs.bmp"));
    Image canvas(640, 400);
    for (auto _ : state) {
        for (int slot = 0; slot < 18; ++slot) {
            font.drawText("zyxwvutsrqponmlkjih", 40 + 205 * (slot / 6), 55 + 52 * (slot % 6), canvas,
                          slot == 0);
        }
        benchmark::DoNotOptimize(canvas.bytes.get());
    }
}
BENCHMARK(BM_MenuRosterText);

}  // namespace
