/*
 * Checks that the embedded resources equal their source files byte for byte, and that the pictures
 * have the expected format. resources::find gives the bytes held under a name, and readSource
 * loads the file to compare with. BMP fields are read little-endian and PNG fields big-endian, at
 * fixed offsets, so the format tests assert the size first. The icon test reads the files
 * themselves, which lets it cover the 256-pixel icon that has no embedded name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "resources/Resources.h"

namespace {

struct Named {
    const char* name;
    const char* file;
};

constexpr std::array<Named, 6> kAll = {{
    {"BITMAP1", "bitmap1.bmp"},
    {"BITMAP2", "bitmap2.bmp"},
    {"BITMAP3", "bitmap3.bmp"},
    {"LUMO16", "lumo-16.png"},
    {"LUMO32", "lumo-32.png"},
    {"LUMO48", "lumo-48.png"},
}};

// A file that cannot be opened gives an empty vector, not an error, so callers must check the
// size. Binary mode keeps line-end bytes unchanged on Windows.
std::vector<std::uint8_t> readSource(const std::string& file) {
    std::ifstream in(std::string(VEPRON_RESOURCE_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller must ensure that at + 3 is inside the span. The top byte is widened before the shift
// because 0x80 or more would not fit a signed int. Bytes 36 10 00 00 (hex) give 0x1036 = 4150.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

TEST(Resources, EveryNameHoldsTheBytesOfItsFile) {
    for (const Named& entry : kAll) {
        SCOPED_TRACE(entry.name);
        std::span<const std::uint8_t> bytes = resources::find(entry.name);
        std::vector<std::uint8_t> source = readSource(entry.file);
        // Without this, a missing file and an unknown name would both be empty and compare equal.
        ASSERT_FALSE(source.empty());
        EXPECT_TRUE(std::ranges::equal(bytes, source));
    }
}

TEST(Resources, UnknownNamesGiveNothing) {
    // Names match whole and by exact case: a prefix, a trailing space or lower case finds nothing.
    for (const char* name :
         {"", "BITMAP0", "BITMAP4", "bitmap1", "LUMO", "LUMO64", "LUMO256", "BITMAP1 "}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(resources::find(name).empty());
    }
}

TEST(Resources, GlyphsAreUncompressed32BitBottomUpBitmaps) {
    for (const char* name : {"BITMAP1", "BITMAP2", "BITMAP3"}) {
        SCOPED_TRACE(name);
        std::span<const std::uint8_t> b = resources::find(name);
        // The pixels follow a 14-byte file header and a 40-byte info header; with 32 * 32 * 4 =
        // 4096 bytes of pixels the file has 4150.
        constexpr std::size_t kPixels = 54;
        ASSERT_EQ(b.size(), kPixels + 32 * 32 * 4);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(le32(b, 2), b.size());
        EXPECT_EQ(le32(b, 10), kPixels);
        EXPECT_EQ(le32(b, 14), 40u);  // info header size
        EXPECT_EQ(le32(b, 18), 32u);  // width
        EXPECT_EQ(le32(b, 22), 32u);  // height, positive: rows stored bottom-up
        EXPECT_EQ(le16(b, 26), 1u);   // planes
        EXPECT_EQ(le16(b, 28), 32u);  // bits per pixel
        EXPECT_EQ(le32(b, 30), 0u);   // uncompressed
        bool fourthBytesZero = true;
        for (std::size_t i = kPixels + 3; i < b.size(); i += 4) {
            fourthBytesZero = fourthBytesZero && b[i] == 0;
        }
        EXPECT_TRUE(fourthBytesZero);
        // The tool image's background is white, so the glyph's corners must be too.
        for (std::size_t pixel : {0u, 31u, 32u * 31u, 32u * 32u - 1u}) {
            // Indices 0, 31, 992 and 1023 are the ends of the first and last stored rows; pixel 31
            // starts at 54 + 124 = 178. The mask drops the fourth byte.
            std::size_t at = kPixels + pixel * 4;
            EXPECT_EQ(le32(b, at) & 0xFFFFFFu, 0xFFFFFFu) << "pixel " << pixel;
        }
    }
}

TEST(Resources, PencilGlyphsAreOnePictureAndTheLineGlyphAnother) {
    std::span<const std::uint8_t> one = resources::find("BITMAP1");
    std::span<const std::uint8_t> two = resources::find("BITMAP2");
    std::span<const std::uint8_t> three = resources::find("BITMAP3");
    // Two unknown names would also compare equal here, as empty spans; the tests above establish
    // that the glyphs exist.
    EXPECT_TRUE(std::ranges::equal(one, two));
    EXPECT_FALSE(std::ranges::equal(one, three));
}

// The files the package installs as the program icon; the embedded ones are their bytes.
TEST(Resources, IconsArePngsOfTheirSize) {
    constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
    const std::array<std::pair<const char*, std::uint32_t>, 4> icons = {{
        {"lumo-16.png", 16},
        {"lumo-32.png", 32},
        {"lumo-48.png", 48},
        {"lumo-256.png", 256},
    }};
    for (const auto& [file, size] : icons) {
        SCOPED_TRACE(file);
        const std::vector<std::uint8_t> source = readSource(file);
        std::span<const std::uint8_t> b = source;
        // 33 bytes are the 8-byte signature and a whole IHDR chunk: length 4, type 4, data 13,
        // checksum 4. This also stops on a missing file.
        ASSERT_GE(b.size(), 33u);
        EXPECT_TRUE(std::ranges::equal(b.first(8), kSignature));
        // The first chunk is IHDR: length 13, then width and height big-endian.
        EXPECT_EQ(be32(b, 8), 13u);
        EXPECT_TRUE(std::ranges::equal(b.subspan(12, 4), std::string_view("IHDR")));
        EXPECT_EQ(be32(b, 16), size);
        EXPECT_EQ(be32(b, 20), size);
        EXPECT_EQ(b[24], 8u);  // bit depth
        EXPECT_EQ(b[25], 6u);  // colour type: RGBA
    }
}

}  // namespace
