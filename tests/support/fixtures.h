#pragma once

// Small files made by tests: a scratch folder, the working folder moved into it, 24-bit BMP pictures and
// 8-bit WAV sounds.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kelvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes text into a file of this folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name)) << text;
        return file(name);
    }

private:
    std::filesystem::path path_;
};

// Runs a scope with the working folder changed, as the game runs from the folder that holds base/; the old
// one comes back however the scope ends.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Writes a 24-bit bottom-up BMP whose pixel (x, y) is colourAt(x, y); rows padded to 4 bytes.
inline void writeBmp(const std::string& path, int width, int height,
                     const std::function<Rgb(int, int)>& colourAt) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(rowBytes) * height;
    std::vector<std::uint8_t> file(54 + dataBytes, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + dataBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, dataBytes);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &file[54 + static_cast<std::size_t>(height - 1 - y) * rowBytes];
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(x, y);
            row[3 * x] = c.blue;
            row[3 * x + 1] = c.green;
            row[3 * x + 2] = c.red;
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

inline void writeBmp(const std::string& path, int width, int height, Rgb colour) {
    writeBmp(path, width, height, [colour](int, int) { return colour; });
}

// A mono 8-bit WAV of a square wave at 22050 Hz, long enough to be still playing when a test looks.
inline void writeWav(const std::string& path, int seconds) {
    const int rate = 22050;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(rate * seconds);
    std::vector<std::uint8_t> file(44 + dataBytes);
    auto put = [&](int at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&](int at, const char* text) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(text[i]);
    };
    tag(0, "RIFF");
    put(4, 36 + dataBytes, 4);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put(16, 16, 4);
    put(20, 1, 2);  // PCM
    put(22, 1, 2);  // mono
    put(24, rate, 4);
    put(28, rate, 4);
    put(32, 1, 2);
    put(34, 8, 2);
    tag(36, "data");
    put(40, dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) file[44 + i] = (i / 50) % 2 ? 200 : 56;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}
