#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "packs/pack.h"

namespace qf::packs {

namespace {

ReadResult refused(std::string what) { return {nullptr, {{1, 1, std::move(what)}}, 0}; }

// What a file that holds no pack is, as its owner would call it.
std::string_view kind_of_file(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return {};
}

// Up to one byte past the size limit, so that a larger file is told as such.
ReadResult read_all(int fd) {
    std::string text(kMaxPackBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return refused("cannot read the file (" + std::string(std::strerror(errno)) +
                           "); expected a question pack");
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return read_pack(text);
}

}  // namespace

ReadResult read_pack_file(const std::string& path) {
    if (path == kStandardInput) {
        return read_all(STDIN_FILENO);
    }
    // Opened without waiting: a named pipe with nobody writing to it would hold the program here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && !kind_of_file(status.st_mode).empty()) {
            return refused("this is " + std::string(kind_of_file(status.st_mode)) + "; expected a question pack file");
        }
        return refused("cannot read the file (" + std::string(std::strerror(error)) + "); expected a question pack");
    }
    struct stat status {};
    ReadResult result;
    if (::fstat(fd, &status) != 0) {
        result = refused("cannot read the file (" + std::string(std::strerror(errno)) + "); expected a question pack");
    } else if (!kind_of_file(status.st_mode).empty()) {
        result = refused("this is " + std::string(kind_of_file(status.st_mode)) + "; expected a question pack file");
    } else {
        // A regular file or a device: read as any file is, waiting on a device as a reader of it would.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        result = read_all(fd);
    }
    ::close(fd);
    return result;
}

}  // namespace qf::packs
