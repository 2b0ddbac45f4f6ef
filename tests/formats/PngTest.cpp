/*
 * Checks the PNG decoder in two ways. The corpus tests decode real files and compare them with
 * stored reference pictures, whole and cut to a window. The other tests mostly build a PNG in
 * memory with a header and row data of their choosing, and check the error returned, the pixels
 * kept and the size reported. Both paths end in a PngPicture, whose result, picture and file size
 * are checked together. Decoding from memory goes through a MemoryStream, and decoding from disk
 * through readPngFile.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/Png.h"
#include "formats/Stream.h"
#include "tests/formats/Reference.h"

namespace formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every PNG colour type and bit depth, interlaced or not, from three writers (ImageMagick,
// Pillow and tools/make-png-data.py), each with the picture composed over white that it must
// give.
const char* const kCorpus[] = {
    "png/im_rgb_gradient_320x240.png",
    "png/im_rgb_rose_70x46.png",
    "png/im_rgba_soft_32x32.png",
    "png/im_rgba_wizard_256x256.png",
    "png/pil_1_70x46.png",
    "png/pil_I16_70x46.png",
    "png/pil_LA_32x32.png",
    "png/pil_P_48x48.png",
    "png/pil_RGB_70x46.png",
    "png/syn_grey16_adam7_70x46.png",
    "png/syn_grey1_70x46.png",
    "png/syn_grey2_70x46.png",
    "png/syn_grey4_adam7_70x46.png",
    "png/syn_grey8_trns_70x46.png",
    "png/syn_greyalpha16_adam7_48x48.png",
    "png/syn_greyalpha8_48x48.png",
    "png/syn_palette1_48x48.png",
    "png/syn_palette2_adam7_48x48.png",
    "png/syn_palette4_trns_48x48.png",
    "png/syn_palette8_trns_48x48.png",
    "png/syn_rgb16_trns_70x46.png",
    "png/syn_rgb8_adam7_1x1.png",
    "png/syn_rgb8_adam7_70x46.png",
    "png/syn_rgb8_adam7_tall_5x300.png",
    "png/syn_rgb8_wide_925x10.png",
    "png/syn_rgba16_48x48.png",
    "png/syn_rgba8_adam7_3x3.png",
    "png/syn_rgba8_adam7_48x48.png",
};

PngPicture decode(const Bytes& bytes, Window window = {}) {
    MemoryStream in(bytes);
    return decodePng(in, window);
}

// Clamps to the source, as the decoder must do with a window: 300x3 of a 70x46 picture gives 70x3.
gfx::Bitmap topLeft(const gfx::Bitmap& b, int width, int height) {
    gfx::Bitmap out(std::min(width, b.width()), std::min(height, b.height()));
    out.draw(b, 0, 0);
    return out;
}

// The reference name is added to the full file name, so "png/a.png" is compared with
// "png/a.png.ref.png". An unreadable reference gives an empty bitmap, which a caller has to check
// for.
gfx::Bitmap reference(const std::string& file) {
    test::Rgba rgba;
    if (!test::readPng(test::dataDir() / (file + ".ref.png"), rgba))
        return {};
    return test::colours(rgba);
}

TEST(PngCorpus, TheTableNamesEveryPngFile) {
    // Comparing sets catches both mistakes: a file added to the folder but not to the table, and a
    // table entry whose file is gone. References also end in ".png", so they are left out by their
    // longer suffix.
    std::set<std::string> files;
    for (const std::string& f : test::dataFiles({".png"}))
        if (f.starts_with("png/") && !f.ends_with(".ref.png"))
            files.insert(f);
    EXPECT_EQ(files, std::set<std::string>(std::begin(kCorpus), std::end(kCorpus)));
}

TEST(PngCorpus, EachFileGivesItsPictureComposedOverWhite) {
    for (const char* file : kCorpus) {
        const PngPicture got = readPngFile(test::dataFile(file));
        ASSERT_TRUE(got.result.ok()) << file;
        EXPECT_EQ(test::differenceFrom(got.picture, std::string(file) + ".ref.png"), "") << file;
        // With no window given nothing may be cut off, so the size in the header and the size of
        // the picture must agree, even for the file 925 pixels wide.
        EXPECT_EQ(got.fileWidth, got.picture.width()) << file;
        EXPECT_EQ(got.fileHeight, got.picture.height()) << file;
    }
}

// Only the top-left part is decoded; its pixels are those of the whole picture.
TEST(PngCorpus, AWindowGivesTheTopLeftOfTheWholePicture) {
    // The shapes cut on both sides, on one side or not at all, depending on the file: 256x220
    // trims the 320x240 gradient both ways and leaves a 70x46 picture whole, while 5x40 and 300x3
    // are narrow in one direction only.
    const std::pair<int, int> windows[] = {{256, 220}, {16, 16}, {5, 40}, {1, 1}, {300, 3}};
    for (const char* file : kCorpus) {
        const gfx::Bitmap whole = reference(file);
        ASSERT_FALSE(whole.empty()) << file;
        for (auto [w, h] : windows) {
            const PngPicture got = readPngFile(test::dataFile(file), {w, h});
            ASSERT_TRUE(got.result.ok()) << file;
            // The file's own width is reported even when the window is narrower.
            EXPECT_EQ(got.fileWidth, whole.width()) << file;
            const test::Difference d = test::compare(got.picture, topLeft(whole, w, h));
            EXPECT_EQ(d.pixels, 0) << file << " in " << w << "x" << h << " at " << d.where;
            EXPECT_EQ(got.picture.width(), std::min(w, whole.width())) << file;
            EXPECT_EQ(got.picture.height(), std::min(h, whole.height())) << file;
        }
    }
}

TEST(PngCorpus, AWindowStopsReadingWhereItsRowsEnd) {
    const Bytes file = test::readBytes(test::dataDir() / "png/im_rgba_wizard_256x256.png");
    // The stream is made here and not through decode(), because its position is needed after the
    // call. 16 of 256 rows are wanted, so reading on to the end of the data would fail the limit
    // of half the file.
    MemoryStream in(file);
    ASSERT_TRUE(decodePng(in, {16, 16}).result.ok());
    EXPECT_LT(in.position(), file.size() / 2);
}

// A PNG put together chunk by chunk, so that a test can give it any header.
struct PngFile {
    // The defaults describe one 8-bit RGBA pixel, not interlaced, so a matching raw is five bytes:
    // a filter byte and four channels. Nothing ties raw to these fields, which lets a test claim a
    // huge picture and supply almost no data.
    std::uint32_t width = 1, height = 1;
    std::uint8_t depth = 8, colour = 6, interlace = 0;
    Bytes raw;  // filtered rows, deflated into IDAT
    bool damageHeaderCrc = false;

    static void put32(Bytes& b, std::uint32_t v) {
        // PNG numbers are big-endian, so the highest byte goes first: 300 becomes 00 00 01 2C.
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    static void chunk(Bytes& out, const char* kind, const Bytes& data, bool damage = false) {
        put32(out, static_cast<std::uint32_t>(data.size()));
        // Exactly four letters are taken, without the terminating zero. They share a buffer with
        // the data because the CRC covers both, but not the length written before them.
        Bytes body(kind, kind + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32(out,
              static_cast<std::uint32_t>(crc32(0, body.data(), body.size())) ^ (damage ? 1 : 0));
    }
    Bytes bytes() const {
        Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes ihdr;
        put32(ihdr, width);
        put32(ihdr, height);
        // The two zeros are the compression and filter methods, the only values PNG defines. With
        // them IHDR comes to its fixed 13 bytes.
        ihdr.insert(ihdr.end(), {depth, colour, 0, 0, interlace});
        chunk(out, "IHDR", ihdr, damageHeaderCrc);
        uLongf size = compressBound(raw.size());
        Bytes idat(size);
        compress2(idat.data(), &size, raw.data(), raw.size(), 9);
        // compress2 has lowered size from the upper bound to the bytes really written. The buffer
        // must shrink before chunk() takes its length and CRC from it.
        idat.resize(size);
        chunk(out, "IDAT", idat);
        chunk(out, "IEND", {});
        return out;
    }
};

TEST(Png, RefusesWhatItCannotRead) {
    const Bytes valid = [] {
        PngFile f;
        f.raw = {0, 10, 20, 30, 255};
        return f.bytes();
    }();
    // The untouched file has to decode first, so that the failures below come from the damage and
    // not from the way PngFile builds a file.
    ASSERT_TRUE(decode(valid).result.ok());
    EXPECT_EQ(decode(valid).picture.pixel(0, 0), gfx::rgb(10, 20, 30));

    PngFile badCrc;
    badCrc.raw = {0, 10, 20, 30, 255};
    badCrc.damageHeaderCrc = true;
    PngFile badData;
    badData.raw = {0, 10, 20, 30, 255};
    Bytes garbage = badData.bytes();
    // The signature takes 8 bytes, the IHDR chunk 4 + 4 + 13 + 4 = 25, and the length and kind of
    // IDAT 8 more, so its data starts at offset 41.
    std::fill(garbage.begin() + 41, garbage.begin() + 47, 0xEE);  // inside the deflate stream
    // The cuts follow the same layout: 8 bytes end after the signature, 20 inside IHDR just after
    // the width, and 33 right after the header's CRC.
    const struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an empty file", {}},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'}},
        {"the signature alone", Bytes(valid.begin(), valid.begin() + 8)},
        {"a header cut short", Bytes(valid.begin(), valid.begin() + 20)},
        {"no picture data", Bytes(valid.begin(), valid.begin() + 33)},
        {"a damaged header", badCrc.bytes()},
        {"damaged picture data", garbage},
    };
    for (const Case& c : cases) {
        const PngPicture got = decode(c.bytes);
        EXPECT_EQ(got.result.error, ReadError::Unreadable) << c.what;
        EXPECT_TRUE(got.picture.empty()) << c.what;
    }
    // A missing file must be told apart from a bad one, and only readPngFile opens files, so this
    // case cannot go through decode().
    EXPECT_EQ(readPngFile(test::dataFile("png/no-such-file.png")).result.error,
              ReadError::CannotOpen);
}

// Headers that claim more than can be allocated or decoded in bounded time are refused before
// anything is allocated, whatever data follows.
TEST(Png, RefusesPicturesTooLargeBeforeDecoding) {
    // The first two cases pass the side limit by one while the other side is 1, so the pixel count
    // cannot be what refuses them. A 16384x16384 RGBA picture takes 2^30 bytes; the same size
    // without interlace and with a small window is accepted in the next test.
    const struct Case {
        std::uint32_t width, height;
        std::uint8_t interlace;
        int windowWidth, windowHeight;
    } cases[] = {
        {kMaxPngSide + 1, 1, 0, 256, 220},   {1, kMaxPngSide + 1, 0, 256, 220},
        {20000, 20000, 0, 256, 220},          // more pixels than a picture holds
        {16384, 16384, 1, 256, 220},          // every pass but the last must be read whole
        {16384, 16384, 0, INT_MAX, INT_MAX},  // a whole decode of a gigabyte
        {1u << 20, 256, 0, 256, 220},         // 220 rows of 4 MiB each
    };
    for (const Case& c : cases) {
        PngFile f;
        f.width = c.width;
        f.height = c.height;
        f.interlace = c.interlace;
        // One pixel's row is far too little for these sizes. Getting TooLarge and not Unreadable
        // shows that the size is judged before the data.
        f.raw = {0, 1, 2, 3, 4};
        const PngPicture got = decode(f.bytes(), {c.windowWidth, c.windowHeight});
        EXPECT_EQ(got.result.error, ReadError::TooLarge) << c.width << "x" << c.height;
        EXPECT_TRUE(got.picture.empty());
    }
}

// A picture as large as allowed costs only its window: 220 rows are decoded of 16384.
TEST(Png, AHugePictureCostsOnlyItsWindow) {
    PngFile f;
    f.width = 16384;
    f.height = 16384;
    // A row is 1 + 16384 * 4 = 65537 bytes, the first being its filter type. Zero there means no
    // filter, so the bytes set below are the channel values themselves.
    const std::size_t row = 1 + std::size_t{f.width} * 4;
    f.raw.assign(row * 220, 0);
    for (std::size_t y = 0; y < 220; ++y) {
        f.raw[y * row + 1] = static_cast<std::uint8_t>(y);  // red of the first pixel
        f.raw[y * row + 4] = 255;                           // opaque
    }
    const PngPicture got = decode(f.bytes(), {256, 220});
    ASSERT_TRUE(got.result.ok());
    EXPECT_EQ(got.fileWidth, 16384);
    ASSERT_EQ(got.picture.width(), 256);
    ASSERT_EQ(got.picture.height(), 220);
    // Each row's red equals its number, so 219 here proves that the last row of the window was
    // reached and that no row was skipped or shifted.
    EXPECT_EQ(got.picture.pixel(0, 219), gfx::rgb(219, 0, 0));
    EXPECT_EQ(got.picture.pixel(1, 219), gfx::kWhite);  // alpha 0 over white
}

// A file cut short keeps the rows it holds, as a damaged JPEG does; the rest is black.
TEST(Png, AFileCutShortKeepsItsRows) {
    const std::string file = "png/im_rgb_rose_70x46.png";
    const Bytes whole = test::readBytes(test::dataDir() / file);
    const gfx::Bitmap want = reference(file);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    const PngPicture got = decode(cut);
    ASSERT_TRUE(got.result.ok());
    ASSERT_EQ(got.picture.width(), 70);
    ASSERT_EQ(got.picture.height(), 46);
    // Counts the rows from the top that match the reference, by comparing a strip one row taller
    // each time until a pixel differs.
    int kept = 0;
    while (kept < 46 &&
           test::compare(topLeft(got.picture, 70, kept + 1), topLeft(want, 70, kept + 1)).pixels ==
               0)
        ++kept;
    EXPECT_GT(kept, 5);
    // At least one row must differ, or the cut would have removed no picture data and the test
    // would prove nothing.
    EXPECT_LT(kept, 46);
    for (int x = 0; x < 70; ++x)
        EXPECT_EQ(got.picture.pixel(x, 45), gfx::kBlack);
}

}  // namespace
}  // namespace formats
