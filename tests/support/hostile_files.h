#pragma once

// What a name that should be a small plain file can be instead, made in a test's scratch folder: each
// reader the game opens a file with is tried on all of them, and must refuse each at once with a message
// saying what it found, never block, crash or read gigabytes.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

enum class HostileKind { fifo, folder, device, sparse, readError };

struct HostileFile {
    HostileKind kind;
    const char* what;  // for the failure message
    const char* says;  // part of the reader's message
};

inline constexpr HostileFile hostileFiles[] = {
    {HostileKind::fifo, "a FIFO", "is a FIFO, not a file"},
    {HostileKind::folder, "a folder", "is a folder, not a file"},
    {HostileKind::device, "a device", "is a device, not a file"},
    {HostileKind::sparse, "a sparse 3 GB file", "is larger than"},
    {HostileKind::readError, "a file whose reading fails", "could not be read"},
};

// Puts the kind of thing at path (which must not exist yet).
inline void makeHostileFile(const std::filesystem::path& path, HostileKind kind) {
    switch (kind) {
        case HostileKind::fifo: ::mkfifo(path.c_str(), 0600); break;
        case HostileKind::folder: std::filesystem::create_directory(path); break;
        // A link to a device is a device to whoever opens it, and needs no privilege to make.
        case HostileKind::device: std::filesystem::create_symlink("/dev/zero", path); break;
        case HostileKind::sparse: {
            { std::ofstream made(path); }
            std::filesystem::resize_file(path, 3ull << 30);  // holes only: nothing on the disk
            break;
        }
        // A regular file to stat(), whose first page is not mapped, so read() fails with EIO.
        case HostileKind::readError: std::filesystem::create_symlink("/proc/self/mem", path); break;
    }
}
