#pragma once

#include <array>
#include <climits>
#include <cstdint>

#include "gfx/Bitmap.h"
#include "gfx/Bytes.h"
#include "gfx/PixelStorage.h"

namespace gfx {

enum class Compression : std::uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    Bitfields = 3,
};

// BITMAPINFOHEADER as stored (40 bytes, little-endian); a negative height means top-down rows.
struct InfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// Bytes of one stored row: ((width x bits + 31) / 32) x 4, in 64 bits so that no header can
// overflow it. Used by every reader and writer of device-independent rows.
constexpr std::uint64_t rowStride(std::uint64_t width, std::uint64_t bits) {
    return ((width * bits + 31) / 32) * 4;
}

// A device-independent picture: the info header, a colour table area of up to 256 entries
// (blue, green, red, 0 bytes; also the three masks of a BI_BITFIELDS picture) and the pixel
// rows as stored. 1, 4, 8, 16, 24 and 32 bits per pixel; top-down or bottom-up.
class Dib {
public:
    Dib() = default;

    bool empty() const { return pixels_.empty(); }

    enum class Contents {
        Zeroed,
        // Left undefined: only for a reader that writes every byte of every row, padding
        // included, on every path.
        Undefined,
    };
    // Sized to |height| x rowStride, colour table black. Refuses (false, empty) sizes of 0 or
    // less, more than kMaxPixels pixels and pixel buffers above `maxBytes`.
    bool create(const InfoHeader& header, std::uint64_t maxBytes = kMaxPixelBytes,
                Contents contents = Contents::Zeroed);
    void reset();

    const InfoHeader& header() const { return header_; }
    InfoHeader& header() { return header_; }
    int width() const { return header_.width; }
    int height() const { return header_.height < 0 ? -header_.height : header_.height; }
    int bitCount() const { return header_.bitCount; }
    bool topDown() const { return header_.height < 0; }
    std::size_t stride() const { return stride_; }

    // The colour table area: 256 entries of 0x00RRGGBB (bytes blue, green, red, 0 in memory).
    std::array<std::uint32_t, 256>& table() { return table_; }
    const std::array<std::uint32_t, 256>& table() const { return table_; }
    // Bytes of the table area, for readers that fill it as stored.
    std::uint8_t* tableBytes() { return reinterpret_cast<std::uint8_t*>(table_.data()); }

    using Bytes = PixelVector<std::uint8_t>;
    Bytes& pixels() { return pixels_; }
    const Bytes& pixels() const { return pixels_; }
    // Row y counted from the top of the picture, whatever the stored order.
    std::uint8_t* rowFromTop(int y);
    const std::uint8_t* rowFromTop(int y) const;

    // The colour of pixel (x, y), y from the top, as 0x00BBGGRR; -1 outside the picture.
    Color pixel(int x, int y) const;
    // A screen-format copy; an empty Bitmap for an empty Dib or a depth it cannot show. With
    // limits, only the top-left maxWidth x maxHeight part is copied: a caller that will use
    // no more than that does not pay for, or allocate, the rest.
    Bitmap toBitmap(int maxWidth = INT_MAX, int maxHeight = INT_MAX) const;
    // A bottom-up 32-bit BI_RGB copy of a screen picture (fourth bytes 0); empty for an empty one.
    static Dib fromBitmap(const Bitmap& bitmap);

    static constexpr std::uint64_t kMaxPixelBytes = 1ull << 30;
    // So that the screen copy stays within 1 GiB too.
    static constexpr std::uint64_t kMaxPixels = kMaxPicturePixels;

private:
    InfoHeader header_;
    std::array<std::uint32_t, 256> table_{};
    Bytes pixels_;
    std::size_t stride_ = 0;
};

}  // namespace gfx
