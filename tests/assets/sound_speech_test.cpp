// The announcer's lines, spoken by espeak-ng when the content is built.
#include "tools/assets/sound_speech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/fixtures.h"

namespace {

// Points PATH somewhere without espeak-ng for as long as it lives.
class PathWithoutSpeech {
public:
    explicit PathWithoutSpeech(const std::string& folder) {
        if (const char* path = std::getenv("PATH")) saved_ = path;
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~PathWithoutSpeech() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

std::size_t firstLoud(const synth::Wave& wave, float level) {
    std::size_t i = 0;
    while (i < wave.samples.size() && std::fabs(wave.samples[i]) < level) ++i;
    return i;
}

}  // namespace

TEST(Announcer, LinesAreTrimmedAndNearFullScale) {
    const synth::Wave raw = synth::speakRaw("perfect");
    const synth::Wave line = synth::speakAnnouncerLine("perfect");
    EXPECT_EQ(line.rate, raw.rate);
    EXPECT_NEAR(line.peak(), 0.95f, 0.01f);
    // espeak-ng leads in with silence; the line starts speaking within a few hundredths of a second.
    EXPECT_LT(firstLoud(line, 0.1f), static_cast<std::size_t>(0.03 * line.rate));
    EXPECT_LT(line.seconds(), raw.seconds() + 0.3);
}

TEST(Announcer, AMissingSpeechProgramIsNamedInTheError) {
    ScratchDir emptyFolder;
    const PathWithoutSpeech noSpeech(emptyFolder.file(""));
    try {
        synth::speakAnnouncerLine("perfect");
        FAIL() << "spoke without espeak-ng";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("espeak-ng"), std::string::npos) << error.what();
    }
}
