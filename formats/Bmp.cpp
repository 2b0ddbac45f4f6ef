#include "formats/Bmp.h"

#include <algorithm>
#include <array>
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

bool readExactly(Stream& stream, std::uint8_t* out, std::size_t n) {
    return stream.read(std::span<std::uint8_t>(out, n)) == n;
}

bool skipExactly(Stream& stream, std::uint64_t n) {
    if (stream.remaining() < n)
        return false;
    stream.seek(stream.position() + n);
    return true;
}

// Run-length decoding into stored rows. Runs past the end of a row are dropped rather than
// wrapped, and decoding stops at the end-of-bitmap escape, below the last row or at the end of
// the data; pixels not reached stay 0.
class RleWriter {
public:
    RleWriter(gfx::Dib& dib, int bits) : dib_(dib), bits_(bits) {}

    void put(unsigned index) {
        if (x_ < static_cast<std::uint64_t>(dib_.width()) && y_ < rows()) {
            std::uint8_t* row = dib_.pixels().data() + y_ * dib_.stride();
            if (bits_ == 8) {
                row[x_] = static_cast<std::uint8_t>(index);
            } else {
                const int shift = (x_ & 1) ? 0 : 4;
                row[x_ / 2] = static_cast<std::uint8_t>(row[x_ / 2] | ((index & 0x0F) << shift));
            }
        }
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
    bool done() const { return y_ >= rows(); }

private:
    std::uint64_t rows() const { return static_cast<std::uint64_t>(dib_.height()); }

    gfx::Dib& dib_;
    int bits_;
    std::uint64_t x_ = 0;
    std::uint64_t y_ = 0;
};

void decodeRle(gfx::Dib& dib, std::span<const std::uint8_t> data, int bits) {
    RleWriter out(dib, bits);
    std::size_t i = 0;
    while (i + 1 < data.size() && !out.done()) {
        const unsigned count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count; ++k)
                out.put(bits == 8 ? value : (k & 1) ? value & 0x0F : value >> 4);
            continue;
        }
        if (value == 0) {
            out.endOfLine();
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= data.size())
                return;
            out.delta(data[i], data[i + 1]);
            i += 2;
        } else {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
            for (unsigned k = 0; k < value; ++k) {
                const std::size_t at = i + (bits == 8 ? k : k / 2);
                if (at >= data.size())
                    return;
                out.put(bits == 8 ? data[at] : (k & 1) ? data[at] & 0x0F : data[at] >> 4);
            }
            i += bytes + (bytes & 1);
        }
    }
}

}  // namespace

ReadResult ReadBmpFromStream(gfx::Dib& picture, Stream& stream) {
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

    // Nothing is reserved before the header is checked against what the stream holds.
    const std::uint64_t cap = std::min<std::uint64_t>(gfx::Dib::kMaxPixelBytes,
                                                      std::numeric_limits<std::uint32_t>::max());
    if (stride > cap / rows || static_cast<std::uint64_t>(h.width) > gfx::Dib::kMaxPixels / rows)
        return fail(ReadError::TooLarge);
    const std::uint64_t bufferSize = stride * rows;
    if (rle) {
        const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * rows;
        if (pixels > kRlePixelsPerByte * stream.remaining() + kRleFreePixels)
            return fail(ReadError::TooLarge);
    } else if (bufferSize > stream.size()) {
        return fail(ReadError::TooLarge);
    }
    if (!picture.create(h, cap))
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
        length = std::min(length, cap);
        std::vector<std::uint8_t> data;
        try {
            data.resize(static_cast<std::size_t>(length));
        } catch (const std::bad_alloc&) {
            return fail(ReadError::NoMemory);
        }
        if (!readExactly(stream, data.data(), data.size()))
            return fail(ReadError::ShortData);
        decodeRle(picture, data, h.bitCount);
        picture.header().compression = static_cast<std::uint32_t>(Compression::Rgb);
        return {};
    }

    std::uint64_t n = bufferSize;
    if (limit != 0)
        n = std::min(bufferSize, stream.remaining());
    if (n < bufferSize) {
        // A file that ends early is read as if its last buffer-size bytes were the pixels.
        const std::uint64_t here = std::min(stream.position(), stream.size());
        if (bufferSize - n <= here) {
            stream.seek(here - (bufferSize - n));
            n = bufferSize;
        }
    }
    if (!readExactly(stream, picture.pixels().data(), static_cast<std::size_t>(n)))
        return fail(ReadError::ShortData);
    return {};
}

ReadResult ReadBmpFromFile(gfx::Dib& picture, const std::string& path) {
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok()) {
        picture.reset();
        return ReadResult{ReadError::CannotOpen};
    }
    return ReadBmpFromStream(picture, file);
}

}  // namespace formats
