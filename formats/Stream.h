#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace formats {

// A byte stream with a position, as the readers need it: they restore positions on failure and
// measure what is left. Reads and writes answer how many bytes were transferred.
class Stream {
public:
    virtual ~Stream() = default;

    virtual std::size_t read(std::span<std::uint8_t> out) = 0;
    virtual std::size_t write(std::span<const std::uint8_t> in) = 0;
    virtual std::uint64_t position() const = 0;
    // Positions past the end are allowed; reads there give nothing.
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t size() const = 0;

    std::uint64_t remaining() const {
        const auto p = position(), s = size();
        return p < s ? s - p : 0;
    }
};

// Over bytes held in memory; writes grow the buffer.
class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemoryStream(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}

    std::size_t read(std::span<std::uint8_t> out) override;
    std::size_t write(std::span<const std::uint8_t> in) override;
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t position) override { position_ = position; }
    std::uint64_t size() const override { return bytes_.size(); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

// Over a file (64-bit positions). Read opens an existing regular file, without ever blocking on
// a FIFO or a device (those, folders and sockets are not opened); Write creates the file or
// empties it. A file that cannot be opened behaves as an empty stream (ok() tells; errno says
// why).
class FileStream final : public Stream {
public:
    enum class Mode { Read, Write };
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Closes; false when that failed.
    bool close();
    // Asks the system to put the file on disk; false on failure (errno tells).
    bool sync();

    std::size_t read(std::span<std::uint8_t> out) override;
    std::size_t write(std::span<const std::uint8_t> in) override;
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t position) override { position_ = position; }
    std::uint64_t size() const override;

private:
    // The system's half (FileStreamPosix.cpp, FileStreamWindows.cpp): positioned transfers that
    // go on until `n` bytes or the end of the file (or a failure).
    static std::size_t readAt(int fd, std::uint8_t* out, std::size_t n, std::uint64_t at);
    static std::size_t writeAt(int fd, const std::uint8_t* in, std::size_t n, std::uint64_t at);

    // Small reads come from a read-ahead buffer; larger ones, and a seek to anywhere, cost one
    // system call each, which is what reading scattered rows of a large file needs.
    static constexpr std::size_t kReadAhead = 4096;
    static constexpr std::size_t kDirectRead = 256;
    int fd_ = -1;
    std::uint64_t position_ = 0;
    std::uint64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
    std::uint8_t buffer_[kReadAhead];
};

// Little-endian reads over a span with a position and a "ran short" answer: past the end every
// read gives 0 and sets short_, so validation can follow the reads.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    void skip(std::size_t n);

    std::size_t position() const { return position_; }
    std::size_t remaining() const {
        return position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    }
    bool ranShort() const { return short_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool short_ = false;
};

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace formats
