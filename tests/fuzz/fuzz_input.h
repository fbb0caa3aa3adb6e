#pragma once

// The fuzzed bytes as a file, for the readers that open one by name: one file per process in the system's
// temporary folder, rewritten for every input and removed at exit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class InputFile {
public:
    InputFile()
        : path((std::filesystem::temp_directory_path() / ("kelvo-fuzz-" + std::to_string(::getpid()) + ".input"))
                   .string()) {}
    ~InputFile() { std::filesystem::remove(path); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string path;
};

inline const std::string& inputFilePath() {
    static const InputFile file;
    return file.path;
}

inline const std::string& writeInputFile(const std::uint8_t* data, std::size_t size) {
    const std::string& path = inputFilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
