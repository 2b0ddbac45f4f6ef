/*
 * Checks the device-independent bitmap class: which headers create accepts, how the stored bytes
 * of each bit depth become colours, and which stored row is the top one. Each test builds a header
 * with headerOf, calls create, then writes the table and the pixel bytes by hand, in that order,
 * because create sizes and clears the storage. Two decoding paths are held against each other:
 * pixel(), which looks up one pixel, and toBitmap(), which converts the whole picture.
 */
#include "gfx/Dib.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

// A negative height asks for rows stored from the top down. The bit count is narrowed to 16 bits
// without a check, so pass small values.
InfoHeader headerOf(int width, int height, int bits, Compression c = Compression::Rgb) {
    InfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<std::uint16_t>(bits);
    h.compression = static_cast<std::uint32_t>(c);
    return h;
}

TEST(Dib, CreateChecksSizesAndZeroFills) {
    Dib d;
    // A row of 3 pixels at 24 bits is 9 bytes, padded to a multiple of 4 gives the stride of 12,
    // and two rows make 24 bytes. height() drops the sign, which topDown() reports instead.
    ASSERT_TRUE(d.create(headerOf(3, -2, 24)));
    EXPECT_EQ(d.stride(), 12u);
    EXPECT_EQ(d.pixels().size(), 24u);
    EXPECT_EQ(d.height(), 2);
    EXPECT_TRUE(d.topDown());
    for (auto b : d.pixels())
        EXPECT_EQ(b, 0);

    struct Case {
        int w, h, bits;
        std::uint64_t max;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so its height cannot simply be negated.
    // The 100 x 100 row needs 10000 bytes against a limit of 9999. In the last row 32768 x 8193
    // pixels at 1 bit take just 33,558,528 bytes, yet they are 268,468,224 pixels, so a limit on
    // pixels is needed beside the one on bytes.
    const Case refused[] = {
        {0, 1, 8, Dib::kMaxPixelBytes},
        {-1, 1, 8, Dib::kMaxPixelBytes},
        {1, 0, 8, Dib::kMaxPixelBytes},
        {1, INT32_MIN, 8, Dib::kMaxPixelBytes},
        {5, 5, 0, Dib::kMaxPixelBytes},  // a row of 0 bytes
        {INT32_MAX, INT32_MAX, 32, Dib::kMaxPixelBytes},
        {100, 100, 8, 100 * 100 - 1},
        {1 << 15, (1 << 13) + 1, 1, Dib::kMaxPixelBytes},  // more than kMaxPixels
    };
    for (const Case& c : refused) {
        Dib e;
        EXPECT_FALSE(e.create(headerOf(c.w, c.h, c.bits), c.max)) << c.w << "x" << c.h;
        EXPECT_TRUE(e.empty());
        EXPECT_TRUE(e.toBitmap().empty());
    }
    // The limit is inclusive: 10000 bytes fit a maximum of exactly 10000.
    Dib exact;
    EXPECT_TRUE(exact.create(headerOf(100, 100, 8), 100 * 100));
}

TEST(Dib, PixelDecodesEveryDepth) {
    struct Case {
        int bits;
        Compression compression;
        // Palette entries as 0xRRGGBB or, with Bitfields, the red, green and blue masks in that
        // order.
        std::vector<std::uint32_t> table;
        std::vector<std::uint8_t> row;  // the bottom row of a 2 x 1 picture
        Color first, second;
    };
    // Below 8 bits the leftmost pixel sits in the highest bits: 0xE0 at 2 bits is 11 10, so
    // indices 3 and 2, and 0x21 at 4 bits is index 2, then 1. Wider pixels are little-endian, so
    // 0x5A, 0xF3 is 0xF35A. Narrow fields are scaled to 0..255 with rounding: 16 * 255 / 31 =
    // 131.6 gives 132.
    const Case cases[] = {
        {1, Compression::Rgb, {0x000000, 0xFFFFFF}, {0x40, 0, 0, 0}, kBlack, kWhite},
        {2,
         Compression::Rgb,
         {0, 0x112233, 0x445566, 0x778899},
         {0xE0, 0, 0, 0},
         rgb(0x77, 0x88, 0x99),
         rgb(0x44, 0x55, 0x66)},
        {4,
         Compression::Rgb,
         {0, 0x0000FF, 0x00FF00},
         {0x21, 0, 0, 0},
         rgb(0, 255, 0),
         rgb(0, 0, 255)},
        {8, Compression::Rgb, {0, 0, 0, 0x123456}, {3, 0, 0, 0}, rgb(0x12, 0x34, 0x56), kBlack},
        // 5-5-5: 0x7C00 is full red, 0x0010 is blue 16 of 31.
        {16, Compression::Rgb, {}, {0x00, 0x7C, 0x10, 0x00}, rgb(255, 0, 0), rgb(0, 0, 132)},
        // 5-6-5 by masks: 0x07E0 is full green; 0x0020 is green 1 of 63.
        {16,
         Compression::Bitfields,
         {0xF800, 0x07E0, 0x001F},
         {0xE0, 0x07, 0x20, 0x00},
         rgb(0, 255, 0),
         rgb(0, 4, 0)},
        // 4-4-4 in the low bits; the top nibble is not colour.
        {16,
         Compression::Bitfields,
         {0x0F00, 0x00F0, 0x000F},
         {0x5A, 0xF3, 0x00, 0xF0},
         rgb(0x33, 0x55, 0xAA),
         kBlack},
        {24, Compression::Rgb, {}, {1, 2, 3, 4, 5, 6, 0, 0}, rgb(3, 2, 1), rgb(6, 5, 4)},
        {32, Compression::Rgb, {}, {1, 2, 3, 0xFF, 4, 5, 6, 0x80}, rgb(3, 2, 1), rgb(6, 5, 4)},
        // x-b-g-r order and 10-10-10 fields.
        {32,
         Compression::Bitfields,
         {0x000000FF, 0x0000FF00, 0x00FF0000},
         {1, 2, 3, 0, 4, 5, 6, 0},
         rgb(1, 2, 3),
         rgb(4, 5, 6)},
        {32,
         Compression::Bitfields,
         {0x3FF00000, 0x000FFC00, 0x000003FF},
         {0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F},
         rgb(0, 0, 255),
         rgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits, compression " << static_cast<int>(c.compression));
        Dib d;
        ASSERT_TRUE(d.create(headerOf(2, 1, c.bits, c.compression)));
        // The masks are stored after create has returned, so decoding must take them from the
        // table when a pixel is read.
        for (std::size_t i = 0; i < c.table.size(); ++i)
            d.table()[i] = c.table[i];
        std::copy(c.row.begin(), c.row.end(), d.pixels().begin());
        EXPECT_EQ(d.pixel(0, 0), c.first);
        EXPECT_EQ(d.pixel(1, 0), c.second);
        // Column 2 lies outside a picture 2 wide; pixel() answers -1, which is no colour.
        EXPECT_EQ(d.pixel(2, 0), -1);
        const Bitmap b = d.toBitmap();
        ASSERT_EQ(b.width(), 2);
        EXPECT_EQ(b.pixel(0, 0), c.first);
        EXPECT_EQ(b.pixel(1, 0), c.second);
    }
}

// toBitmap has its own loop per depth; it must agree with pixel() everywhere, in both row
// orders and with odd widths that leave partial bytes.
TEST(Dib, ToBitmapAgreesWithPixel) {
    const struct {
        int bits;
        Compression compression;
    } depths[] = {{1, Compression::Rgb},  {2, Compression::Rgb},  {4, Compression::Rgb},
                  {8, Compression::Rgb},  {16, Compression::Rgb}, {16, Compression::Bitfields},
                  {24, Compression::Rgb}, {32, Compression::Rgb}, {32, Compression::Bitfields}};
    for (const auto& depth : depths) {
        for (int height : {5, -5}) {
            Dib d;
            ASSERT_TRUE(d.create(headerOf(13, height, depth.bits, depth.compression)));
            // A fixed seed makes the bytes the same on each run, so a failure can be repeated. The
            // unsigned arithmetic wraps at 32 bits by design.
            std::uint32_t seed = 12345;
            for (auto& b : d.pixels()) {
                seed = seed * 1103515245u + 12345u;
                b = static_cast<std::uint8_t>(seed >> 16);
            }
            // Entries 254 and 255 exceed 0xFFFFFF (255 * 0x010307 is 0x010203F9), so both paths
            // must also agree on a non-zero top byte.
            for (std::size_t i = 0; i < 256; ++i)
                d.table()[i] = static_cast<std::uint32_t>(i * 0x010307);
            if (depth.compression == Compression::Bitfields) {
                // The masks replace the first three entries of the ramp. At 32 bits red then moves
                // up to bits 24 to 31, which leaves a gap at bits 16 to 23 and puts a mask on the
                // highest bit.
                d.table()[0] = depth.bits == 16 ? 0xF800 : 0x00FF0000;
                d.table()[1] = depth.bits == 16 ? 0x07E0 : 0x0000FF00;
                d.table()[2] = depth.bits == 16 ? 0x001F : 0x000000FF;
                if (depth.bits == 32)
                    d.table()[0] = 0xFF000000;  // red in the top byte
            }
            const Bitmap b = d.toBitmap();
            ASSERT_EQ(b.width(), 13);
            ASSERT_EQ(b.height(), 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 13; ++x)
                    ASSERT_EQ(b.pixel(x, y), d.pixel(x, y))
                        << depth.bits << " bits, height " << height << " at " << x << "," << y;
        }
    }
}

TEST(Dib, RowsFollowTheSignOfTheHeight) {
    for (int height : {2, -2}) {
        Dib d;
        ASSERT_TRUE(d.create(headerOf(1, height, 8)));
        d.table()[1] = 0xFF0000;
        // One 8-bit pixel per row, so byte 0 belongs to the first stored row: picture row 1 for
        // height 2, row 0 for height -2. The other row keeps index 0, which is black.
        d.pixels()[0] = 1;  // first stored row
        const int row = height < 0 ? 0 : 1;
        EXPECT_EQ(d.pixel(0, row), rgb(255, 0, 0));
        EXPECT_EQ(d.pixel(0, 1 - row), kBlack);
        EXPECT_EQ(d.rowFromTop(row), d.pixels().data());
    }
}

}  // namespace
}  // namespace gfx
