#include "formats/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace formats {

std::size_t MemoryStream::read(std::span<std::uint8_t> out) {
    if (position_ >= bytes_.size())
        return 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes_.size() - position_));
    std::memcpy(out.data(), bytes_.data() + position_, n);
    position_ += n;
    return n;
}

std::size_t MemoryStream::write(std::span<const std::uint8_t> in) {
    if (in.empty())
        return 0;
    const std::uint64_t end = position_ + in.size();
    if (end > bytes_.max_size())
        return 0;
    if (end > bytes_.size())
        bytes_.resize(static_cast<std::size_t>(end));
    std::memcpy(bytes_.data() + position_, in.data(), in.size());
    position_ = end;
    return in.size();
}

FileStream::FileStream(const std::string& path, Mode mode) {
    if (mode == Mode::Write) {
        file_ = std::fopen(path.c_str(), "w+b");
    } else {
        // Without blocking, so that a FIFO or a device named like a picture cannot stop us
        // before its kind is known; the kind is taken from what was opened, not from the name.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return;
        file_ = ::fdopen(fd, "rb");
        if (file_ == nullptr) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return;
        }
    }
    if (file_ == nullptr)
        return;
    // Folders, FIFOs, devices and sockets are no files.
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    }
}

FileStream::~FileStream() {
    if (file_ != nullptr)
        std::fclose(file_);
}

bool FileStream::close() {
    if (file_ == nullptr)
        return false;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed && closed;
}

bool FileStream::sync() {
    return file_ != nullptr && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
}

std::size_t FileStream::read(std::span<std::uint8_t> out) {
    if (file_ == nullptr || out.empty())
        return 0;
    return std::fread(out.data(), 1, out.size(), file_);
}

std::size_t FileStream::write(std::span<const std::uint8_t> in) {
    if (file_ == nullptr || in.empty())
        return 0;
    return std::fwrite(in.data(), 1, in.size(), file_);
}

std::uint64_t FileStream::position() const {
    if (file_ == nullptr)
        return 0;
    const off_t p = ftello(file_);
    return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

void FileStream::seek(std::uint64_t position) {
    if (file_ == nullptr)
        return;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    fseeko(file_, static_cast<off_t>(std::min(position, limit)), SEEK_SET);
    std::clearerr(file_);
}

std::uint64_t FileStream::size() const {
    if (file_ == nullptr)
        return 0;
    // Buffered writes are not in the file yet.
    std::fflush(file_);
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint8_t ByteReader::u8() {
    if (position_ >= bytes_.size()) {
        short_ = true;
        return 0;
    }
    return bytes_[position_++];
}

std::uint16_t ByteReader::u16() {
    if (remaining() < 2) {
        short_ = true;
        position_ = bytes_.size();
        return 0;
    }
    const std::uint16_t v = bytes_[position_] | (bytes_[position_ + 1] << 8);
    position_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    if (remaining() < 4) {
        short_ = true;
        position_ = bytes_.size();
        return 0;
    }
    const std::uint8_t* p = bytes_.data() + position_;
    position_ += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void ByteReader::skip(std::size_t n) {
    if (remaining() < n) {
        short_ = true;
        position_ = bytes_.size();
        return;
    }
    position_ += n;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok())
        return false;
    const std::uint64_t size = file.size();
    if (size > out.max_size())
        return false;
    try {
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (file.read(out) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace formats
