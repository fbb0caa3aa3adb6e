#include "shell/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <unistd.h>

namespace {

bool writeAndSync(std::FILE* file, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return false;
    if (std::fflush(file) != 0) return false;
    return ::fsync(::fileno(file)) == 0;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error) {
    std::error_code folderError;
    std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) {
        error = folderError.message();
        return false;
    }
    // A fresh name of its own (mkstemp), never a file or link that was there before.
    std::string temporary = path.string() + ".tmp-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        error = std::strerror(errno);
        ::close(descriptor);
        std::remove(temporary.c_str());
        return false;
    }
    const bool written = writeAndSync(file, text);
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
