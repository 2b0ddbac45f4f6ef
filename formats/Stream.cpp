/*
 * Moves bytes between callers and memory or files, and parses little-endian values out of a span.
 * Both streams keep a position that transfers advance by the bytes actually moved, so a short
 * count is how end of data or failure shows. The file stream serves small reads from a read-ahead
 * buffer, which a write discards. The parser instead records a shortfall in a flag that stays set,
 * so callers can check once after many reads.
 */
#include "formats/Stream.h"

#include "gfx/Bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace formats {

std::size_t MemoryStream::read(std::span<std::uint8_t> out) {
    // A seek may have gone past the end; returning here keeps the unsigned subtraction below from
    // wrapping.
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
    // Growing zero-fills any gap left by a seek: with 4 bytes held and position 10, writing 3
    // makes 13 bytes, with 4 to 9 zero.
    if (end > bytes_.size())
        bytes_.resize(static_cast<std::size_t>(end));
    std::memcpy(bytes_.data() + position_, in.data(), in.size());
    position_ = end;
    return in.size();
}

std::size_t FileStream::read(std::span<std::uint8_t> out) {
    if (fd_ < 0 || out.empty())
        return 0;
    std::size_t done = 0;
    // Seeking leaves the buffer alone, so what it still covers is used first.
    if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_) {
        const auto offset = static_cast<std::size_t>(position_ - bufferStart_);
        done = std::min(out.size(), bufferLength_ - offset);
        std::memcpy(out.data(), buffer_ + offset, done);
        position_ += done;
    }
    if (done == out.size())
        return done;
    const std::size_t rest = out.size() - done;
    // With 100 bytes buffered, a request for 300 leaves 200 and refills the buffer; a request for
    // 400 leaves 300 and goes directly to the caller.
    if (rest >= kDirectRead) {
        const std::size_t got = readAt(fd_, out.data() + done, rest, position_);
        position_ += got;
        return done + got;
    }
    bufferStart_ = position_;
    bufferLength_ = readAt(fd_, buffer_, kReadAhead, position_);
    const std::size_t more = std::min(rest, bufferLength_);
    std::memcpy(out.data() + done, buffer_, more);
    position_ += more;
    return done + more;
}

std::size_t FileStream::write(std::span<const std::uint8_t> in) {
    if (fd_ < 0 || in.empty())
        return 0;
    // The buffer may hold bytes this write replaces, so later reads must fetch them again.
    bufferLength_ = 0;
    const std::size_t done = writeAt(fd_, in.data(), in.size(), position_);
    position_ += done;
    return done;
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
        // Dropping the leftover byte makes later, narrower reads fail too.
        position_ = bytes_.size();
        return 0;
    }
    const std::uint16_t v = gfx::loadLe16(bytes_.data() + position_);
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
    return gfx::loadLe32(p);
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
    // An empty file passes, as 0 equals 0; one that shrank after its size was taken fails.
    if (file.read(out) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace formats
