// Writes and lists the sound side of base/.
#include <cmath>
#include <cstdio>
#include <future>
#include <string>

#include "audio/sound_files.h"
#include "tools/assets/skin_roster.h"
#include "tools/assets/sound_catalogue.h"
#include "tools/assets/sound_effects.h"
#include "tools/assets/sound_mp3.h"
#include "tools/assets/sound_music.h"
#include "tools/assets/sound_sequencer.h"
#include "tools/assets/sounds.h"

using namespace synth;

namespace {

// The game names its files from the folder that holds base/.
std::filesystem::path inBase(const std::filesystem::path& base, const std::string& gamePath) {
    // The prefix is cut because base already names that folder: with base "out/base", "base/a.wav"
    // becomes "out/base/a.wav". A path without the prefix is appended whole.
    const std::string prefix = "base/";
    return base / (gamePath.starts_with(prefix) ? gamePath.substr(prefix.size()) : gamePath);
}

std::string decibels(float peak) {
    // The logarithm of zero is minus infinity, so silence gets a word instead. A peak of 0.5
    // prints as -6.0 dBFS.
    if (peak <= 0.0f) return "silent";
    char text[32];
    std::snprintf(text, sizeof text, "%6.1f dBFS", 20.0 * std::log10(peak));
    return text;
}

// Problems while reading come back as text rather than as an exception, so one bad file does not
// stop the report.
std::string reportLine(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return "missing";
    char text[128];
    try {
        if (file.extension() == ".mp3") {
            const StereoWave music = readMp3(file);
            std::snprintf(text, sizeof text, "MP3 stereo %5d Hz       %8.3f s  %s", music.rate,
                          music.seconds(), decibels(music.peak()).c_str());
        } else {
            const WavFile wav = readWav(file);
            std::snprintf(text, sizeof text, "PCM %2d-bit %s %5d Hz %8.3f s  %s", wav.bitsPerSample,
                          wav.channels == 1 ? "mono  " : "stereo", wav.wave.rate, wav.wave.seconds(),
                          decibels(wav.wave.peak()).c_str());
        }
    } catch (const std::exception& error) {
        return std::string("unreadable: ") + error.what();
    }
    return text;
}

}  // namespace

// Both tasks hold base by reference, which is sound because neither can outlive this call: get
// waits for them, and if a write here throws, the futures from std::async wait in their
// destructors.
void writeSounds(const std::filesystem::path& base) {
    // The loops take longest; they are made beside the samples.
    auto menu = std::async(std::launch::async,
                           [&base] { writeMp3(inBase(base, sound::menuMusic), renderSong(menuTheme())); });
    auto match = std::async(std::launch::async,
                            [&base] { writeMp3(inBase(base, sound::matchMusic), renderSong(matchTheme())); });
    for (int number = 0; number < sound::fixedCount; ++number) {
        writeWav(inBase(base, sound::files[static_cast<std::size_t>(number)]), makeMatchSound(number));
    }
    writeWav(inBase(base, sound::menuSample), makeMenuBlip());
    for (std::size_t i = 0; i < skinRoster.size(); ++i) {
        writeWav(inBase(base, skinSamplePath(skinRoster[i])), makeJump(skinRoster[i], static_cast<int>(i)));
    }
    // get also rethrows what a task threw; without it a failed music file would go unnoticed.
    menu.get();
    match.get();
}

void printSoundReport(const std::filesystem::path& base, std::ostream& out) {
    int missing = 0;
    const std::vector<std::string> paths = soundFilePaths();
    for (const std::string& path : paths) {
        const std::string line = reportLine(inBase(base, path));
        // This relies on the exact word reportLine returns for an absent file, so the two must
        // change together. Unreadable files are listed but not counted as missing.
        if (line == "missing") ++missing;
        char name[48];
        // Names are padded to 36 characters to align the columns, and cut at 47 by the buffer.
        std::snprintf(name, sizeof name, "%-36s", path.c_str());
        out << name << " " << line << "\n";
    }
    out << paths.size() << " sound files, " << missing << " missing\n";
}
