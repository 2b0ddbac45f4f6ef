#include "formats/Bmp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TestSupport.h"

namespace formats {
namespace {

using gfx::Dib;
using gfx::rgb;

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A bitmap file put together field by field, so that each case states only what it breaks.
struct BmpFile {
    bool fileHeader = true;
    std::int64_t offBits = -1;  // -1: right after the table
    std::uint32_t bfSize = 0;
    std::uint32_t headerSize = 40;
    std::int32_t width = 1, height = 1;
    std::uint16_t planes = 1, bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> info;
        put32(info, headerSize);
        if (headerSize == 12) {
            put16(info, static_cast<unsigned>(width));
            put16(info, static_cast<unsigned>(height));
            put16(info, planes);
            put16(info, bits);
        } else {
            put32(info, static_cast<std::uint32_t>(width));
            put32(info, static_cast<std::uint32_t>(height));
            put16(info, planes);
            put16(info, bits);
            put32(info, compression);
            put32(info, sizeImage);
            while (info.size() < headerSize)
                info.push_back(0);
        }
        std::vector<std::uint8_t> out;
        if (fileHeader) {
            out = {'B', 'M'};
            put32(out, bfSize);
            put32(out, 0);
            put32(out, static_cast<std::uint32_t>(offBits >= 0 ? offBits
                                                               : 14 + info.size() + table.size()));
        }
        out.insert(out.end(), info.begin(), info.end());
        out.insert(out.end(), table.begin(), table.end());
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

std::vector<std::uint8_t> greyTable(int entries, int entrySize = 4) {
    std::vector<std::uint8_t> t;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        t.insert(t.end(), {v, v, v});
        if (entrySize == 4)
            t.push_back(0);
    }
    return t;
}

// Reads `bytes` placed after a prefix, so that restoring the start position is visible.
struct Read {
    Dib dib;
    ReadResult result;
    std::uint64_t endPosition = 0;
    static constexpr std::uint64_t kPrefix = 5;

    explicit Read(const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> all(kPrefix, 0xAA);
        all.insert(all.end(), bytes.begin(), bytes.end());
        MemoryStream stream(std::move(all));
        stream.seek(kPrefix);
        result = ReadBmpFromStream(dib, stream);
        endPosition = stream.position();
    }
};

TEST(Bmp, Reads24BitRowsWithTheirPadding) {
    BmpFile f;
    f.width = 3;
    f.height = 2;
    // Bottom row first: blue, green, red bytes, then 3 bytes of padding.
    f.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9,  // bottom
                1,   2, 3, 4, 5,   6, 7, 8, 9,   9, 9, 9};
    const auto bytes = f.bytes();
    Read r(bytes);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.dib.stride(), 12u);
    EXPECT_EQ(r.dib.pixels().size(), 24u);
    EXPECT_EQ(r.dib.pixel(0, 1), rgb(0, 0, 255));
    EXPECT_EQ(r.dib.pixel(2, 1), rgb(255, 0, 0));
    EXPECT_EQ(r.dib.pixel(0, 0), rgb(3, 2, 1));
    EXPECT_EQ(r.dib.pixel(2, 0), rgb(9, 8, 7));
    EXPECT_EQ(r.endPosition, Read::kPrefix + bytes.size());
}

TEST(Bmp, TableLengthFollowsThePixelOffset) {
    // A 16-entry table in an 8-bit file: exactly 64 table bytes, then the pixels.
    BmpFile shortTable;
    shortTable.bits = 8;
    shortTable.width = 2;
    shortTable.table = greyTable(16);
    shortTable.pixels = {15, 3, 0, 0};
    Read a(shortTable.bytes());
    ASSERT_TRUE(a.result);
    EXPECT_EQ(a.dib.pixel(0, 0), rgb(15, 15, 15));
    EXPECT_EQ(a.dib.pixel(1, 0), rgb(3, 3, 3));
    EXPECT_EQ(a.dib.table()[16], 0u);

    // A 16-bit picture keeps its 12 mask bytes and skips the rest of the gap.
    BmpFile gap;
    gap.bits = 16;
    gap.table.assign(12 + 4, 0xEE);
    gap.pixels = {0x1F, 0x00, 0, 0};
    Read b(gap.bytes());
    ASSERT_TRUE(b.result);
    EXPECT_EQ(b.dib.pixel(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(b.dib.table()[3], 0u);

    // Without a file header the table follows from the bit count alone: 256 entries.
    BmpFile bare = shortTable;
    bare.fileHeader = false;
    bare.table = greyTable(256);
    Read c(bare.bytes());
    ASSERT_TRUE(c.result);
    EXPECT_EQ(c.dib.pixel(0, 0), rgb(15, 15, 15));
    EXPECT_EQ(c.dib.table()[255], 0xFFFFFFu);

    // A table longer than 256 entries: the first 1024 bytes are kept, the rest skipped.
    BmpFile oversize = shortTable;
    oversize.table = greyTable(300);
    oversize.pixels = {255, 1, 0, 0};
    Read d(oversize.bytes());
    ASSERT_TRUE(d.result);
    EXPECT_EQ(d.dib.pixel(0, 0), rgb(255, 255, 255));
    EXPECT_EQ(d.dib.pixel(1, 0), rgb(1, 1, 1));

    // An offset pointing into the headers.
    BmpFile inside = shortTable;
    inside.offBits = 14 + 30;
    EXPECT_EQ(Read(inside.bytes()).result.error, ReadError::BadOffset);
}

TEST(Bmp, ReadsMasksAndCoreHeaders) {
    // 32-bit BI_BITFIELDS with the masks between header and pixels: x-b-g-r order.
    BmpFile masks;
    masks.bits = 32;
    masks.compression = 3;
    for (std::uint32_t m : {0x000000FFu, 0x0000FF00u, 0x00FF0000u})
        put32(masks.table, m);
    masks.pixels = {10, 20, 30, 40};
    Read a(masks.bytes());
    ASSERT_TRUE(a.result);
    EXPECT_EQ(a.dib.table()[0], 0xFFu);
    EXPECT_EQ(a.dib.pixel(0, 0), rgb(10, 20, 30));

    // The same picture without a file header: the masks still come first.
    masks.fileHeader = false;
    Read b(masks.bytes());
    ASSERT_TRUE(b.result);
    EXPECT_EQ(b.dib.pixel(0, 0), rgb(10, 20, 30));

    // 16-bit 5-5-5 without a file header has no masks to read.
    BmpFile rgb16;
    rgb16.fileHeader = false;
    rgb16.bits = 16;
    rgb16.pixels = {0x00, 0x7C, 0, 0};
    Read c(rgb16.bytes());
    ASSERT_TRUE(c.result);
    EXPECT_EQ(c.dib.pixel(0, 0), rgb(255, 0, 0));

    // A 12-byte header with 3-byte table entries: 768 table bytes for 8 bits.
    BmpFile core;
    core.headerSize = 12;
    core.bits = 8;
    core.table = greyTable(256, 3);
    core.pixels = {200, 0, 0, 0};
    Read d(core.bytes());
    ASSERT_TRUE(d.result);
    EXPECT_EQ(d.dib.header().size, 40u);
    EXPECT_EQ(d.dib.pixel(0, 0), rgb(200, 200, 200));
    EXPECT_EQ(d.dib.table()[255], 0xFFFFFFu);
}

TEST(Bmp, TopDownRowsKeepTheirOrderAndTheHeaderItsSign) {
    BmpFile f;
    f.bits = 8;
    f.height = -2;
    f.table = greyTable(256);
    f.pixels = {1, 0, 0, 0, 2, 0, 0, 0};
    Read r(f.bytes());
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.dib.header().height, -2);
    EXPECT_EQ(r.dib.height(), 2);
    EXPECT_EQ(r.dib.pixels()[0], 1);
    EXPECT_EQ(r.dib.pixel(0, 0), rgb(1, 1, 1));
    EXPECT_EQ(r.dib.pixel(0, 1), rgb(2, 2, 2));
}

TEST(Bmp, AFileThatEndsEarlyIsReadFromItsLastBytes) {
    BmpFile f;
    f.bits = 8;
    f.width = 4;
    f.height = 4;
    f.table = greyTable(256);
    for (int i = 0; i < 16; ++i)
        f.pixels.push_back(static_cast<std::uint8_t>(100 + i));
    f.bfSize = 14 + 40 + 1024 + 16;
    auto bytes = f.bytes();
    bytes.resize(bytes.size() - 10);

    Read r(bytes);
    ASSERT_TRUE(r.result);
    // The pixel buffer is the last 16 bytes of the file: 10 table bytes, then pixels 100..105.
    const std::vector<std::uint8_t> tail(bytes.end() - 16, bytes.end());
    EXPECT_EQ(std::vector<std::uint8_t>(r.dib.pixels().begin(), r.dib.pixels().end()), tail);
    EXPECT_EQ(r.dib.pixels()[10], 100);

    // With bfSize 0 the same file is short and refused.
    BmpFile noLimit = f;
    noLimit.bfSize = 0;
    auto cut = noLimit.bytes();
    cut.resize(cut.size() - 10);
    Read s(cut);
    EXPECT_EQ(s.result.error, ReadError::ShortData);
    EXPECT_TRUE(s.dib.empty());
    EXPECT_EQ(s.endPosition, Read::kPrefix);
}

TEST(Bmp, AFileTooShortForAShiftIsReadAsFarAsItGoesTheRestZero) {
    // 100 x 100 at 24 bits (30000 pixel bytes) with only 500 of them in the file: fewer bytes
    // lie before the pixels than are missing, so the file is read from its pixel offset as far
    // as it goes; the stored bytes after that are 0.
    BmpFile f;
    f.width = 100;
    f.height = 100;
    for (int i = 0; i < 30000; ++i)
        f.pixels.push_back(static_cast<std::uint8_t>(1 + i % 251));
    f.bfSize = 14 + 40 + 30000;
    auto bytes = f.bytes();
    bytes.resize(14 + 40 + 500);
    Read r(bytes);
    ASSERT_TRUE(r.result);
    ASSERT_EQ(r.dib.pixels().size(), 30000u);
    for (std::size_t i = 0; i < 30000; ++i)
        ASSERT_EQ(r.dib.pixels()[i], i < 500 ? f.pixels[i] : 0) << i;

    // Without bfSize the same cut is refused.
    f.bfSize = 0;
    auto noLimit = f.bytes();
    noLimit.resize(14 + 40 + 500);
    EXPECT_EQ(Read(noLimit).result.error, ReadError::ShortData);
}

TEST(Bmp, RefusalsAndChecksLeaveNothingBehind) {
    auto with = [](auto change) {
        BmpFile f;
        f.width = 2;
        f.pixels.assign(8, 7);
        change(f);
        return f.bytes();
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ReadError error;
    };
    const Case cases[] = {
        {"13 bytes", std::vector<std::uint8_t>(13, 0), ReadError::ShortHeader},
        {"108-byte header", with([](BmpFile& f) { f.headerSize = 108; }), ReadError::BadHeaderSize},
        {"124-byte header", with([](BmpFile& f) { f.headerSize = 124; }), ReadError::BadHeaderSize},
        {"16 bits RLE8", with([](BmpFile& f) {
             f.bits = 16;
             f.compression = 1;
         }),
         ReadError::UnsupportedFormat},
        {"width 0", with([](BmpFile& f) { f.width = 0; }), ReadError::WidthNotPositive},
        {"width -1", with([](BmpFile& f) { f.width = -1; }), ReadError::WidthNotPositive},
        {"height 0", with([](BmpFile& f) { f.height = 0; }), ReadError::HeightNotPositive},
        {"bit count 0", with([](BmpFile& f) { f.bits = 0; }), ReadError::NoMemory},
        {"pixels short", with([](BmpFile& f) { f.pixels.resize(7); }), ReadError::ShortData},
        {"table short", with([](BmpFile& f) {
             f.fileHeader = false;
             f.bits = 8;
             f.pixels.assign(100, 0);
         }),
         ReadError::ShortTable},
        {"embedded JPEG", with([](BmpFile& f) { f.compression = 4; }), ReadError::BadCompression},
        {"RLE8 at 24 bits", with([](BmpFile& f) { f.compression = 1; }), ReadError::BadCompression},
        {"48 MB of zeros past the end of the file", with([](BmpFile& f) {
             f.width = 4000;
             f.height = 4000;
             f.bfSize = 1;
         }),
         ReadError::TooLarge},
        {"no 32-bit size", with([](BmpFile& f) {
             f.width = 0x7FFFFFFF;
             f.height = 0x7FFFFFFF;
         }),
         ReadError::TooLarge},
        {"RLE far beyond its data", with([](BmpFile& f) {
             f.bits = 8;
             f.compression = 1;
             f.width = 30000;
             f.height = 30000;
             f.table = greyTable(256);
         }),
         ReadError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r(c.bytes);
        EXPECT_EQ(r.result.error, c.error);
        EXPECT_TRUE(r.dib.empty());
        EXPECT_EQ(r.endPosition, Read::kPrefix);
    }
    // A header cut short anywhere is refused silently.
    const auto whole = with([](BmpFile&) {});
    for (std::size_t n = 0; n < 14 + 40; ++n) {
        Read r(std::vector<std::uint8_t>(whole.begin(), whole.begin() + n));
        EXPECT_EQ(r.result.error, ReadError::ShortHeader) << n;
        EXPECT_EQ(r.endPosition, Read::kPrefix);
    }
}

TEST(Bmp, TheFourChecksCarryTheirTexts) {
    EXPECT_EQ(ReadResult{ReadError::UnsupportedFormat}.message(), "Unsupported bitmap format");
    EXPECT_EQ(ReadResult{ReadError::WidthNotPositive}.message(), "Bitmap width must be > 0");
    EXPECT_EQ(ReadResult{ReadError::HeightNotPositive}.message(), "Bitmap height must be > 0");
    EXPECT_EQ(ReadResult{ReadError::NoMemory}.message(), "No memory");
    EXPECT_FALSE(ReadResult{ReadError::TooLarge}.hasMessage());
    EXPECT_FALSE(ReadResult{}.hasMessage());
}

// Run-length data, as rows of palette indices from the top.
struct RleCase {
    const char* what;
    int bits, width, height;
    std::vector<std::uint8_t> data;
    std::vector<std::vector<int>> rows;
};

TEST(Bmp, DecodesRunLengthData) {
    const RleCase cases[] = {
        {"runs and end of line",
         8,
         4,
         2,
         {2, 5, 2, 6, 0, 0, 1, 7, 0, 1},
         {{7, 0, 0, 0}, {5, 5, 6, 6}}},
        {"absolute run padded to a word",
         8,
         4,
         2,
         {0, 3, 1, 2, 3, 0, 0, 0, 4, 9, 0, 1},
         {{9, 9, 9, 9}, {1, 2, 3, 0}}},
        {"delta", 8, 4, 2, {0, 2, 2, 1, 1, 8, 0, 1}, {{0, 0, 8, 0}, {0, 0, 0, 0}}},
        {"run past the row end is cut", 8, 2, 2, {5, 4, 1, 3, 0, 1}, {{0, 0}, {4, 4}}},
        {"end of data mid-run", 8, 3, 1, {2, 6, 0, 3, 1}, {{6, 6, 1}}},
        {"delta below the last row", 8, 2, 1, {0, 2, 0, 5, 1, 3}, {{0, 0}}},
        {"4 bits: alternating nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
        {"4 bits: absolute run",
         4,
         4,
         2,
         {0, 3, 0x34, 0x50, 0, 0, 4, 0xAB, 0, 1},
         {{10, 11, 10, 11}, {3, 4, 5, 0}}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.what);
        BmpFile f;
        f.bits = static_cast<std::uint16_t>(c.bits);
        f.compression = c.bits == 8 ? 1 : 2;
        f.width = c.width;
        f.height = c.height;
        f.table = greyTable(1 << c.bits);
        f.pixels = c.data;
        const auto bytes = f.bytes();
        Read r(bytes);
        ASSERT_TRUE(r.result);
        EXPECT_EQ(r.dib.header().compression, 0u);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(r.dib.pixel(x, y), rgb(c.rows[y][x], c.rows[y][x], c.rows[y][x]))
                    << x << "," << y;
        EXPECT_EQ(r.endPosition, Read::kPrefix + bytes.size());
    }
}

// A stream that counts the bytes read through it.
class CountingStream final : public Stream {
public:
    explicit CountingStream(std::vector<std::uint8_t> bytes) : inner_(std::move(bytes)) {}
    std::size_t read(std::span<std::uint8_t> out) override {
        const std::size_t n = inner_.read(out);
        bytesRead += n;
        return n;
    }
    std::size_t write(std::span<const std::uint8_t>) override { return 0; }
    std::uint64_t position() const override { return inner_.position(); }
    void seek(std::uint64_t position) override { inner_.seek(position); }
    std::uint64_t size() const override { return inner_.size(); }

    std::uint64_t bytesRead = 0;

private:
    MemoryStream inner_;
};

// The walk through run-length data stops at the window's last row - the last stored row of a
// bottom-up picture, which it goes through to the end - and reads no more than the rows it
// goes through can use (four bytes a pixel and a row, and 64 KiB), whatever the file holds
// past that: codes that move nothing cost no time beyond it, and are taken as missing.
TEST(Bmp, TheRunLengthWalkReadsWhatThePictureCanShowNotTheFile) {
    constexpr std::uint64_t kSlack = 64 * 1024, kChunk = 16 * 1024;
    const auto repeat = [](std::vector<std::uint8_t> code, std::size_t times) {
        std::vector<std::uint8_t> out(code.size() * times);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = code[i % code.size()];
        return out;
    };
    const auto then = [](std::vector<std::uint8_t> a, std::vector<std::uint8_t> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        std::int32_t width, height;
        std::vector<std::uint8_t> data;
        std::uint64_t mostRead;  // past the headers and the table
        int topLeft;             // the index of the top-left pixel
    } cases[] = {
        // 100 000 rows of end-of-line codes, a pixel in the last stored row.
        {"top down: up to the window's last row", 1, -100000,
         then(repeat({0, 0}, 99999), {1, 9, 0, 1}), kChunk, 0},
        {"bottom up: through every row to the top one", 1, 100000,
         then(repeat({0, 0}, 99999), {1, 9, 0, 1}), 200004, 9},
        // 2 MiB of deltas that move nothing, then the top-left pixel.
        {"codes that move nothing", 1, 1, then(repeat({0, 2, 0, 0}, 512 << 10), {1, 9, 0, 1}),
         4 * 2 + kSlack + kChunk, 0},
        // The bottom row's runs start past its end; the top row's pixel follows 2 MiB of them.
        {"runs past the row's end", 3, 2,
         then(then({0, 2, 3, 0}, repeat({255, 1}, 1 << 20)), {0, 0, 1, 9, 0, 1}),
         4 * 4 * 2 + kSlack + kChunk, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BmpFile f;
        f.fileHeader = false;
        f.bits = 8;
        f.compression = 1;
        f.width = c.width;
        f.height = c.height;
        f.table = greyTable(256);
        f.pixels = c.data;
        CountingStream stream(f.bytes());
        Dib dib;
        ASSERT_TRUE(ReadBmpFromStream(dib, stream, {256, 220}));
        EXPECT_LE(stream.bytesRead, 14 + 40 + 1024 + c.mostRead);  // a file header looked for
        EXPECT_EQ(dib.pixel(0, 0), rgb(c.topLeft, c.topLeft, c.topLeft));
    }
}

TEST(Bmp, ReadsFiles) {
    gfx::Dib dib;
    EXPECT_EQ(ReadBmpFromFile(dib, (test::dataDir() / "no-such-file.bmp").string()).error,
              ReadError::CannotOpen);
    ASSERT_TRUE(ReadBmpFromFile(dib, (test::dataDir() / "bmpsuite/g/pal8.bmp").string()));
    EXPECT_EQ(dib.width(), 127);
    EXPECT_EQ(dib.height(), 64);
}

// Every BMP of tests/data, and made 8-bit and 24-bit files of many widths, both row orders,
// both header kinds, whole and cut short, with and without a stated file size.
std::vector<std::vector<std::uint8_t>> screenCases() {
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::string& name : test::dataFiles({".bmp"})) {
        std::ifstream in(test::dataDir() / name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::uint32_t seed = 3;
    for (const int bits : {8, 24}) {
        // Rows of 3000 pixels lie far enough apart for a small window to read them one by one.
        for (const int width : {1, 3, 4, 5, 7, 33, 300, 3000}) {
            for (const int height : {1, 6, -6, 41, -41}) {
                if (width == 3000 && std::abs(height) > 6)
                    continue;
                BmpFile f;
                f.bits = static_cast<std::uint16_t>(bits);
                f.width = width;
                f.height = height;
                f.headerSize = width == 33 && bits == 8 ? 12 : 40;
                if (bits == 8)
                    f.table = greyTable(width == 5 ? 16 : 256, f.headerSize == 12 ? 3 : 4);
                for (std::size_t i = 0; i < gfx::rowStride(width, bits) * std::abs(height); ++i)
                    f.pixels.push_back(
                        static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24));
                for (const bool sized : {false, true}) {
                    f.bfSize = sized ? static_cast<std::uint32_t>(f.bytes().size()) : 0;
                    const auto whole = f.bytes();
                    for (const std::size_t cut :
                         {whole.size(), whole.size() * 9 / 10, whole.size() / 2, std::size_t{30}}) {
                        files.emplace_back(whole.begin(), whole.begin() + cut);
                    }
                }
            }
        }
    }
    return files;
}

// The screen picture read straight from the file is the read picture turned into one, word for
// word, for every case and window, and both refuse the same, leaving the stream where it was.
TEST(BmpToScreen, EqualsTheReadTurnedIntoAScreenPicture) {
    const Window windows[] = {{}, {1, 1}, {7, 5}, {32, 32}, {256, 220}, {3000, 2}, {0, 4}};
    int compared = 0;
    for (const auto& bytes : screenCases()) {
        for (const Window& w : windows) {
            SCOPED_TRACE(testing::Message() << "file of " << bytes.size() << " bytes, window "
                                            << w.width << " x " << w.height);
            std::vector<std::uint8_t> all(Read::kPrefix, 0xAA);
            all.insert(all.end(), bytes.begin(), bytes.end());
            MemoryStream forDib(all), forScreen(all);
            forDib.seek(Read::kPrefix);
            forScreen.seek(Read::kPrefix);
            gfx::Dib picture;
            const ReadResult read = ReadBmpFromStream(picture, forDib, w);
            const Decoded<gfx::Bitmap> screen = ReadBmpToScreen(forScreen, w);
            ASSERT_EQ(read.error, screen.error());
            if (!read) {
                EXPECT_EQ(forScreen.position(), Read::kPrefix);
                continue;
            }
            EXPECT_TRUE(screen.picture == picture.toBitmap(w.width, w.height));
            ++compared;
        }
    }
    EXPECT_GT(compared, 1500);
}

}  // namespace
}  // namespace formats
