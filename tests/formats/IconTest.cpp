/*
 * Tests the icon code from picture to file and back. IconFromPicture turns a picture into a colour
 * part and a mask, the writer lays them out as an ICO file, the reader picks one entry and loads
 * it, and IconToBitmap draws the result over a fill colour. The byte layout is checked at fixed
 * offsets, so writer and reader are not merely tested against each other. Much of the rest
 * concerns failure: a failed write or read puts the stream back where it started, a refused read
 * leaves the icon empty, and a failed save keeps the old file.
 */
#include "formats/Icon.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "formats/Bmp.h"

namespace formats {
namespace {

using gfx::Bitmap;
using gfx::Dib;
using gfx::rgb;

// Bytes are promoted to int, so the fourth is cast to unsigned first: 0xFF << 24 does not fit a
// signed int. Neither helper checks bounds; `at` and the bytes after it must lie inside the
// vector.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// A picture with a few white pixels and some that are nearly white.
Bitmap testPicture(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, (x + y) % 5 == 0 ? gfx::kWhite : rgb(x * 7, y * 11, (x * y) & 0xFF));
    // Set last, since the loop may have made this corner white: at width 16, 15 + 0 is a multiple
    // of 5.
    b.setPixel(w - 1, 0, rgb(254, 255, 255));
    return b;
}

// Takes alternating colour and mask pictures. A failed save is reported, but the bytes written so
// far are still returned.
std::vector<std::uint8_t> save(const std::vector<const Dib*>& pictures) {
    MemoryStream s;
    EXPECT_TRUE(SaveIcons2StreamEx(pictures, s));
    return s.bytes();
}

// A picture with pixels of 0 and a grey table. Up to 8 bits the table gets 2^bits entries, so the
// ramp ends at 0x0F0F0F for 4 bits and at 0xFFFFFF for 8. The cap at 8 keeps a 24-bit picture from
// asking for 2^24 entries.
Dib indexed(int w, int h, int bits) {
    gfx::InfoHeader header;
    header.width = w;
    header.height = h;
    header.bitCount = static_cast<std::uint16_t>(bits);
    Dib d;
    EXPECT_TRUE(d.create(header));
    for (int i = 0; i < (1 << std::min(bits, 8)); ++i)
        d.table()[i] = static_cast<std::uint32_t>(i * 0x010101);
    return d;
}

TEST(IconWriter, WritesTheLayoutOfEachDepth) {
    struct Case {
        int w, h, bits;
        std::size_t fileBytes;
        int colourCount, reserved, entryBits;
    };
    // A file is 22 bytes of directory, a 40-byte header, 4 bytes per palette entry, the colour
    // rows and the mask rows, with rows padded to 4 bytes. For 32 x 32 at 8 bits that is 22 + 40 +
    // 1024 + 1024 + 128 = 2238; for 20 x 20 at 32 bits, 22 + 40 + 1600 + 80 = 1742. The colour
    // count is given for 16 and 2 colours and is 0 from 8 bits up, as 256 does not fit in a byte.
    const Case cases[] = {
        {32, 32, 32, 4286, 0, 0, 32}, {16, 16, 32, 1150, 0, 0, 32}, {20, 20, 32, 1742, 0, 0, 32},
        {40, 20, 32, 3422, 0, 0, 32}, {32, 32, 24, 3262, 0, 0, 24}, {32, 32, 8, 2238, 0, 1, 0},
        {32, 32, 4, 766, 16, 0, 0},   {32, 32, 1, 326, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.bits);
        const Icon icon = IconFromPicture(testPicture(c.w, c.h), gfx::kWhite);
        // Just the colour part changes with the depth; the mask stays the 1-bit one made from the
        // picture.
        Dib colour = c.bits == 32 ? icon.colour() : indexed(c.w, c.h, c.bits);
        const auto bytes = save({&colour, &icon.mask()});
        ASSERT_EQ(bytes.size(), c.fileBytes);
        EXPECT_EQ(le16(bytes, 0), 0u);
        EXPECT_EQ(le16(bytes, 2), 1u);
        EXPECT_EQ(le16(bytes, 4), 1u);
        EXPECT_EQ(bytes[6], c.w);
        EXPECT_EQ(bytes[7], c.h);
        EXPECT_EQ(bytes[8], c.colourCount);
        EXPECT_EQ(bytes[9], c.reserved);
        EXPECT_EQ(le16(bytes, 10), 0u);  // planes
        EXPECT_EQ(le16(bytes, 12), static_cast<unsigned>(c.entryBits));
        // The image is the rest of the file after the 6-byte header and one 16-byte directory
        // entry, which is also why its offset is 22.
        EXPECT_EQ(le32(bytes, 14), c.fileBytes - 22);
        EXPECT_EQ(le32(bytes, 18), 22u);
        EXPECT_EQ(le32(bytes, 22), 40u);
        EXPECT_EQ(le32(bytes, 26), static_cast<std::uint32_t>(c.w));
        // The header height counts the colour rows and the mask rows together, so it is twice the
        // height in the directory entry.
        EXPECT_EQ(le32(bytes, 30), static_cast<std::uint32_t>(2 * c.h));
        EXPECT_EQ(le16(bytes, 34), 1u);
        EXPECT_EQ(le16(bytes, 36), static_cast<unsigned>(c.bits));
        EXPECT_EQ(le32(bytes, 38), 0u);
        // The image size field takes in the 40 header bytes, the colour rows and the mask rows but
        // not the palette: 2238 - 22 - 1024 = 1192 = 40 + 1024 + 128 for 32 x 32 at 8 bits.
        EXPECT_EQ(le32(bytes, 42), c.fileBytes - 22 - (c.bits <= 8 ? 4u << c.bits : 0));
    }
}

TEST(IconWriter, StoresPixelsAlphaAndMaskBottomUp) {
    Bitmap picture(20, 2, rgb(10, 20, 30));
    picture.setPixel(0, 0, gfx::kWhite);    // top left: transparent
    picture.setPixel(19, 1, rgb(1, 2, 3));  // bottom right
    const Icon icon = IconFromPicture(picture, gfx::kWhite);
    const auto bytes = save({&icon.colour(), &icon.mask()});
    // The colour rows begin at byte 62 and take 80 bytes each, so the mask begins at 222 and the
    // file ends at 230.
    const std::size_t xorAt = 22 + 40, andAt = xorAt + 20 * 4 * 2;
    ASSERT_EQ(bytes.size(), andAt + 4 * 2);
    // Bottom row first: its last pixel is (1, 2, 3), opaque.
    EXPECT_EQ(le32(bytes, xorAt + 19 * 4), 0xFF010203u);
    // Stored as blue, green, red, alpha, which reads as 0xAARRGGBB in little-endian order: (10,
    // 20, 30) is 0A 14 1E behind an alpha of FF.
    EXPECT_EQ(le32(bytes, xorAt), 0xFF0A141Eu);
    // Top row: the white pixel became black with alpha 0.
    EXPECT_EQ(le32(bytes, xorAt + 80), 0x00000000u);
    // AND rows of 20 bits padded to 4 bytes: bottom row clear, top row's first bit set.
    EXPECT_EQ(le32(bytes, andAt), 0u);
    // The leftmost pixel is the highest bit of the first byte. Offset 4 is the second mask row,
    // the top one of the picture.
    EXPECT_EQ(bytes[andAt + 4], 0x80);
    EXPECT_EQ(bytes[andAt + 5], 0);
}

TEST(IconWriter, AssertionsGuardTheArguments) {
    const Icon a = IconFromPicture(testPicture(4, 4), gfx::kWhite);
    const Icon b = IconFromPicture(testPicture(5, 4), gfx::kWhite);
    struct Case {
        std::vector<const Dib*> pictures;
        const char* message;
    };
    // The messages are compared letter for letter, so they can be changed only together with the
    // writer. In the last case the first pair is valid and the second joins a 5 x 4 picture with a
    // 4 x 4 mask.
    const Case cases[] = {
        {{}, "Incorrect parameters count in call to SaveIcons2StreamEx"},
        {{&a.colour()}, "Incorrect parameters count in call to SaveIcons2StreamEx"},
        {{&a.colour(), nullptr}, "Mask bitmap not provided for saving icons in SaveIcons2StreamEx"},
        {{&a.colour(), &a.mask(), &b.colour(), &a.mask()},
         "Mask bitmap size must much color bitmap size in SaveIcons2StreamEx"},
    };
    for (const Case& c : cases) {
        MemoryStream s;
        try {
            SaveIcons2StreamEx(c.pictures, s);
            // Reached if nothing was thrown.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const IconWriterError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Nothing may be written for the valid first pair either, so the arguments have to be
        // checked before the first byte goes out.
        EXPECT_EQ(s.size(), 0u);
    }
}

// Takes only the first `room` bytes.
class ShortStream final : public Stream {
public:
    explicit ShortStream(std::size_t room) : room_(room) {}
    std::size_t read(std::span<std::uint8_t>) override { return 0; }
    std::size_t write(std::span<const std::uint8_t> in) override {
        // The inner min keeps the unsigned subtraction from wrapping once the room is used up.
        // With room for 30 and 22 bytes stored, a write of 40 takes 8 and returns 8, which the
        // writer has to notice as a failure.
        const std::size_t n = std::min(in.size(), room_ - std::min(room_, inner_.bytes().size()));
        return inner_.write(in.first(n));
    }
    std::uint64_t position() const override { return inner_.position(); }
    void seek(std::uint64_t p) override { inner_.seek(p); }
    std::uint64_t size() const override { return inner_.size(); }

private:
    std::size_t room_;
    MemoryStream inner_;
};

TEST(IconWriter, AShortWriteFailsAndPutsTheStreamBack) {
    const Icon icon = IconFromPicture(testPicture(16, 16), gfx::kWhite);
    // The sizes break off in different parts of a 1150-byte file: 3 in the file header, 10 in the
    // directory entry, 30 in the image header, 100 in the colour rows, and 1149 one byte before
    // the end.
    for (std::size_t room :
         {std::size_t{3}, std::size_t{10}, std::size_t{30}, std::size_t{100}, std::size_t{1149}}) {
        ShortStream s(room);
        s.seek(0);
        EXPECT_FALSE(WriteIconsToStream({&icon, 1}, s)) << room;
        EXPECT_EQ(s.position(), 0u);
    }
    // With room for exactly the whole file the write succeeds, so the failures above come from the
    // missing bytes alone.
    ShortStream enough(1150);
    EXPECT_TRUE(WriteIconsToStream({&icon, 1}, enough));
}

TEST(IconWriter, WritesNothingForEmptyOrEqualIcons) {
    const Icon a = IconFromPicture(testPicture(16, 16), gfx::kWhite);
    const Icon b = IconFromPicture(testPicture(16, 16), gfx::kWhite);
    const Icon c = IconFromPicture(testPicture(32, 32), gfx::kWhite);
    const Icon empty;
    // One empty icon is enough to refuse the whole list. In the third list the two equal icons are
    // not neighbours, so comparing each icon with the next one would miss them.
    for (const std::vector<Icon>& list :
         {std::vector<Icon>{}, std::vector<Icon>{a, empty}, std::vector<Icon>{a, c, b}}) {
        MemoryStream s;
        EXPECT_FALSE(WriteIconsToStream(list, s));
        EXPECT_EQ(s.size(), 0u);
    }
    MemoryStream two;
    EXPECT_TRUE(WriteIconsToStream(std::vector<Icon>{a, c}, two));
    // 6 bytes of header and two 16-byte entries, then 1128 bytes for the 16-pixel image and 4264
    // for the 32-pixel one: 5430 in all.
    EXPECT_EQ(two.size(), 6u + 32 + (40 + 1024 + 64) + (40 + 4096 + 128));
}

TEST(IconFromPicture, OnlyExactWhiteBecomesTransparent) {
    Bitmap picture(3, 2, gfx::kWhite);
    picture.setPixel(1, 0, rgb(254, 255, 255));
    picture.setPixel(2, 1, rgb(9, 8, 7));
    const Icon icon = IconFromPicture(picture, gfx::kWhite);
    ASSERT_FALSE(icon.empty());
    // For a picture 3 x 2 the size is the width.
    EXPECT_EQ(icon.size(), 3);
    EXPECT_EQ(icon.mask().pixel(0, 0), gfx::kWhite);
    // A transparent pixel must be black in the colour part: drawing XORs the colour over the kept
    // background, and XOR with 0 leaves it as it is.
    EXPECT_EQ(icon.colour().pixel(0, 0), gfx::kBlack);
    EXPECT_EQ(icon.mask().pixel(1, 0), gfx::kBlack);
    EXPECT_EQ(icon.colour().pixel(1, 0), rgb(254, 255, 255));
    EXPECT_EQ(icon.colour().pixel(2, 1), rgb(9, 8, 7));
    EXPECT_EQ(picture.pixel(0, 0), gfx::kWhite);  // the picture itself is not changed

    // A picture that is white throughout gives an icon that is fully transparent but still has a
    // picture. That differs from an empty bitmap, which gives an empty icon.
    const Icon white = IconFromPicture(Bitmap(4, 4, gfx::kWhite), gfx::kWhite);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(white.mask().pixel(x, y), gfx::kWhite);
            EXPECT_EQ(white.colour().pixel(x, y), gfx::kBlack);
        }
    EXPECT_TRUE(IconFromPicture(Bitmap(), gfx::kWhite).empty());
    EXPECT_TRUE(IconToBitmap(Icon(), gfx::kWhite).empty());
}

TEST(IconToBitmap, CombinesByMaskAndColourOrByAlpha) {
    // AND/XOR: mask 1 keeps the fill, mask 0 clears it; then the colour is XORed in, so a
    // transparent pixel with a non-black colour inverts the background.
    Dib colour = Dib::fromBitmap(Bitmap(2, 2, gfx::kBlack));
    // Four bytes per pixel with blue first, so byte 0 of a row is the blue of column 0 and byte 4
    // the blue of column 1. The alpha bytes stay 0 for now, which selects drawing by the mask.
    colour.rowFromTop(0)[0] = 0xFF;  // (0,0): blue 255
    colour.rowFromTop(1)[4] = 0x10;  // (1,1): blue 16
    gfx::InfoHeader h;
    h.width = h.height = 2;
    h.bitCount = 1;
    Dib mask;
    ASSERT_TRUE(mask.create(h));
    mask.table()[1] = 0xFFFFFF;
    // 0xC0 sets the two highest bits, the two pixels of this row. The top row stays 0 and so
    // opaque.
    mask.rowFromTop(1)[0] = 0xC0;  // bottom row transparent
    Icon icon;
    icon.setPicture(colour, mask);
    const gfx::Color fill = rgb(0x30, 0x40, 0x50);
    const Bitmap b = IconToBitmap(icon, fill);
    EXPECT_EQ(b.pixel(0, 0), rgb(0, 0, 0xFF));
    EXPECT_EQ(b.pixel(1, 0), gfx::kBlack);
    EXPECT_EQ(b.pixel(0, 1), fill);
    // Mask 1 keeps the fill and the colour flips bits in it: blue 0x50 ^ 0x10 is 0x40.
    EXPECT_EQ(b.pixel(1, 1), rgb(0x30, 0x40, 0x50 ^ 0x10));

    // Any non-zero fourth byte: blended by it, the mask ignored.
    colour.rowFromTop(0)[3] = 255;
    // Byte 7 is the alpha of (1,0). Black at 128 over white leaves 255 - 128 = 127 in each
    // channel.
    colour.rowFromTop(0)[7] = 128;
    icon.setPicture(colour, mask);
    const Bitmap a = IconToBitmap(icon, gfx::kWhite);
    EXPECT_EQ(a.pixel(0, 0), rgb(0, 0, 0xFF));
    EXPECT_EQ(a.pixel(1, 0), rgb(127, 127, 127));
    EXPECT_EQ(a.pixel(0, 1), gfx::kWhite);
    // The same pixel was inverted by the mask method above. Now its alpha is 0, so its blue of 16
    // does not show and the fill is left.
    EXPECT_EQ(a.pixel(1, 1), rgb(255, 255, 255));
}

// Drawing over white restores the whole picture, because the pixels made transparent were exactly
// the white ones.
TEST(IconToBitmap, RoundTripsThroughTheFile) {
    for (int size : {16, 20, 32, 48}) {
        const Bitmap picture = testPicture(size, size);
        const Icon made = IconFromPicture(picture, gfx::kWhite);
        MemoryStream s;
        ASSERT_TRUE(WriteIconsToStream({&made, 1}, s));
        // Writing leaves the position after the last byte, so the stream has to be rewound before
        // it is read.
        s.seek(0);
        Icon read;
        ASSERT_TRUE(ReadIconFromStream(read, s)) << size;
        EXPECT_EQ(read.size(), size);
        EXPECT_EQ(s.position(), s.size());
        EXPECT_EQ(IconToBitmap(read, gfx::kWhite), picture) << size;
        EXPECT_EQ(IconToBitmap(made, gfx::kWhite), picture) << size;
    }
}

// An icon file with the given entries, each a 32-bit image.
std::vector<std::uint8_t> iconFile(const std::vector<int>& sizes, unsigned type = 1) {
    // Each image is filled with a red equal to its own size, so a test can tell by colour which
    // one was loaded and not just by the size reported. Sizes must stay below 256.
    std::vector<Icon> icons;
    for (int s : sizes)
        icons.push_back(IconFromPicture(Bitmap(s, s, rgb(s, 0, 0)), gfx::kWhite));
    MemoryStream out;
    EXPECT_TRUE(WriteIconsToStream(icons, out));
    auto bytes = out.bytes();
    // The writer puts type 1 here, for an icon; 2 marks a cursor. The low byte is enough for the
    // small values used.
    bytes[2] = static_cast<std::uint8_t>(type);
    return bytes;
}

TEST(IconReader, ChoosesTheEntryClosestToTheRequestedSize) {
    struct Case {
        std::vector<int> sizes;
        int requested, chosen;
    };
    // 16 and 48 are both 16 away from 32, and the entry that comes first in the file wins. A
    // request of 0 counts as 32.
    const Case cases[] = {
        {{16, 48}, 32, 16},    {{48, 16}, 32, 48}, {{16, 32, 48}, 32, 32},
        {{16, 32, 48}, 0, 32}, {{16, 24}, 32, 24}, {{16, 48}, 47, 48},
    };
    for (const Case& c : cases) {
        const auto bytes = iconFile(c.sizes);
        MemoryStream s(bytes);
        Icon icon;
        // Before the read size() is the wish, afterwards the size of the entry that was loaded.
        icon.setSize(c.requested);
        ASSERT_TRUE(ReadIconFromStream(icon, s));
        EXPECT_EQ(icon.size(), c.chosen);
        EXPECT_EQ(IconToBitmap(icon, gfx::kWhite).pixel(0, 0), rgb(c.chosen, 0, 0));
        // Right after the last image, whichever was chosen.
        EXPECT_EQ(s.position(), bytes.size());
    }
    MemoryStream cursor(iconFile({32}, 2));
    Icon icon;
    EXPECT_TRUE(ReadIconFromStream(icon, cursor));
}

// The writer accepts this shape and the reader does not, so the file serves as a case for refusal
// without any bytes being altered.
std::vector<std::uint8_t> wideIcon() {
    const Icon wide = IconFromPicture(Bitmap(40, 20), gfx::kWhite);
    MemoryStream s;
    EXPECT_TRUE(WriteIconsToStream({&wide, 1}, s));
    return s.bytes();
}

TEST(IconReader, RefusalsLeaveTheIconEmptyAndTheStreamInPlace) {
    // Starts from a file that reads correctly and applies one change, so the expected error can be
    // traced to that change.
    auto changed = [](std::vector<int> sizes, auto change) {
        auto bytes = iconFile(sizes);
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ReadError error;
    };
    // Within the image header the width is at +4, the height at +8, the bit count at +14 and the
    // compression at +16.
    const std::size_t info = 22;  // the image header of a one-entry file
    const Case cases[] = {
        {"5 bytes", std::vector<std::uint8_t>(5, 0), ReadError::ShortHeader},
        {"reserved 1", changed({32}, [](auto& b) { b[0] = 1; }), ReadError::BadIconHeader},
        {"type 3", changed({32}, [](auto& b) { b[2] = 3; }), ReadError::BadIconHeader},
        {"count 0", changed({32}, [](auto& b) { b[4] = 0; }), ReadError::BadIconHeader},
        {"directory cut", changed({32, 16}, [](auto& b) { b.resize(30); }), ReadError::ShortHeader},
        {"a 256-pixel entry beside a 32-pixel one",
         changed({32, 16},
                 [](auto& b) {
                     // Offset 22 is the width byte of the second entry here, since the images of a
                     // two-entry file start at 38. The 32-pixel entry is the better match and
                     // intact, but the file is refused all the same.
                     b[6 + 16] = 0;
                     b[7 + 16] = 0;
                 }),
         ReadError::IconEntry256},
        {"the chosen image stored as PNG",
         changed({32},
                 [&](auto& b) {
                     // The PNG signature overwrites the first 8 bytes of the image, where the
                     // header size and the width would be.
                     const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
                     std::copy(std::begin(png), std::end(png), b.begin() + info);
                 }),
         ReadError::IconPngImage},
        {"40 x 20", wideIcon(), ReadError::BadIconEntry},
        {"entry 32 x 64 accepted, header width 31",
         changed({32},
                 [&](auto& b) {
                     // The entry passes as 32 x 64, so the error has to come from the comparison
                     // with the image header: BadIconImage and not BadIconEntry.
                     b[7] = 64;
                     b[info + 4] = 31;
                 }),
         ReadError::BadIconImage},
        {"image header height 3n", changed({32}, [&](auto& b) { b[info + 8] = 96; }),
         ReadError::BadIconImage},
        {"image cut", changed({32}, [](auto& b) { b.resize(b.size() - 1); }), ReadError::ShortData},
        {"108-byte image header", changed({32}, [&](auto& b) { b[info] = 108; }),
         ReadError::BadHeaderSize},
        {"16 bits, RLE8",
         changed({32},
                 [&](auto& b) {
                     b[info + 14] = 16;
                     b[info + 16] = 1;
                 }),
         ReadError::UnsupportedFormat},
        {"bit count 0", changed({32}, [&](auto& b) { b[info + 14] = 0; }), ReadError::NoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three bytes before the icon, to see that positions are kept relative to the start.
        std::vector<std::uint8_t> all(3, 0xAA);
        for (std::uint8_t b : c.bytes)
            all.push_back(b);
        MemoryStream s(all);
        s.seek(3);
        // The icon starts out with a picture, so finding it empty below shows that the failed read
        // cleared it.
        Icon icon = IconFromPicture(Bitmap(8, 8), gfx::kWhite);
        const ReadResult r = ReadIconFromStream(icon, s);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(icon.empty());
        EXPECT_EQ(s.position(), 3u);
    }
    // The text is looked at after the result and the stream are gone, so message() has to return a
    // view of storage that outlives them.
    const std::string_view text = [&] {
        MemoryStream s(changed({32}, [&](auto& b) { b[info + 14] = 0; }));
        Icon icon;
        return ReadIconFromStream(icon, s).message();
    }();
    EXPECT_EQ(text, "No memory");
}

TEST(IconFile, ASmallerSaveReplacesTheWholeFile) {
    test::TempDir dir;
    const std::string path = (dir.path() / "x.ico").string();
    const Icon big = IconFromPicture(testPicture(32, 32), gfx::kWhite);
    const Icon small = IconFromPicture(testPicture(16, 16), gfx::kWhite);
    ASSERT_TRUE(WriteIconsToFile({&big, 1}, path).ok);
    EXPECT_EQ(std::filesystem::file_size(path), 4286u);
    const WriteResult r = WriteIconsToFile({&small, 1}, path);
    EXPECT_TRUE(r.ok) << r.message;
    // Writing over the old file without cutting it would leave the tail of the larger icon and a
    // size of 4286.
    EXPECT_EQ(std::filesystem::file_size(path), 1150u);
    Icon read;
    ASSERT_TRUE(ReadIconFromFile(read, path));
    EXPECT_EQ(IconToBitmap(read, gfx::kWhite), testPicture(16, 16));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // Two saves in a row give the same bytes.
    const std::string other = (dir.path() / "y.ico").string();
    ASSERT_TRUE(WriteIconsToFile({&small, 1}, other).ok);
    EXPECT_EQ(test::readBytes(path), test::readBytes(other));
}

TEST(IconFile, FailuresAreReportedAndKeepTheOldFile) {
    test::TempDir dir;
    const Icon icon = IconFromPicture(testPicture(16, 16), gfx::kWhite);

    // The message has to carry the reason given by the system as well as the file name.
    const WriteResult missing =
        WriteIconsToFile({&icon, 1}, (dir.path() / "no-such-folder" / "x.ico").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("No such file or directory"), std::string::npos)
        << missing.message;
    EXPECT_NE(missing.message.find("x.ico"), std::string::npos);

    // A folder stands where the file should go. The save must fail with some message and must not
    // remove or replace the folder.
    std::filesystem::create_directory(dir.path() / "folder.ico");
    const WriteResult folder = WriteIconsToFile({&icon, 1}, (dir.path() / "folder.ico").string());
    EXPECT_FALSE(folder.ok);
    EXPECT_FALSE(folder.message.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.ico"));

    // An empty icon writes no file at all: the old file stays as it was, no new one appears.
    const std::string old = (dir.path() / "old.ico").string();
    ASSERT_TRUE(WriteIconsToFile({&icon, 1}, old).ok);
    const Icon empty;
    EXPECT_FALSE(WriteIconsToFile({&empty, 1}, old).ok);
    EXPECT_EQ(std::filesystem::file_size(old), 1150u);
    const std::string fresh = (dir.path() / "new.ico").string();
    const WriteResult none = WriteIconsToFile({&empty, 1}, fresh);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("no picture"), std::string::npos) << none.message;
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // folder.ico and old.ico. A temporary file left over from one of the failed saves would raise
    // the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace formats
