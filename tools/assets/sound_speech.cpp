/*
 * Turns a line of text into a finished voice sample by running an external speech program that
 * writes a temporary WAV, reading that file back and shaping the result. speakRaw handles the
 * process and the file, while speakAnnouncerLine adds trimming, filtering, reverb and finishing on
 * top of it. The process id and a counter that grows with every call make up the scratch file's
 * name.
 */
#include "tools/assets/sound_speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tools/assets/sound_dsp.h"

extern char** environ;

namespace synth {

namespace {

std::filesystem::path scratchFile() {
    static int serial = 0;
    return std::filesystem::temp_directory_path() /
           ("kelvo-speech-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".wav");
}

// Runs the program with fixed arguments, no shell between us and it.
void runProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // These pointers lead into the strings of arguments, so that vector must stay unchanged until
    // the spawn; the null pushed afterwards marks the end of the list.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        throw std::runtime_error(std::string(speechProgram) +
                                 " is needed to speak the announcer lines but could not be run (" +
                                 std::strerror(failed) + "); install the espeak-ng package");
    }
    int status = 0;
    // A signal can interrupt the wait with EINTR, which only means waiting again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("lost track of ") + speechProgram);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(std::string(speechProgram) + " failed to speak an announcer line");
    }
}

// A little weight for the thin synthetic voice: body below, no fizz above, then a short room.
void giveWeight(Wave& voice) {
    const auto rate = static_cast<float>(voice.rate);
    OnePole rumbleCut1;
    OnePole rumbleCut2;
    Svf top;
    Reverb room(rate, 0.35f, 0.5f);
    // A quarter second of silence is appended so the reverb can ring out; at 22050 Hz that is 5512
    // samples.
    voice.samples.resize(voice.samples.size() + static_cast<std::size_t>(0.25f * rate), 0.0f);
    // The floor of 1e-6 keeps an all-zero voice from dividing by zero.
    const float gain = 1.0f / std::max(voice.peak(), 1e-6f);
    for (float& s : voice.samples) {
        float x = rumbleCut2.highpass(rumbleCut1.highpass(s * gain, 70.0f, rate), 70.0f, rate);
        x = top.lowpass(x, 4800.0f, 0.15f, rate);
        x = softClip(1.6f * x);
        s = x + 0.22f * room.process(x);
    }
}

}  // namespace

Wave speakRaw(const std::string& text) {
    const std::filesystem::path file = scratchFile();
    runProgram(
        {speechProgram, "-v", "en-us+m1", "-p", "32", "-s", "150", "-g", "3", "-w", file.string(), text});
    WavFile spoken;
    try {
        spoken = readWav(file);
    } catch (...) {
        std::filesystem::remove(file);
        throw;
    }
    std::filesystem::remove(file);
    return spoken.wave;
}

Wave speakAnnouncerLine(const std::string& text) {
    Wave voice = speakRaw(text);
    // Trimming must precede giveWeight, which appends a tail and would hide an empty result.
    trimSilence(voice, 0.02f, 0.01);
    if (voice.samples.empty()) {
        throw std::runtime_error(std::string(speechProgram) + " said nothing for \"" + text + "\"");
    }
    giveWeight(voice);
    finishSample(voice, 0.12);
    return voice;
}

}  // namespace synth
