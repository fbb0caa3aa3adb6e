/*
 * Opens and reads regular files through POSIX descriptors and words each failure as a phrase.
 * readPlainFile drives the rest: PlainFile::open checks the path, opens it and checks the
 * descriptor, then PlainFile::read fills a buffer that grows until the file ends or passes the
 * limit by one byte. An empty fault from the kind check means a regular file. readPlainFile picks
 * its result by comparing the fault's text, so rewording a fault here can change which FileRead
 * comes back.
 */
#include "platform/plain_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* missingFault = "does not exist";

std::string kindFault(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return S_ISREG(mode) ? "" : "is not a plain file";
}

std::string openFault(int error) {
    // ENOTDIR means that a parent in the path is no folder, as in "a.txt/b", so the file counts as
    // missing too.
    if (error == ENOENT || error == ENOTDIR) return missingFault;
    return std::string("cannot be opened (") + std::strerror(error) + ")";
}

}  // namespace

PlainFile::~PlainFile() {
    if (descriptor >= 0) ::close(descriptor);
}

bool PlainFile::open(const std::string& path, std::string& fault) {
    // The kind is checked before opening, since opening some devices already acts, and again on what was
    // opened, in case the name was replaced meanwhile; O_NONBLOCK keeps a FIFO put there from blocking.
    fault = plainFileFault(path);
    if (!fault.empty()) return false;
    descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        fault = openFault(errno);
        return false;
    }
    struct stat status {};
    // From here on a failed open leaves the descriptor set, and the destructor closes it.
    if (::fstat(descriptor, &status) != 0) {
        fault = openFault(errno);
        return false;
    }
    fault = kindFault(status.st_mode);
    bytes = static_cast<long long>(status.st_size);
    return fault.empty();
}

bool PlainFile::read(void* into, std::size_t count, std::size_t& got, std::string& fault) {
    got = 0;
    auto* at = static_cast<char*>(into);
    while (got < count) {
        // read(2) may return fewer bytes than asked before the end, so only a result of 0 ends the
        // loop early.
        const ssize_t n = ::read(descriptor, at + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fault = std::string("could not be read (") + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::string plainFileFault(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return openFault(errno);
    return kindFault(status.st_mode);
}

FileRead readPlainFile(const std::string& path, std::size_t limit, std::string& text, std::string& fault) {
    text.clear();
    PlainFile file;
    if (!file.open(path, fault)) {
        if (fault == missingFault) return FileRead::missing;
        return fault.starts_with("cannot be opened") ? FileRead::unreadable : FileRead::notAFile;
    }
    const std::string tooLarge = "is larger than " + sizeText(limit);
    if (file.size() > static_cast<long long>(limit)) {
        fault = tooLarge;
        return FileRead::tooLarge;
    }
    // One byte more than the size tells a file that grew, or one whose size the system does not know
    // (/proc): it is read on in larger steps, up to one byte more than allowed.
    text.resize(static_cast<std::size_t>(file.size()) + 1);
    std::size_t got = 0;
    for (;;) {
        std::size_t more = 0;
        if (!file.read(text.data() + got, text.size() - got, more, fault)) {
            text.clear();
            return FileRead::unreadable;
        }
        got += more;
        // A buffer left partly empty means the end was reached. With a limit of 65536 and a
        // reported size of 0, the buffer grows 1, 2, 4 and so on to 65536, then 65537; filling
        // that last byte proves the file too large.
        if (got < text.size() || text.size() > limit) break;
        text.resize(std::min(2 * text.size(), limit + 1));
    }
    text.resize(got);
    if (got > limit) {
        text.clear();
        fault = tooLarge;
        return FileRead::tooLarge;
    }
    return FileRead::whole;
}

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kilobyte = 1024;
    // A unit is used only when it divides the size exactly: 65536 gives "64 KB", but 1536 stays
    // "1536 bytes".
    if (bytes >= kilobyte * kilobyte && bytes % (kilobyte * kilobyte) == 0) {
        return std::to_string(bytes / (kilobyte * kilobyte)) + " MB";
    }
    if (bytes >= kilobyte && bytes % kilobyte == 0) return std::to_string(bytes / kilobyte) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace platform
