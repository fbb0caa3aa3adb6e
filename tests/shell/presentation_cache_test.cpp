/*
 * Checks a small text cache that remembers, for each display, whether to present by renderer or by
 * surface. The first tests work on strings alone: cachedPresentation looks an answer up and
 * withPresentation returns the text with one added. The later ones go through presentationFor,
 * which tries the file first, calls the question when the file has no answer, and stores what it
 * learns. The text is a header line, then one line per display with the answer word before the
 * display's description.
 */
#include "shell/presentation_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/fixtures.h"

namespace {

using platform::Presentation;

// The description is compared whole, so a server under the same display name but with other
// closing numbers counts as another display.
const std::string here = "driver default x11 :5 socket /tmp/.X11-unix/X5 2049:77:1700000000.5";
const std::string header = "kelvo presentation 1\n";

// Damage elsewhere is passed over line by line, but a wrong header or too great a length discards
// the whole text, even when a good line for this display stands in it. The last line counts only
// with its line end, so a half-written one is not believed.
TEST(PresentationCache, ReadsOnlyThisDisplaysLineOfAFileOfOurs) {
    struct Case {
        const char* title;
        std::string text;
        std::optional<Presentation> answer;
    };
    const Case cases[] = {
        {"this display", header + "renderer " + here + "\n", Presentation::renderer},
        {"among others", header + "renderer driver default x11 :6\nsurface " + here + "\n", Presentation::surface},
        {"another server on the same display name",
         header + "renderer driver default x11 :5 socket /tmp/.X11-unix/X5 2049:78:1700000009.0\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"another version", "kelvo presentation 2\nrenderer " + here + "\n", std::nullopt},
        {"someone else's file", "[Desktop Entry]\nrenderer " + here + "\n", std::nullopt},
        {"an answer word unknown", header + "opengl " + here + "\n", std::nullopt},
        {"cut short in its last line", header + "renderer " + here, std::nullopt},
        {"a byte that is no text", header + "renderer " + here + "\x01\n", std::nullopt},
        {"too long", header + "renderer " + here + "\n" + std::string(5000, '#') + "\n", std::nullopt},
        {"damaged lines passed over", header + "\xff\xfe garbage\n\nrenderer\nrenderer " + here + "\n",
         Presentation::renderer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cachedPresentation(c.text, here), c.answer) << c.title;
    }
}

// Twelve displays go in and the eight newest stay, 11 down to 4. Display 10 then moves from second
// place to first with its new answer, and its old line goes, so there are still eight.
TEST(PresentationCache, AnAnswerGoesFirstReplacesItsDisplaysOldOneAndFewAreKept) {
    std::string text;
    for (int display = 0; display < 12; ++display) {
        text = withPresentation(text, "driver default x11 :" + std::to_string(display), Presentation::surface);
    }
    text = withPresentation(text, "driver default x11 :10", Presentation::renderer);
    EXPECT_EQ(text, header +
                        "renderer driver default x11 :10\n"
                        "surface driver default x11 :11\n"
                        "surface driver default x11 :9\n"
                        "surface driver default x11 :8\n"
                        "surface driver default x11 :7\n"
                        "surface driver default x11 :6\n"
                        "surface driver default x11 :5\n"
                        "surface driver default x11 :4\n");
    // A file not of ours is written anew rather than kept.
    EXPECT_EQ(withPresentation("[Desktop Entry]\n", here, Presentation::surface), header + "surface " + here + "\n");
}

// Counts how often the display is asked. The questions it hands out point back to it and share one
// count, so it must outlive them.
class DisplayAsked {
public:
    DisplayQuestion question(std::optional<Presentation> answer) {
        return [this, answer] {
            ++times;
            return answer;
        };
    }
    int times = 0;
};

TEST(PresentationCache, TheDisplayIsAskedOnceAndAgainOnlyWhenTheFileCannotAnswer) {
    const ScratchDir dir;
    // The folders in between do not exist yet; the second call can be answered from the file only
    // if the first one made them.
    const std::filesystem::path path = dir.file("cache/kelvo/presentation");
    DisplayAsked asked;
    EXPECT_EQ(presentationFor(path, here, asked.question(Presentation::renderer)), Presentation::renderer);
    // The question now offers the opposite answer, so getting renderer back proves that it came
    // from the file.
    EXPECT_EQ(presentationFor(path, here, asked.question(Presentation::surface)), Presentation::renderer);
    EXPECT_EQ(asked.times, 1);
    // Another display is asked and kept beside the first.
    EXPECT_EQ(presentationFor(path, "driver default x11 :6", asked.question(Presentation::surface)),
              Presentation::surface);
    EXPECT_EQ(presentationFor(path, here, asked.question(Presentation::surface)), Presentation::renderer);
    EXPECT_EQ(asked.times, 2);

    // The literal is split because E is a hexadecimal digit and would be taken into the \x7f
    // escape. The unnamed stream closes at the end of the statement, so the junk is on disk before
    // the next call reads it.
    std::ofstream(path, std::ios::binary) << "\x7f" << "ELF\x02\x01\x01 junk";
    EXPECT_EQ(presentationFor(path, here, asked.question(Presentation::surface)), Presentation::surface);
    EXPECT_EQ(asked.times, 3);
    // The junk was replaced by a proper file, so this call asks nothing.
    EXPECT_EQ(presentationFor(path, here, asked.question(Presentation::renderer)), Presentation::surface);
    EXPECT_EQ(asked.times, 3);
}

TEST(PresentationCache, NoAnswerIsTheSurfaceAndNothingIsKeptWithoutAPlaceOrAName) {
    const ScratchDir dir;
    const std::filesystem::path path = dir.file("presentation");
    DisplayAsked asked;
    EXPECT_EQ(presentationFor(path, here, asked.question(std::nullopt)), Presentation::surface);
    // Surface was only the fallback here; leaving it unwritten means the display is asked again
    // next time.
    EXPECT_FALSE(std::filesystem::exists(path));
    // With no description, or below with no path, the answer is still returned but nothing is
    // written.
    EXPECT_EQ(presentationFor(path, "", asked.question(Presentation::renderer)), Presentation::renderer);
    EXPECT_EQ(presentationFor("", here, asked.question(Presentation::renderer)), Presentation::renderer);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(asked.times, 3);
    // A cache folder that cannot be made costs the answer nothing.
    std::ofstream(dir.file("file")) << "x";
    // A plain file stands where a folder is needed, so the cache cannot be written, yet the
    // display's answer comes back.
    EXPECT_EQ(presentationFor(dir.file("file/kelvo/presentation"), here, asked.question(Presentation::renderer)),
              Presentation::renderer);
}

}  // namespace
