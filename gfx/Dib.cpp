/*
 * Stores picture rows in their file layout and converts between them and screen words. create()
 * checks a header, allocates the buffer and clears the colour table, so a reader calls it first
 * and then fills table and rows. pixel() and toBitmap() read the data by bit count: indices
 * through the table, 24-bit bytes directly, 16- and 32-bit words through masksOf() and Channel.
 * Both reach rows through rowFromTop(), which hides the stored order. fromBitmap() goes the other
 * way.
 */
#include "gfx/Dib.h"

#include "gfx/Bytes.h"
#include "gfx/ScreenRows.h"

#include <algorithm>

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace gfx {

namespace {

// One colour field of a 16- or 32-bit pixel, scaled to 8 bits through a table by bit
// replication (5 bits: v << 3 | v >> 2). Fields wider than 8 bits keep their top 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int drop = 0;
    std::array<std::uint8_t, 256> scale{};

    // Mask 0x07E0 gives shift 5, 6 bits and drop 0; 0x3FF00000 gives shift 20, 10 bits and drop 2.
    // At most 8 bits are kept, so table indices stay below 256 for any mask. A zero mask leaves
    // the table zeroed, so the channel reads 0.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        const std::uint32_t field = m >> shift;
        const int bits = 32 - std::countl_zero(field);
        drop = bits > 8 ? bits - 8 : 0;
        const int kept = bits - drop;
        for (std::uint32_t v = 0; v <= (field >> drop); ++v) {
            // Repeating the field's bits below itself maps its largest value to 255.
            std::uint32_t out = 0;
            // For 5 bits and v = 16, at takes 3 and -2: 128 | 4 = 132. A 1-bit field is copied
            // into all eight places.
            for (int at = 8 - kept; at > -kept; at -= kept)
                out |= at >= 0 ? v << at : v >> -at;
            scale[v] = static_cast<std::uint8_t>(out);
        }
    }
    std::uint32_t operator()(std::uint32_t word) const {
        return scale[((word & mask) >> shift) >> drop];
    }
};

struct Masks {
    std::uint32_t red, green, blue;
};

// For 16- and 32-bit pictures. BI_BITFIELDS keeps its masks in the first three table entries;
// otherwise 16 bits means 5-5-5 and 32 bits 8-8-8.
Masks masksOf(const Dib& dib) {
    if (dib.header().compression == static_cast<std::uint32_t>(Compression::Bitfields))
        return {dib.table()[0], dib.table()[1], dib.table()[2]};
    if (dib.bitCount() == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

bool isIndexed(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

}  // namespace

bool Dib::create(const InfoHeader& header, std::uint64_t maxBytes, Contents contents) {
    reset();
    if (header.width <= 0 || header.height == 0 ||
        header.height == std::numeric_limits<std::int32_t>::min())
        return false;
    const std::uint64_t stride =
        rowStride(static_cast<std::uint64_t>(header.width), header.bitCount);
    const std::uint64_t rows =
        header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    // Dividing the limits avoids a product that might overflow; rows is at least 1 here. A 100 x
    // 50 picture at 24 bits has a stride of (2400 + 31) / 32 * 4 = 300 and takes 15000 bytes. The
    // pixel limit is separate because a 1-bit picture grows about 32 times as a screen copy.
    if (stride == 0 || stride > maxBytes / rows ||
        static_cast<std::uint64_t>(header.width) > kMaxPixels / rows)
        return false;
    const auto bytes = static_cast<std::size_t>(stride * rows);
    try {
        if (contents == Contents::Zeroed)
            pixels_.assign(bytes, 0);
        else
            pixels_.resize(bytes);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return false;
    }
#ifndef NDEBUG
    // Debug builds fill it with a pattern rather than zeros, so that tests comparing pictures
    // see any byte a reader failed to write.
    if (contents == Contents::Undefined)
        std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0xA5});
#endif
    // Set last, so a refusal leaves the reset state. The buffer is sized for these values: later
    // edits through header() must not enlarge width, height or bitCount.
    header_ = header;
    stride_ = static_cast<std::size_t>(stride);
    return true;
}

void Dib::reset() {
    header_ = InfoHeader{};
    table_.fill(0);
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    Bytes().swap(pixels_);
    stride_ = 0;
}

std::uint8_t* Dib::rowFromTop(int y) {
    // y is not checked and must lie in 0..height() - 1. In a bottom-up picture of 5 rows, y = 0 is
    // stored row 4.
    const int stored = topDown() ? y : height() - 1 - y;
    return pixels_.data() + static_cast<std::size_t>(stored) * stride_;
}

const std::uint8_t* Dib::rowFromTop(int y) const {
    const int stored = topDown() ? y : height() - 1 - y;
    return pixels_.data() + static_cast<std::size_t>(stored) * stride_;
}

Color Dib::pixel(int x, int y) const {
    if (empty() || x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    const std::uint8_t* row = rowFromTop(y);
    const int bits = bitCount();
    if (isIndexed(bits)) {
        return fromPixel(table_[packedIndex(row, x, bits)]);
    }
    if (bits == 24) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        return rgb(p[2], p[1], p[0]);
    }
    // create() does not check for a known bit count, so other depths are turned away here.
    if (bits != 16 && bits != 32)
        return -1;
    const std::uint32_t word = bits == 16 ? loadLe16(row + static_cast<std::size_t>(x) * 2)
                                          : loadLe32(row + static_cast<std::size_t>(x) * 4);
    const Masks m = masksOf(*this);
    return rgb(Channel(m.red)(word), Channel(m.green)(word), Channel(m.blue)(word));
}

Bitmap Dib::toBitmap(int maxWidth, int maxHeight) const {
    const int bits = bitCount();
    if (empty() || !(isIndexed(bits) || bits == 16 || bits == 24 || bits == 32))
        return Bitmap();
    const int w = std::min(width(), maxWidth), h = std::min(height(), maxHeight);
    if (w <= 0 || h <= 0)
        return Bitmap();
    // Every loop below writes every pixel of the w x h area.
    Bitmap out(w, h, kBlack, Bitmap::Unfilled{});
    if (out.empty())
        return Bitmap();

    if (isIndexed(bits)) {
        std::array<std::uint32_t, 256> words;
        // Clears any fourth byte a reader stored, as screen words have 0 there.
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = table_[i] & 0xFFFFFFu;
        if (bits == 8) {
            for (int y = 0; y < h; ++y)
                screenRowFromIndices(rowFromTop(y), out.row(y), static_cast<std::size_t>(w), words);
            return out;
        }
        const unsigned mask = (1u << bits) - 1;
        const int perByte = 8 / bits;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = rowFromTop(y);
            std::uint32_t* dst = out.row(y);
            int x = 0;
            // The top bits come first: with 4 bits, byte 0x3A gives indices 3 and 10. The x < w
            // test stops inside the last byte when w is not a multiple of perByte.
            for (int i = 0; x < w; ++i) {
                const unsigned byte = src[i];
                for (int k = 1; k <= perByte && x < w; ++k, ++x)
                    dst[x] = words[(byte >> (8 - k * bits)) & mask];
            }
        }
        return out;
    }

    if (bits == 24) {
        for (int y = 0; y < h; ++y)
            screenRowFromBgr(rowFromTop(y), out.row(y), static_cast<std::size_t>(w));
        return out;
    }

    const Masks m = masksOf(*this);
    // These masks already match the screen word, so dropping the top byte gives what the Channel
    // tables would.
    if (bits == 32 && m.red == 0xFF0000 && m.green == 0x00FF00 && m.blue == 0x0000FF) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = rowFromTop(y);
            std::uint32_t* dst = out.row(y);
            for (int x = 0; x < w; ++x, src += 4)
                dst[x] = loadLe32(src) & 0xFFFFFFu;
        }
        return out;
    }

    const Channel red(m.red), green(m.green), blue(m.blue);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rowFromTop(y);
        std::uint32_t* dst = out.row(y);
        if (bits == 16) {
            for (int x = 0; x < w; ++x, src += 2) {
                const std::uint32_t word = loadLe16(src);
                dst[x] = blue(word) | (green(word) << 8) | (red(word) << 16);
            }
        } else {
            for (int x = 0; x < w; ++x, src += 4) {
                const std::uint32_t word = loadLe32(src);
                dst[x] = blue(word) | (green(word) << 8) | (red(word) << 16);
            }
        }
    }
    return out;
}

Dib Dib::fromBitmap(const Bitmap& bitmap) {
    Dib out;
    InfoHeader h;
    h.width = bitmap.width();
    h.height = bitmap.height();
    h.bitCount = 32;
    // The zeroed buffer matters: the loop writes three bytes of each pixel and the fourth stays 0.
    if (bitmap.empty() || !out.create(h))
        return Dib();
    for (int y = 0; y < h.height; ++y) {
        const std::uint32_t* src = bitmap.row(y);
        // The positive height makes the rows bottom-up, so source row 0 goes to the last stored
        // row.
        std::uint8_t* dst = out.rowFromTop(y);
        for (int x = 0; x < h.width; ++x, dst += 4) {
            const std::uint32_t p = src[x];
            dst[0] = static_cast<std::uint8_t>(p);
            dst[1] = static_cast<std::uint8_t>(p >> 8);
            dst[2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return out;
}

}  // namespace gfx
