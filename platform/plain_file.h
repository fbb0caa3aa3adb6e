#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Files from outside are opened only when they are regular files: a FIFO would block the open for ever,
// and a folder or a device would read as nonsense or never end. Reads use read(2), whose errors come back
// as a fault instead of an exception.
class PlainFile {
public:
    PlainFile() = default;
    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    // False with the fault ("is a FIFO, not a file", "does not exist", ...) when it is not a regular file
    // or cannot be opened.
    bool open(const std::string& path, std::string& fault);
    // The size the file system gives; a sparse file counts its holes.
    long long size() const { return bytes; }
    // Reads up to count bytes, fewer only at the end of the file; false with the fault on a read error.
    bool read(void* into, std::size_t count, std::size_t& got, std::string& fault);

private:
    int descriptor = -1;
    long long bytes = 0;
};

// What the path is when it is not a regular file, said as a player would: "does not exist", "is a folder,
// not a file", "is a FIFO, not a file", "is a device, not a file". Empty for a regular file.
std::string plainFileFault(const std::string& path);

enum class FileRead { whole, missing, notAFile, tooLarge, unreadable };

// The whole file into text when it is a regular file of at most limit bytes; otherwise the fault says why
// ("is larger than 64 KB" among them). A file that grows while it is read is refused too.
FileRead readPlainFile(const std::string& path, std::size_t limit, std::string& text, std::string& fault);
// The same for a reader that needs only to know whether it has the whole file.
inline bool readWholePlainFile(const std::string& path, std::size_t limit, std::string& text, std::string& fault) {
    return readPlainFile(path, limit, text, fault) == FileRead::whole;
}

// A size as the faults say it: "64 KB", "2 MB".
std::string sizeText(std::size_t bytes);

}  // namespace platform
