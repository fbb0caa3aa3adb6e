#include "shell/light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/light_pictures.h"

namespace {

struct Centre {
    int cx, cy;
};

// The game's centre, then windows clipped on each side, narrower than one vector block, and empty.
constexpr Centre centres[] = {{160, 100}, {0, 0},    {319, 199}, {45, 170}, {200, -250}, {10, 310},
                              {600, 100}, {305, 40}, {-299, 50}, {160, 500}};
// Windows a few pixels, a wide block and a bit, and some blocks and a bit wide, for the vector forms' ends.
constexpr Centre narrowWindows[] = {{615, 100}, {580, 100}, {350, 100}, {-260, 120}};

// What each pass writes into a destination that starts as a pattern, so writes outside the window show.
Image lit(LightPass pass, const Image& source, Centre c, int channel) {
    Image dest(320, 200);
    for (std::size_t i = 0; i < dest.byteCount(); ++i) dest.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    pass(source, dest.rows(), c.cx, c.cy, channel);
    return dest;
}

bool samePicture(const Image& a, const Image& b) {
    return std::memcmp(a.bytes.get(), b.bytes.get(), a.byteCount()) == 0;
}

// Where two pictures first differ, for the failure message.
std::string firstDifference(const Image& a, const Image& b) {
    for (std::size_t i = 0; i < a.byteCount(); ++i) {
        if (a.bytes[i] != b.bytes[i]) {
            const std::size_t pixel = i / 3;
            return "pixel (" + std::to_string(pixel % 320) + ", " + std::to_string(pixel / 320) + ") byte " +
                   std::to_string(i % 3) + ": " + std::to_string(a.bytes[i]) + " vs " + std::to_string(b.bytes[i]);
        }
    }
    return "none";
}

// The brightness step the pass gives pixel (x, y) lit around (160, 100), by its own formula.
int stepAt(const Image& p, int x, int y, int channel) {
    auto at = [&](int px, int py) { return static_cast<int>(p.bytes[3 * (py * 320 + px) + channel]); };
    const int above = at(x, y - 1);
    const int a = std::max(0, 127 - std::abs(at(x + 1, y) - above - (x - 160)));
    const int b = std::max(0, 127 - std::abs(at(x, y + 1) - above - (y - 100)));
    return a * b / 64;
}

// The vector forms, each held against the scalar one where this processor runs it.
struct VectorForm {
    const char* name;
    LightPass pass;
    bool (*available)();
};
constexpr VectorForm vectorForms[] = {{"SSSE3", lightVector, vectorLightAvailable},
                                      {"AVX2", lightWide, wideLightAvailable}};

class LightPasses : public ::testing::Test {
protected:
    void SetUp() override {
        fillPixelTables();
        for (const VectorForm& form : vectorForms) {
            if (form.available()) {
                forms.push_back(form);
            } else {
                std::cout << "this processor has no " << form.name << ": its form is not tested\n";
            }
        }
        if (forms.empty()) GTEST_SKIP() << "this processor runs no vector form";
    }
    std::vector<VectorForm> forms;
};

}  // namespace

TEST(LightTable, SomeProductsFallOneBelowExactAndAreMarked) {
    fillPixelTables();
    const PixelTables& t = game.tables;
    struct Case {
        int k, v, product;
    };
    // Floating point rounds these exact multiples one lower; the game has always shown them so.
    for (const Case& c : {Case{147, 85, 48}, Case{155, 51, 30}, Case{187, 165, 120}, Case{195, 153, 116}}) {
        EXPECT_EQ(t.litByte[c.k][c.v], c.product) << c.k << " x " << c.v;
        EXPECT_TRUE(t.inexactLightRows[c.k / 8] >> c.k % 8 & 1) << "row " << c.k;
    }
    int marked = 0;
    for (int k = 0; k < 253; ++k) {
        bool exact = true;
        for (int v = 0; v < 256; ++v) exact = exact && t.litByte[k][v] == v * k / 255;
        EXPECT_EQ(!exact, static_cast<bool>(t.inexactLightRows[k / 8] >> k % 8 & 1)) << "row " << k;
        marked += !exact;
    }
    EXPECT_EQ(marked, 5);
}

TEST_F(LightPasses, VectorAndScalarAgreeOnEveryStepAndByteValue) {
    for (int channel = 0; channel < 3; ++channel) {
        LightTargets targets;
        for (unsigned picture = 0; picture < 8 && !targets.done(); ++picture) {
            Image source(320, 200);
            const auto placed = placeTargets(source, channel, targets, 100 * channel + picture);
            for (const PlacedTarget& t : placed) ASSERT_EQ(stepAt(source, t.x, t.y, channel), t.k);
            const Image scalar = lit(lightScalar, source, {160, 100}, channel);
            for (const VectorForm& form : forms) {
                const Image vector = lit(form.pass, source, {160, 100}, channel);
                ASSERT_TRUE(samePicture(scalar, vector)) << form.name << " channel " << channel << " picture "
                                                         << picture << ": " << firstDifference(scalar, vector);
            }
        }
        EXPECT_TRUE(targets.done()) << "channel " << channel << " met only " << targets.next << " targets";
    }
}

TEST_F(LightPasses, VectorAndScalarAgreeOnNoiseAndRampsAroundAnyCentre) {
    const Image pictures[] = {noisePicture(1), noisePicture(2), rampPicture(3), rampPicture(4)};
    for (const Image& source : pictures) {
        std::vector<Centre> around(std::begin(centres), std::end(centres));
        around.insert(around.end(), std::begin(narrowWindows), std::end(narrowWindows));
        for (const Centre& c : around) {
            for (int channel = 0; channel < 3; ++channel) {
                const Image scalar = lit(lightScalar, source, c, channel);
                for (const VectorForm& form : forms) {
                    const Image vector = lit(form.pass, source, c, channel);
                    ASSERT_TRUE(samePicture(scalar, vector))
                        << form.name << " centre (" << c.cx << ", " << c.cy << ") channel " << channel << ": "
                        << firstDifference(scalar, vector);
                }
            }
        }
    }
}

// Hashes of what the pass wrote before it had a vector form (the table looked up per byte), over the
// pictures above.
TEST(LightPass, EveryFormGivesThePicturesTheGameAlwaysShowed) {
    constexpr std::uint64_t aroundCentres = 0xeb685050e5a541f0ull;
    constexpr std::uint64_t covering = 0xe1f023f0155b3df4ull;
    fillPixelTables();
    std::vector<LightPass> passes{lightScalar, game.lightPass};
    if (vectorLightAvailable()) passes.push_back(lightVector);
    if (wideLightAvailable()) passes.push_back(lightWide);
    for (LightPass pass : passes) {
        std::uint64_t hash = pictureHash(Image(0, 0));
        for (unsigned seed : {1u, 2u}) {
            const Image noise = noisePicture(seed);
            const Image ramp = rampPicture(seed + 2);
            for (const Centre& c : centres) {
                for (int channel = 0; channel < 3; ++channel) {
                    hash = pictureHash(lit(pass, noise, c, channel), hash);
                    hash = pictureHash(lit(pass, ramp, c, channel), hash);
                }
            }
        }
        EXPECT_EQ(hash, aroundCentres);
        LightTargets targets;
        std::uint64_t coveringHash = pictureHash(Image(0, 0));
        for (unsigned picture = 0; picture < 8 && !targets.done(); ++picture) {
            Image source(320, 200);
            placeTargets(source, 2, targets, picture);
            coveringHash = pictureHash(lit(pass, source, {160, 100}, 2), coveringHash);
        }
        EXPECT_TRUE(targets.done());
        EXPECT_EQ(coveringHash, covering);
    }
}

// A split frame's view is lit straight into its quarter: the rows are the frame's, twice as long. Inside
// the lit window the quarter holds what a picture of its own gets; every other byte of the frame stays.
TEST(LightPass, EveryFormWritesAQuarterOfALargerPictureAsItWritesAPictureOfItsOwn) {
    fillPixelTables();
    std::vector<std::pair<const char*, LightPass>> passes{{"scalar", lightScalar}};
    if (vectorLightAvailable()) passes.emplace_back("SSSE3", lightVector);
    if (wideLightAvailable()) passes.emplace_back("AVX2", lightWide);
    const Image source = noisePicture(7);
    for (const auto& [name, pass] : passes) {
        for (const Centre& c : {Centre{160, 100}, Centre{580, 100}, Centre{45, 170}}) {
            const Image alone = lit(pass, source, c, 2);
            Image frame(640, 400);
            for (std::size_t i = 0; i < frame.byteCount(); ++i) frame.bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
            Image before(640, 400);
            frame.copyTo(before);
            pass(source, frame.region(320, 200, 320, 200), c.cx, c.cy, 2);
            const int x0 = std::max(c.cx - 300, 1), x1 = std::min(c.cx + 300, 319);
            const int y0 = std::max(c.cy - 300, 1), y1 = std::min(c.cy + 300, 199);
            for (int y = 0; y < 400; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const int vx = x - 320, vy = y - 200;
                    const bool litHere = vx >= x0 && vx < x1 && vy >= y0 && vy < y1;
                    const std::uint8_t* want = litHere ? alone.bytes.get() + 3 * (vy * 320 + vx)
                                                       : before.bytes.get() + 3 * (y * 640 + x);
                    ASSERT_EQ(std::memcmp(frame.bytes.get() + 3 * (y * 640 + x), want, 3), 0)
                        << name << " centre (" << c.cx << ", " << c.cy << ") pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}
