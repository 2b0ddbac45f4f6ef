// FileStream's system calls on POSIX systems; FileStreamWindows.cpp has Windows's.
#include "formats/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace formats {

FileStream::FileStream(const std::string& path, Mode mode) {
    // Reading opens without blocking, so that a FIFO or a device named like a picture cannot
    // stop us before its kind is known; the kind is taken from what was opened, not the name.
    const int flags = mode == Mode::Read ? O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
                                         : O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0)
        return;
    // Folders, FIFOs, devices and sockets are no files.
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    }
}

FileStream::~FileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileStream::close() {
    if (fd_ < 0)
        return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
}

bool FileStream::sync() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

// pread until `n` bytes or the end of the file.
std::size_t FileStream::readAt(int fd, std::uint8_t* out, std::size_t n, std::uint64_t at) {
    std::size_t done = 0;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    while (done < n && at + done < limit) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t FileStream::writeAt(int fd, const std::uint8_t* in, std::size_t n, std::uint64_t at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t wrote = ::pwrite(fd, in + done, n - done, static_cast<off_t>(at + done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    return done;
}

std::uint64_t FileStream::size() const {
    if (fd_ < 0)
        return 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace formats
