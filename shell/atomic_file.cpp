#include "shell/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Held while a save of a file in the folder runs: two games saving at once would share the temporary name.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : descriptor(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor >= 0) ::flock(descriptor, LOCK_EX);
    }
    ~FolderLock() {
        if (descriptor >= 0) ::close(descriptor);  // closing lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int descriptor;
};

std::string temporaryName(const std::filesystem::path& path) { return path.string() + ".tmp"; }

bool writeAndSync(int descriptor, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(descriptor) == 0;
}

// What mkstemp put after "NAME.tmp-" in earlier versions: six letters or digits.
bool isOldTemporarySuffix(const std::string& suffix) {
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

void removeStaleLocked(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(temporaryName(path), error);
    const std::string oldPrefix = path.filename().string() + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(oldPrefix) && isOldTemporarySuffix(name.substr(oldPrefix.size())) &&
            entry.is_regular_file(error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error) {
    std::error_code folderError;
    std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) {
        error = folderError.message();
        return false;
    }
    const FolderLock lock(path.parent_path());
    // What a cut-short save left goes first; the new one is made afresh, never through a link put there.
    const std::string temporary = temporaryName(path);
    ::unlink(temporary.c_str());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = writeAndSync(descriptor, text);
    const int writeErrno = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void removeStaleTemporaryFiles(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path.parent_path(), error)) return;
    // A save running in another game at this moment is not cut short.
    const FolderLock lock(path.parent_path());
    removeStaleLocked(path);
}
