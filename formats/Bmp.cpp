#include "formats/Bmp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace formats {

namespace {

using gfx::Compression;

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kTableBytes = 256 * 4;
// Compressed rows can describe far more pixels than they have bytes (a blank row is two bytes),
// so their bound is a ratio to the data plus a floor for small blank pictures.
constexpr std::uint64_t kRlePixelsPerByte = 256;
constexpr std::uint64_t kRleFreePixels = 1u << 20;
// Rows of a window whose stored rows are at most this much longer are read together, through
// a chunk of this size: reading the gap between them costs less than a system call per row.
constexpr std::uint64_t kRowGap = 8 * 1024;
constexpr std::uint64_t kRowChunk = 64 * 1024;
// The most a window of an uncompressed picture holds: the editor's largest picture at 32 bits
// is 220 KiB.
constexpr std::uint64_t kWindowBytes = 1u << 20;
// Zeros an uncompressed picture may hold past the end of a file that is cut short.
constexpr std::uint64_t kUnbackedBytes = 16u << 20;

bool readExactly(Stream& stream, std::uint8_t* out, std::size_t n) {
    return stream.read(std::span<std::uint8_t>(out, n)) == n;
}

bool skipExactly(Stream& stream, std::uint64_t n) {
    if (stream.remaining() < n)
        return false;
    stream.seek(stream.position() + n);
    return true;
}

// Compressed data pulled from the stream in chunks, so that nothing is allocated from what a
// header claims and a large file is never held whole.
class ChunkedBytes {
public:
    ChunkedBytes(Stream& stream, std::uint64_t length) : stream_(stream), left_(length) {}

    // False at the end of the data.
    bool next(std::uint8_t& out) {
        if (pos_ == end_ && !refill())
            return false;
        out = buffer_[pos_++];
        return true;
    }
    // Skips n bytes; false when the data ends first.
    bool skip(std::uint64_t n) {
        while (n > 0) {
            if (pos_ == end_ && !refill())
                return false;
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, end_ - pos_));
            pos_ += k;
            n -= k;
        }
        return true;
    }

private:
    static constexpr std::size_t kChunk = 16 * 1024;

    bool refill() {
        if (left_ == 0)
            return false;
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kChunk));
        const std::size_t got = stream_.read({buffer_.data(), want});
        left_ = got < want ? 0 : left_ - got;
        pos_ = 0;
        end_ = got;
        return got != 0;
    }

    Stream& stream_;
    std::uint64_t left_;
    std::array<std::uint8_t, kChunk> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// Run-length decoding into stored rows. Runs past the end of a row are dropped rather than
// wrapped, and decoding stops at the end-of-bitmap escape, below the last row or at the end of
// the data; pixels not reached stay 0. Only the stored rows from `firstRow` that the picture
// holds, and only its columns, are written, so a run costs the same whatever it claims.
class RleWriter {
public:
    RleWriter(gfx::Dib& dib, int bits, std::uint64_t firstRow, std::uint64_t rows)
        : dib_(dib), bits_(bits), firstRow_(firstRow), rows_(rows) {}

    // `count` pixels of `value` (8 bits), or of the two alternating nibbles of `value` (4 bits).
    void run(unsigned count, unsigned value) {
        if (inside()) {
            const std::uint64_t end =
                std::min<std::uint64_t>(x_ + count, static_cast<std::uint64_t>(dib_.width()));
            for (std::uint64_t x = x_; x < end; ++x)
                put(x, bits_ == 8 ? value : ((x - x_) & 1) ? value & 0x0F : value >> 4);
        }
        x_ += count;
    }
    void pixel(unsigned index) {
        if (inside() && x_ < static_cast<std::uint64_t>(dib_.width()))
            put(x_, index);
        ++x_;
    }
    void endOfLine() {
        x_ = 0;
        ++y_;
    }
    void delta(unsigned dx, unsigned dy) {
        x_ += dx;
        y_ += dy;
    }
    bool done() const {
        return y_ >= firstRow_ + static_cast<std::uint64_t>(dib_.height()) || y_ >= rows_;
    }

private:
    bool inside() const { return y_ >= firstRow_ && !done(); }
    void put(std::uint64_t x, unsigned index) {
        std::uint8_t* row = dib_.pixels().data() + (y_ - firstRow_) * dib_.stride();
        if (bits_ == 8) {
            row[x] = static_cast<std::uint8_t>(index);
        } else {
            const int shift = (x & 1) ? 0 : 4;
            row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | ((index & 0x0F) << shift));
        }
    }

    gfx::Dib& dib_;
    int bits_;
    std::uint64_t firstRow_;
    std::uint64_t rows_;
    std::uint64_t x_ = 0;
    std::uint64_t y_ = 0;
};

void decodeRle(RleWriter& out, ChunkedBytes& data, int bits) {
    std::uint8_t count = 0, value = 0;
    while (!out.done() && data.next(count) && data.next(value)) {
        if (count > 0) {
            out.run(count, value);
            continue;
        }
        if (value == 0) {
            out.endOfLine();
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            std::uint8_t dx = 0, dy = 0;
            if (!data.next(dx) || !data.next(dy))
                return;
            out.delta(dx, dy);
        } else {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
            std::uint8_t b = 0;
            for (unsigned k = 0; k < value; ++k) {
                if ((bits == 8 || (k & 1) == 0) && !data.next(b))
                    return;
                out.pixel(bits == 8 ? b : (k & 1) ? b & 0x0F : b >> 4);
            }
            if ((bytes & 1) && !data.skip(1))
                return;
        }
    }
}

// Reads `length` bytes at `from` into `out`; the bytes past `available` (counted from the start
// of the pixel data) are 0 - cleared with `zeroRest`, else already so.
bool readRange(Stream& stream, std::uint64_t base, std::uint64_t from, std::uint64_t length,
               std::uint64_t available, std::uint8_t* out, bool zeroRest = false) {
    const std::uint64_t have = from < available ? std::min(length, available - from) : 0;
    if (have > 0) {
        stream.seek(base + from);
        if (stream.read(std::span<std::uint8_t>(out, static_cast<std::size_t>(have))) != have)
            return false;
    }
    if (zeroRest)
        std::memset(out + have, 0, static_cast<std::size_t>(length - have));
    return true;
}

}  // namespace

ReadResult ReadBmpFromStream(gfx::Dib& picture, Stream& stream, Window window) {
    picture.reset();
    const std::uint64_t start = stream.position();
    auto fail = [&](ReadError error) {
        picture.reset();
        stream.seek(start);
        return ReadResult{error};
    };

    std::array<std::uint8_t, kFileHeaderSize> fileHeader{};
    if (!readExactly(stream, fileHeader.data(), fileHeader.size()))
        return fail(ReadError::ShortHeader);
    std::int64_t gap = 0;
    std::uint32_t limit = 0;
    if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        ByteReader r(fileHeader);
        r.skip(2);
        limit = r.u32();
        r.skip(4);
        gap = static_cast<std::int64_t>(r.u32()) - kFileHeaderSize;
    } else {
        stream.seek(start);
    }

    std::array<std::uint8_t, 40> info{};
    if (!readExactly(stream, info.data(), 4))
        return fail(ReadError::ShortHeader);
    const std::uint32_t headerSize = ByteReader(std::span(info).first(4)).u32();
    gfx::InfoHeader h;
    std::uint32_t entrySize = 4;
    if (headerSize == 40) {
        if (!readExactly(stream, info.data() + 4, 36))
            return fail(ReadError::ShortHeader);
        ByteReader r(info);
        r.skip(4);
        h.width = r.i32();
        h.height = r.i32();
        h.planes = r.u16();
        h.bitCount = r.u16();
        h.compression = r.u32();
        h.sizeImage = r.u32();
        h.xPelsPerMeter = r.i32();
        h.yPelsPerMeter = r.i32();
        h.clrUsed = r.u32();
        h.clrImportant = r.u32();
    } else if (headerSize == 12) {
        if (!readExactly(stream, info.data() + 4, 8))
            return fail(ReadError::ShortHeader);
        ByteReader r(info);
        r.skip(4);
        h.width = r.u16();
        h.height = r.u16();
        h.planes = r.u16();
        h.bitCount = r.u16();
        entrySize = 3;
    } else {
        return fail(ReadError::BadHeaderSize);
    }

    const std::uint32_t formatBits = static_cast<std::uint32_t>(h.bitCount) * h.planes;
    const bool sixteen = formatBits == 16;
    const auto compression = static_cast<Compression>(h.compression);
    if (sixteen && compression != Compression::Rgb && compression != Compression::Bitfields)
        return fail(ReadError::UnsupportedFormat);
    if (h.width <= 0)
        return fail(ReadError::WidthNotPositive);
    if (h.height == 0)
        return fail(ReadError::HeightNotPositive);

    const std::uint64_t stride = gfx::rowStride(static_cast<std::uint64_t>(h.width), h.bitCount);
    const std::uint64_t rows = h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height;
    if (stride == 0)
        return fail(ReadError::NoMemory);

    const bool rle = (compression == Compression::Rle8 && h.bitCount == 8) ||
                     (compression == Compression::Rle4 && h.bitCount == 4);
    const bool masks =
        compression == Compression::Bitfields && (h.bitCount == 16 || h.bitCount == 32);
    if (compression != Compression::Rgb && !rle && !masks)
        return fail(ReadError::BadCompression);

    // Pixel buffers that do not fit in 32 bits are refused whatever part of them is read.
    const std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
    if (stride > cap / rows)
        return fail(ReadError::TooLarge);
    const std::uint64_t bufferSize = stride * rows;

    // Only the window's part of the rows is held: the first rows from the top, which are the
    // last stored ones of a bottom-up picture, and the first bytes of each.
    const bool bottomUp = h.height > 0;
    gfx::InfoHeader held = h;
    held.width = window.clipWidth(h.width);
    const int heldRows = window.clipHeight(static_cast<long long>(rows));
    held.height = bottomUp ? heldRows : -heldRows;
    const std::uint64_t firstRow = bottomUp ? rows - static_cast<std::uint64_t>(heldRows) : 0;
    const std::uint64_t heldStride =
        gfx::rowStride(static_cast<std::uint64_t>(held.width), h.bitCount);
    const std::uint64_t heldPixels = static_cast<std::uint64_t>(held.width) * heldRows;
    // Nothing is reserved before the header is checked against what the stream holds: a
    // compressed picture expands at most so far, and an uncompressed one that the file does
    // not hold is zeros past the file's end, which no reader should hold much of.
    if (heldPixels > gfx::Dib::kMaxPixels)
        return fail(ReadError::TooLarge);
    if (rle) {
        if (heldPixels > kRlePixelsPerByte * stream.remaining() + kRleFreePixels)
            return fail(ReadError::TooLarge);
    } else if (heldStride * heldRows > stream.size() + kUnbackedBytes) {
        return fail(ReadError::TooLarge);
    } else if (!window.whole() && heldStride * heldRows > kWindowBytes) {
        // A window of a picture the screen can show holds well under this; only bit counts no
        // picture has could ask for more, from a file large enough to back it.
        return fail(ReadError::TooLarge);
    }
    // Uncompressed rows are written whole below, the bytes the file does not hold as zeros, so
    // only run-length pictures, which leave what their codes skip, are cleared first.
    if (!picture.create(held, gfx::Dib::kMaxPixelBytes,
                        rle ? gfx::Dib::Contents::Zeroed : gfx::Dib::Contents::Undefined))
        return fail(ReadError::NoMemory);

    std::int64_t t = 0;
    if (h.bitCount <= 8)
        t = (std::int64_t{1} << h.bitCount) * entrySize;
    else if (sixteen)
        t = 12;
    // Without a pixel offset to go by, masks are present only for BI_BITFIELDS.
    if (gap == 0 && (h.bitCount == 16 || h.bitCount == 32))
        t = masks ? 12 : 0;
    if (gap != 0) {
        gap -= headerSize;
        if (gap < 0)
            return fail(ReadError::BadOffset);
        if (t != gap) {
            if (!sixteen)
                t = gap;
            else if (gap == 0)
                t = 0;
        }
    }

    if (t > 0) {
        if (t <= gap)
            gap -= t;
        std::uint8_t* table = picture.tableBytes();
        if (entrySize == 4) {
            const std::size_t stored =
                static_cast<std::size_t>(std::min<std::int64_t>(t, kTableBytes));
            if (!readExactly(stream, table, stored) || !skipExactly(stream, t - stored))
                return fail(ReadError::ShortTable);
        } else {
            for (std::int64_t used = 0, slot = 0; used < t; ++slot) {
                const std::size_t k = static_cast<std::size_t>(std::min<std::int64_t>(3, t - used));
                std::array<std::uint8_t, 3> entry{};
                if (!readExactly(stream, entry.data(), k))
                    return fail(ReadError::ShortTable);
                if (slot < 256)
                    std::copy_n(entry.begin(), k, table + slot * 4);
                used += static_cast<std::int64_t>(k);
            }
        }
        if (gap > 0 && !skipExactly(stream, static_cast<std::uint64_t>(gap)))
            return fail(ReadError::ShortData);
    }
    if (rle) {
        std::uint64_t length = stream.remaining();
        if (h.sizeImage != 0 && h.sizeImage < length)
            length = h.sizeImage;
        ChunkedBytes data(stream, length);
        RleWriter out(picture, h.bitCount, firstRow, rows);
        decodeRle(out, data, h.bitCount);
        picture.header().compression = static_cast<std::uint32_t>(Compression::Rgb);
        return {};
    }

    std::uint64_t n = bufferSize;
    if (limit != 0)
        n = std::min(bufferSize, stream.remaining());
    std::uint64_t base = std::min(stream.position(), stream.size());
    if (n < bufferSize && bufferSize - n <= base) {
        // A file that ends early is read as if its last buffer-size bytes were the pixels.
        base -= bufferSize - n;
        n = bufferSize;
    }
    // Without a length given, pixel data cut short is refused.
    if (stream.size() - base < n)
        return fail(ReadError::ShortData);
    // The held rows are consecutive stored rows: one read when they are whole.
    std::uint8_t* pixels = picture.pixels().data();
    const std::uint64_t from = firstRow * stride;
    if (heldStride == stride) {
        if (!readRange(stream, base, from, stride * heldRows, n, pixels, true))
            return fail(ReadError::ShortData);
    } else if (stride - heldStride <= kRowGap) {
        // Rows close together: whole rows a chunk at a time, fewer reads for a little more data.
        const std::uint64_t perChunk = std::max<std::uint64_t>(1, kRowChunk / stride);
        std::vector<std::uint8_t> chunk(
            static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, heldRows) * stride));
        for (int y = 0; y < heldRows; y += static_cast<int>(perChunk)) {
            const auto k = static_cast<int>(std::min<std::uint64_t>(perChunk, heldRows - y));
            if (!readRange(stream, base, from + y * stride, k * stride, n, chunk.data(), true))
                return fail(ReadError::ShortData);
            for (int i = 0; i < k; ++i)
                std::memcpy(pixels + (y + i) * heldStride, chunk.data() + i * stride, heldStride);
        }
    } else {
        for (int y = 0; y < heldRows; ++y) {
            if (!readRange(stream, base, from + y * stride, heldStride, n, pixels + y * heldStride,
                           true))
                return fail(ReadError::ShortData);
        }
    }
    return {};
}

ReadResult ReadBmpFromFile(gfx::Dib& picture, const std::string& path, Window window) {
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok()) {
        picture.reset();
        return ReadResult{ReadError::CannotOpen};
    }
    return ReadBmpFromStream(picture, file, window);
}

}  // namespace formats
