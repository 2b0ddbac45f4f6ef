#include "formats/Bmp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "gfx/ScreenRows.h"

namespace formats {

namespace {

using gfx::Compression;

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kTableBytes = 256 * 4;
// Compressed rows can describe far more pixels than they have bytes (a blank row is two bytes),
// so their bound is a ratio to the data plus a floor for small blank pictures.
constexpr std::uint64_t kRlePixelsPerByte = 256;
constexpr std::uint64_t kRleFreePixels = 1u << 20;
// The most compressed data a walk reads: four bytes for each pixel and each row it goes through
// up to the window's last row - more than any code that moves on spends on them - and a little
// more for codes that move nothing; never more than a fixed amount. What lies beyond is left
// unread as if the file ended there, so a walk costs what the picture can show, not what the
// file holds.
constexpr std::uint64_t kRleBytesPerPixel = 4;
constexpr std::uint64_t kRleSlackBytes = 64 * 1024;
constexpr std::uint64_t kRleMaxBytes = 64ull << 20;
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

// What the optional 14-byte file header gives: the stated file size and how many bytes lie
// between the end of the file header and the pixels (0 for both without a header; an offset of
// 14 reads as "none given" too).
struct FileHeader {
    std::uint32_t fileSize = 0;
    std::int64_t bytesToPixels = 0;
};

bool readFileHeader(Stream& stream, std::uint64_t start, FileHeader& out) {
    std::array<std::uint8_t, kFileHeaderSize> bytes{};
    if (!readExactly(stream, bytes.data(), bytes.size()))
        return false;
    if (bytes[0] == 'B' && bytes[1] == 'M') {
        ByteReader r(bytes);
        r.skip(2);
        out.fileSize = r.u32();
        r.skip(4);
        out.bytesToPixels = static_cast<std::int64_t>(r.u32()) - kFileHeaderSize;
    } else {
        stream.seek(start);
    }
    return true;
}

// The 40-byte info header, or the 12-byte one of OS/2 whose colour table has 3-byte entries.
struct HeaderInfo {
    gfx::InfoHeader h;
    std::uint32_t size = 0;
    std::uint32_t tableEntrySize = 4;
};

ReadError readInfoHeader(Stream& stream, HeaderInfo& out) {
    std::array<std::uint8_t, 40> info{};
    if (!readExactly(stream, info.data(), 4))
        return ReadError::ShortHeader;
    out.size = ByteReader(std::span(info).first(4)).u32();
    gfx::InfoHeader& h = out.h;
    if (out.size == 40) {
        if (!readExactly(stream, info.data() + 4, 36))
            return ReadError::ShortHeader;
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
    } else if (out.size == 12) {
        if (!readExactly(stream, info.data() + 4, 8))
            return ReadError::ShortHeader;
        ByteReader r(info);
        r.skip(4);
        h.width = r.u16();
        h.height = r.u16();
        h.planes = r.u16();
        h.bitCount = r.u16();
        out.tableEntrySize = 3;
    } else {
        return ReadError::BadHeaderSize;
    }
    return ReadError::None;
}

// How the pixels are stored, from the info header.
struct Storage {
    bool sixteen = false;  // 16 bits per pixel counting all planes
    bool rle = false;
    bool masks = false;
    std::uint64_t stride = 0;
    std::uint64_t rows = 0;
    std::uint64_t bufferSize = 0;
};

ReadError checkStorage(const gfx::InfoHeader& h, Storage& out) {
    const std::uint32_t formatBits = static_cast<std::uint32_t>(h.bitCount) * h.planes;
    out.sixteen = formatBits == 16;
    const auto compression = static_cast<Compression>(h.compression);
    if (out.sixteen && compression != Compression::Rgb && compression != Compression::Bitfields)
        return ReadError::UnsupportedFormat;
    if (h.width <= 0)
        return ReadError::WidthNotPositive;
    if (h.height == 0)
        return ReadError::HeightNotPositive;

    out.stride = gfx::rowStride(static_cast<std::uint64_t>(h.width), h.bitCount);
    out.rows = h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height;
    if (out.stride == 0)
        return ReadError::NoMemory;

    out.rle = (compression == Compression::Rle8 && h.bitCount == 8) ||
              (compression == Compression::Rle4 && h.bitCount == 4);
    out.masks = compression == Compression::Bitfields && (h.bitCount == 16 || h.bitCount == 32);
    if (compression != Compression::Rgb && !out.rle && !out.masks)
        return ReadError::BadCompression;

    // Pixel buffers that do not fit in 32 bits are refused whatever part of them is read.
    const std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
    if (out.stride > cap / out.rows)
        return ReadError::TooLarge;
    out.bufferSize = out.stride * out.rows;
    return ReadError::None;
}

// Only the window's part of the rows is held: the first rows from the top, which are the last
// stored ones of a bottom-up picture, and the first bytes of each.
struct HeldPart {
    gfx::InfoHeader header;
    int rows = 0;
    std::uint64_t firstStoredRow = 0;
    std::uint64_t stride = 0;
};

ReadError planWindow(Stream& stream, const gfx::InfoHeader& h, const Storage& storage,
                     Window window, HeldPart& held) {
    const bool bottomUp = h.height > 0;
    held.header = h;
    held.header.width = window.clipWidth(h.width);
    held.rows = window.clipHeight(static_cast<long long>(storage.rows));
    held.header.height = bottomUp ? held.rows : -held.rows;
    held.firstStoredRow = bottomUp ? storage.rows - static_cast<std::uint64_t>(held.rows) : 0;
    held.stride = gfx::rowStride(static_cast<std::uint64_t>(held.header.width), h.bitCount);
    const std::uint64_t heldPixels = static_cast<std::uint64_t>(held.header.width) * held.rows;
    const std::uint64_t heldBytes = held.stride * held.rows;
    // Nothing is reserved before the header is checked against what the stream holds: a
    // compressed picture expands at most so far, and an uncompressed one that the file does
    // not hold is zeros past the file's end, which no reader should hold much of.
    if (heldPixels > gfx::Dib::kMaxPixels)
        return ReadError::TooLarge;
    if (storage.rle) {
        if (heldPixels > kRlePixelsPerByte * stream.remaining() + kRleFreePixels)
            return ReadError::TooLarge;
    } else if (heldBytes > stream.size() + kUnbackedBytes) {
        return ReadError::TooLarge;
    }
    return ReadError::None;
}

// A window of a picture the screen can show holds well under kWindowBytes; only bit counts no
// picture has could ask for more, from a file large enough to back it. Asked once the file is
// found sound up to its pixels, so that a damaged one is refused for its damage, as it is
// when read whole.
bool windowTooLarge(const Storage& storage, Window window, const HeldPart& held) {
    return !storage.rle && !window.whole() && held.stride * held.rows > kWindowBytes;
}

// The colour table's length in bytes (or the 12 bytes of masks), from the header and, when the
// file header gives one, the distance to the pixels. `bytesToPixels` is then counted from the
// end of the info header.
ReadError colourTableLength(const HeaderInfo& info, const Storage& storage,
                            std::int64_t& bytesToPixels, std::int64_t& tableLength) {
    const gfx::InfoHeader& h = info.h;
    tableLength = 0;
    if (h.bitCount <= 8)
        tableLength = (std::int64_t{1} << h.bitCount) * info.tableEntrySize;
    else if (storage.sixteen)
        tableLength = 12;
    // Without a pixel offset to go by, masks are present only for BI_BITFIELDS.
    if (bytesToPixels == 0 && (h.bitCount == 16 || h.bitCount == 32))
        tableLength = storage.masks ? 12 : 0;
    if (bytesToPixels != 0) {
        bytesToPixels -= info.size;
        if (bytesToPixels < 0)
            return ReadError::BadOffset;
        if (tableLength != bytesToPixels) {
            if (!storage.sixteen)
                tableLength = bytesToPixels;
            else if (bytesToPixels == 0)
                tableLength = 0;
        }
    }
    return ReadError::None;
}

// Reads the table into `table`'s 4-byte entries (at most 256 kept) and skips to the pixels.
ReadError readColourTable(std::uint8_t* table, Stream& stream, std::uint32_t entrySize,
                          std::int64_t tableLength, std::int64_t bytesToPixels) {
    if (tableLength <= 0)
        return ReadError::None;
    if (tableLength <= bytesToPixels)
        bytesToPixels -= tableLength;
    if (entrySize == 4) {
        const std::size_t stored =
            static_cast<std::size_t>(std::min<std::int64_t>(tableLength, kTableBytes));
        if (!readExactly(stream, table, stored) || !skipExactly(stream, tableLength - stored))
            return ReadError::ShortTable;
    } else {
        for (std::int64_t used = 0, slot = 0; used < tableLength; ++slot) {
            const std::size_t k =
                static_cast<std::size_t>(std::min<std::int64_t>(3, tableLength - used));
            std::array<std::uint8_t, 3> entry{};
            if (!readExactly(stream, entry.data(), k))
                return ReadError::ShortTable;
            if (slot < 256)
                std::copy_n(entry.begin(), k, table + slot * 4);
            used += static_cast<std::int64_t>(k);
        }
    }
    if (bytesToPixels > 0 && !skipExactly(stream, static_cast<std::uint64_t>(bytesToPixels)))
        return ReadError::ShortData;
    return ReadError::None;
}

std::uint64_t runLengthBudget(std::uint64_t width, std::uint64_t rows) {
    const std::uint64_t perRow = kRleBytesPerPixel * (width + 1);
    if (rows > kRleMaxBytes / perRow)
        return kRleMaxBytes;
    return std::min(kRleMaxBytes, perRow * rows + kRleSlackBytes);
}

void readRunLength(gfx::Dib& picture, Stream& stream, const gfx::InfoHeader& h,
                   const Storage& storage, const HeldPart& held) {
    std::uint64_t length = stream.remaining();
    if (h.sizeImage != 0 && h.sizeImage < length)
        length = h.sizeImage;
    // Rows are stored from the first; the walk ends at the window's last.
    const std::uint64_t rows = held.firstStoredRow + static_cast<std::uint64_t>(held.rows);
    length = std::min(length, runLengthBudget(static_cast<std::uint64_t>(h.width), rows));
    ChunkedBytes data(stream, length);
    RleWriter out(picture, h.bitCount, held.firstStoredRow, storage.rows);
    decodeRle(out, data, h.bitCount);
    picture.header().compression = static_cast<std::uint32_t>(Compression::Rgb);
}

// Where the pixel data starts in the stream and how many of its bytes the file holds.
struct PixelSpan {
    std::uint64_t base = 0;
    std::uint64_t available = 0;
};

ReadError pixelSpanOf(Stream& stream, std::uint32_t fileSize, const Storage& storage,
                      PixelSpan& span) {
    const std::uint64_t bufferSize = storage.bufferSize;
    // The pixel bytes the file holds; with a file size stated, what is left of the stream.
    std::uint64_t available = bufferSize;
    if (fileSize != 0)
        available = std::min(bufferSize, stream.remaining());
    std::uint64_t base = std::min(stream.position(), stream.size());
    if (available < bufferSize && bufferSize - available <= base) {
        // A file that ends early is read as if its last buffer-size bytes were the pixels.
        base -= bufferSize - available;
        available = bufferSize;
    }
    // Without a length given, pixel data cut short is refused.
    if (stream.size() - base < available)
        return ReadError::ShortData;
    span = {base, available};
    return ReadError::None;
}

ReadError readPixels(gfx::Dib& picture, Stream& stream, const PixelSpan& span,
                     const Storage& storage, const HeldPart& held) {
    const std::uint64_t stride = storage.stride;
    const std::uint64_t base = span.base, available = span.available;
    // The held rows are consecutive stored rows: one read when they are whole.
    std::uint8_t* pixels = picture.pixels().data();
    const std::uint64_t from = held.firstStoredRow * stride;
    const int heldRows = held.rows;
    const std::uint64_t heldStride = held.stride;
    if (heldStride == stride) {
        if (!readRange(stream, base, from, stride * heldRows, available, pixels, true))
            return ReadError::ShortData;
    } else if (stride - heldStride <= kRowGap) {
        // Rows close together: whole rows a chunk at a time, fewer reads for a little more data.
        const std::uint64_t perChunk = std::max<std::uint64_t>(1, kRowChunk / stride);
        std::vector<std::uint8_t> chunk(
            static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, heldRows) * stride));
        for (int y = 0; y < heldRows; y += static_cast<int>(perChunk)) {
            const auto k = static_cast<int>(std::min<std::uint64_t>(perChunk, heldRows - y));
            if (!readRange(stream, base, from + y * stride, k * stride, available, chunk.data(),
                           true))
                return ReadError::ShortData;
            for (int i = 0; i < k; ++i)
                std::memcpy(pixels + (y + i) * heldStride, chunk.data() + i * stride, heldStride);
        }
    } else {
        for (int y = 0; y < heldRows; ++y) {
            if (!readRange(stream, base, from + y * stride, heldStride, available,
                           pixels + y * heldStride, true))
                return ReadError::ShortData;
        }
    }
    return ReadError::None;
}

// The headers, as far as they say how the pixels are stored.
struct Headers {
    FileHeader file;
    HeaderInfo info;
    Storage storage;
};

ReadError readHeaders(Stream& stream, std::uint64_t start, Headers& out) {
    if (!readFileHeader(stream, start, out.file))
        return ReadError::ShortHeader;
    if (const ReadError e = readInfoHeader(stream, out.info); e != ReadError::None)
        return e;
    return checkStorage(out.info.h, out.storage);
}

// The colour table (or masks) after the headers, into `table`, and on to the pixels.
ReadError readTable(const Headers& headers, Stream& stream, std::uint8_t* table) {
    std::int64_t bytesToPixels = headers.file.bytesToPixels;
    std::int64_t tableLength = 0;
    if (const ReadError e =
            colourTableLength(headers.info, headers.storage, bytesToPixels, tableLength);
        e != ReadError::None)
        return e;
    return readColourTable(table, stream, headers.info.tableEntrySize, tableLength, bytesToPixels);
}

// The held rows of an uncompressed 8-bit or 24-bit picture straight into `screen`'s words: a
// chunk of rows at a time into a buffer the cache holds, converted from there, so the picture
// is written once and nothing else is. `words` are the colour table's screen words.
ReadError readPixelsToScreen(gfx::Bitmap& screen, Stream& stream, const PixelSpan& span,
                             const Headers& headers, const HeldPart& held,
                             const std::array<std::uint32_t, 256>& words) {
    const std::uint64_t stride = headers.storage.stride;
    const std::uint64_t from = held.firstStoredRow * stride;
    const bool together = stride - held.stride <= kRowGap;
    const std::uint64_t perChunk = together ? std::max<std::uint64_t>(1, kRowChunk / stride) : 1;
    const std::uint64_t step = together ? stride : held.stride;
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, held.rows) * step));
    const bool bottomUp = headers.info.h.height > 0;
    const bool indexed = headers.info.h.bitCount == 8;
    const auto width = static_cast<std::size_t>(screen.width());
    for (int y = 0; y < held.rows; y += static_cast<int>(perChunk)) {
        const auto k = static_cast<int>(std::min<std::uint64_t>(perChunk, held.rows - y));
        if (!readRange(stream, span.base, from + y * stride, (k - 1) * step + held.stride,
                       span.available, chunk.data(), true))
            return ReadError::ShortData;
        for (int i = 0; i < k; ++i) {
            const std::uint8_t* stored = chunk.data() + i * step;
            std::uint32_t* row = screen.row(bottomUp ? held.rows - 1 - (y + i) : y + i);
            if (indexed)
                gfx::screenRowFromIndices(stored, row, width, words);
            else
                gfx::screenRowFromBgr(stored, row, width);
        }
    }
    return ReadError::None;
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

    Headers headers;
    if (const ReadError e = readHeaders(stream, start, headers); e != ReadError::None)
        return fail(e);
    const HeaderInfo& info = headers.info;
    const Storage& storage = headers.storage;
    HeldPart held;
    if (const ReadError e = planWindow(stream, info.h, storage, window, held); e != ReadError::None)
        return fail(e);
    std::array<std::uint8_t, kTableBytes> table{};
    if (const ReadError e = readTable(headers, stream, table.data()); e != ReadError::None)
        return fail(e);
    PixelSpan span;
    if (!storage.rle) {
        if (const ReadError e = pixelSpanOf(stream, headers.file.fileSize, storage, span);
            e != ReadError::None)
            return fail(e);
    }
    if (windowTooLarge(storage, window, held))
        return fail(ReadError::TooLarge);
    // Uncompressed rows are written whole below, the bytes the file does not hold as zeros, so
    // only run-length pictures, which leave what their codes skip, are cleared first.
    if (!picture.create(held.header, gfx::Dib::kMaxPixelBytes,
                        storage.rle ? gfx::Dib::Contents::Zeroed : gfx::Dib::Contents::Undefined))
        return fail(ReadError::NoMemory);
    std::memcpy(picture.tableBytes(), table.data(), table.size());

    if (storage.rle) {
        readRunLength(picture, stream, info.h, storage, held);
        return {};
    }
    if (const ReadError e = readPixels(picture, stream, span, storage, held); e != ReadError::None)
        return fail(e);
    return {};
}

Decoded<gfx::Bitmap> ReadBmpToScreen(Stream& stream, Window window) {
    const std::uint64_t start = stream.position();
    auto fail = [&](ReadError error) {
        stream.seek(start);
        return Decoded<gfx::Bitmap>(error);
    };
    Headers headers;
    const ReadError header = readHeaders(stream, start, headers);
    const gfx::InfoHeader& h = headers.info.h;
    const Storage& storage = headers.storage;
    const bool direct = header == ReadError::None && window.width > 0 && window.height > 0 &&
                        !storage.rle && !storage.masks && h.planes == 1 &&
                        (h.bitCount == 8 || h.bitCount == 24);
    if (!direct) {
        stream.seek(start);
        gfx::Dib dib;
        if (const ReadResult r = ReadBmpFromStream(dib, stream, window); !r)
            return r.error;
        return dib.toBitmap(window.width, window.height);
    }

    HeldPart held;
    if (const ReadError e = planWindow(stream, h, storage, window, held); e != ReadError::None)
        return fail(e);
    std::array<std::uint32_t, 256> table{};
    if (const ReadError e =
            readTable(headers, stream, reinterpret_cast<std::uint8_t*>(table.data()));
        e != ReadError::None)
        return fail(e);
    for (std::uint32_t& entry : table)
        entry &= 0xFFFFFFu;
    PixelSpan span;
    if (const ReadError e = pixelSpanOf(stream, headers.file.fileSize, storage, span);
        e != ReadError::None)
        return fail(e);
    if (windowTooLarge(storage, window, held))
        return fail(ReadError::TooLarge);
    // Refused where the picture could not be made either, as its reader would at this point.
    gfx::Bitmap screen = gfx::Bitmap::unfilled(held.header.width, held.rows);
    if (screen.empty())
        return fail(ReadError::NoMemory);
    if (const ReadError e = readPixelsToScreen(screen, stream, span, headers, held, table);
        e != ReadError::None)
        return fail(e);
    return screen;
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
