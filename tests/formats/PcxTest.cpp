/*
 * Tests the PCX decoder from three sides: files of other programs against reference pictures,
 * small files put together byte by byte, and long made data against a plain second decoder.
 * PcxFile and pcx() build the bytes, decode() runs them through a memory stream, and indices()
 * turns the result into numbers that can be compared. Refusals are checked for their error, the
 * stream position and the absence of a picture. The last tests hold readToScreen to the same
 * results as decoding first and converting afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/Pcx.h"
#include "formats/Stream.h"
#include "tests/formats/Reference.h"

namespace formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A PCX file put together field by field.
struct PcxFile {
    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1;
    std::uint8_t bitsPerPixel = 8;
    std::uint8_t planes = 1;
    // The bounds are inclusive, so four zeros mean a picture of 1 x 1 and the default header is
    // already a valid one.
    std::uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::uint16_t bytesPerLine = 1;
    std::array<std::uint8_t, 48> palette{};
    Bytes data;
    // Follows the run-length data; the palette tests put a marker byte and 256 colours of three
    // bytes here.
    Bytes tail;

    // The header is 128 bytes with 16-bit fields stored low byte first: a width of 320 gives xMax
    // 319, or 0x013F, stored as 3F 01. Header bytes with no field here stay 0. No field is
    // checked, so tests can build broken headers as easily as sound ones.
    Bytes bytes() const {
        Bytes b(128, 0);
        auto put16 = [&](std::size_t at, std::uint16_t v) {
            b[at] = static_cast<std::uint8_t>(v);
            b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        };
        b[0] = manufacturer;
        b[1] = version;
        b[2] = encoding;
        b[3] = bitsPerPixel;
        put16(4, xMin);
        put16(6, yMin);
        put16(8, xMax);
        put16(10, yMax);
        std::copy(palette.begin(), palette.end(), b.begin() + 16);
        b[65] = planes;
        put16(66, bytesPerLine);
        // Reserved first, which also keeps GCC 12 at -O3 from a false -Warray-bounds.
        b.reserve(b.size() + data.size() + tail.size());
        b.insert(b.end(), data.begin(), data.end());
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    }
};

// Sizes run from 1 to 65536 because the header stores the last column and row. A size of 0 would
// wrap to 65535 and ask for the largest picture instead of an empty one.
PcxFile pcx(int bits, int planes, int width, int height, int bytesPerLine, Bytes data = {}) {
    PcxFile f;
    f.bitsPerPixel = static_cast<std::uint8_t>(bits);
    f.planes = static_cast<std::uint8_t>(planes);
    f.xMax = static_cast<std::uint16_t>(width - 1);
    f.yMax = static_cast<std::uint16_t>(height - 1);
    f.bytesPerLine = static_cast<std::uint16_t>(bytesPerLine);
    f.data = std::move(data);
    return f;
}

// The colour table index of pixel (x, y) of a 1-, 4- or 8-bit picture.
int indexAt(const gfx::Dib& dib, int x, int y) {
    // Pixels are packed from the top bit down. At 1 bit, x = 10 lies in row[1] and is shifted down
    // by 7 - 2 = 5; at 4 bits an even x takes the upper half, so 0x14 holds 1 and then 4. Other
    // depths fall to the default and are read as one byte a pixel, which does not suit 24-bit
    // rows.
    const std::uint8_t* row = dib.rowFromTop(y);
    switch (dib.bitCount()) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        default:
            return row[x];
    }
}

std::vector<std::vector<int>> indices(const gfx::Dib& dib) {
    std::vector<std::vector<int>> rows(dib.height());
    for (int y = 0; y < dib.height(); ++y) {
        for (int x = 0; x < dib.width(); ++x)
            rows[y].push_back(indexAt(dib, x, y));
    }
    return rows;
}

// The picture stays with the decoder, so use the pointer before that decoder reads again or goes
// out of scope. A refusal gives null and drops the error; tests that need the error call
// readFromStream themselves.
const gfx::Dib* decode(PcxDecoder& decoder, const PcxFile& file) {
    MemoryStream stream(file.bytes());
    return decoder.readFromStream(stream) ? decoder.picture() : nullptr;
}

// --- Files written by other programs ---

struct CorpusCase {
    const char* file;
    // The depth of the decoded picture, not of the header: four planes of 1 bit give 4, and three
    // planes of 8 bits give 24.
    int bits;
    // The picture to match; empty means FILE.ref.png.
    const char* reference = nullptr;
    // Printed when the comparison fails, for a case whose reference is not the usual one.
    const char* why = nullptr;
};

TEST(PcxDecoderTest, DecodesFilesOfOtherProgramsLikeTheirReference) {
    const CorpusCase cases[] = {
        {"generated/pcx/im_24bit_wizard_120x120.pcx", 24},
        {"generated/pcx/im_8bit_palette_70x46.pcx", 8},
        {"generated/pcx/netpbm_1bit_bw_70x46.pcx", 1},
        {"generated/pcx/netpbm_24bit_320x240.pcx", 24},
        {"generated/pcx/netpbm_24bit_37x23.pcx", 24},
        {"generated/pcx/netpbm_4planes_16colour_70x46.pcx", 4},
        {"generated/pcx/netpbm_4planes_stdpalette_61x41.pcx", 4},
        {"generated/pcx/netpbm_8bit_37x23.pcx", 8},
        {"generated/pcx/netpbm_8bit_70x46.pcx", 8},
        {"generated/pcx/netpbm_8bit_xpos10_ypos7_37x23.pcx", 8},
        // Packed 4-bit values are looked up as stored, as the reference decoders do.
        {"generated/pcx/netpbm_packed4_16colour_37x23.pcx", 4},
        {"generated/pcx/netpbm_packed4_16colour_61x41.pcx", 4},
        {"generated/pcx/pil_modeL_61x41.pcx", 8},
        {"generated/pcx/pil_modeP_70x46.pcx", 8},
        {"generated/pcx/pil_modeRGB_37x23.pcx", 24},
        {"image-rs/pcx/256-palette.pcx", 8},
        {"kryptan-pcx/gmarbles.pcx", 8},
        // Odd widths of 4-plane pictures: the last pixel is decoded.
        {"kryptan-pcx/tiny.pcx", 4},
        {"pillow/pcx/p_4_planes.pcx", 4},
        {"pillow/pcx/odd_stride.pcx", 8},
        {"pillow/pcx/pil184.pcx", 1},
        {"kryptan-pcx/CGA_BW.PCX", 1, "kryptan-pcx/CGA_BW.PCX.alt-netpbm.png",
         "1-bit pictures take the header palette (here red and black), as netpbm does; the "
         "reference decoder paints every 1-bit file black and white"},
    };
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.file);
        PcxDecoder decoder;
        // An ASSERT leaves the whole test, so a file that fails to decode hides the cases after
        // it, while a wrong pixel found by an EXPECT lets the loop go on.
        ASSERT_TRUE(decoder.readFromFile(test::dataFile(c.file)));
        const gfx::Dib& dib = *decoder.picture();
        EXPECT_EQ(dib.bitCount(), c.bits);
        const std::string ref = c.reference ? c.reference : std::string(c.file) + ".ref.png";
        EXPECT_EQ(test::differenceFrom(dib.toBitmap(), ref), "") << (c.why ? c.why : "");
    }
}

TEST(PcxDecoderTest, OneBitPictureWithAnAllBlackHeaderPaletteIsBlack) {
    // Pillow writes 1-bit files whose header palette entries 0 and 1 are both black; the
    // reference decoders fall back to black and white, we show the palette as stored.
    const std::string file = "generated/pcx/pil_mode1_37x23.pcx";
    PcxDecoder decoder;
    ASSERT_TRUE(decoder.readFromFile(test::dataFile(file)));
    // Taken by value because its colour table is changed below.
    gfx::Dib dib = *decoder.picture();
    const gfx::Bitmap shown = dib.toBitmap();
    ASSERT_EQ(shown.width(), 37);
    ASSERT_EQ(shown.height(), 23);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), gfx::kBlack);
    }
    // The bits themselves are the reference's black and white picture.
    dib.table()[1] = gfx::toPixel(gfx::kWhite);
    // With entry 1 now white, the pixels of index 1 turn from black to white. A match proves that
    // the indices were decoded correctly and that the black picture came from the palette alone.
    EXPECT_EQ(test::differenceFrom(dib.toBitmap(), file + ".ref.png"), "");
}

// The five accepted layouts, as bits x planes, are 1 x 1, 1 x 4, 4 x 1, 8 x 1 and 8 x 3. Others
// must fail with UnsupportedLayout, which keeps them apart from damaged files.
TEST(PcxDecoderTest, RefusesVariantsOutsideTheFive) {
    for (const char* file : {
             "kryptan-pcx/CGA_RGBI.PCX",                        // 2 bits x 1 plane
             "generated/pcx/netpbm_packed2_4colour_70x46.pcx",  // 2 bits x 1 plane
             "generated/pcx/netpbm_2planes_4colour_37x23.pcx",  // 1 bit x 2 planes
             "generated/pcx/im_32bit_alpha_wiz48.pcx",          // 8 bits x 4 planes
             "pillow/pcx/ossfuzz-4836216264589312.pcx",         // 1 bit x 2 planes
         }) {
        SCOPED_TRACE(file);
        PcxDecoder decoder;
        EXPECT_EQ(decoder.readFromFile(test::dataFile(file)).error, ReadError::UnsupportedLayout);
        EXPECT_EQ(decoder.picture(), nullptr);
    }
}

// --- Run-length data and scan lines ---

struct RunCase {
    const char* name;
    PcxFile file;
    // One inner vector per row from the top, with one colour index per pixel.
    std::vector<std::vector<int>> want;
};

TEST(PcxDecoderTest, DecodesRunLengthDataAsOneStream) {
    // 0xC2, 4 tells the two readings apart: as runs it gives 4, 4, as stored bytes it would give
    // 194, 4.
    PcxFile storedEncoding = pcx(8, 1, 4, 1, 4, {0xC2, 4});
    storedEncoding.encoding = 0;
    // A byte below 0xC0 stands for itself; any other is a count in its low six bits, followed by
    // the value to repeat. The value is taken as it is, so 193, 192 writes one 192. In the
    // long-line case 5 bytes are stored for 3 pixels: row 0 shows 1, 2, 3, bytes 4 and 5 are
    // dropped, and row 1 starts at 6. The two input limit cases have a picture of 4 bytes and so 8
    // bytes of input: the first fits exactly, the second spends all 8 on empty runs and never
    // reaches 1, 2.
    const RunCase cases[] = {
        {"literal bytes", pcx(8, 1, 4, 1, 4, {1, 2, 3, 191}), {{1, 2, 3, 191}}},
        {"run byte 192 writes nothing and skips its value",
         pcx(8, 1, 4, 1, 4, {192, 7, 1, 2}),
         {{1, 2, 0, 0}}},
        {"193 then 192 writes one 192", pcx(8, 1, 4, 1, 4, {193, 192, 5}), {{192, 5, 0, 0}}},
        {"a run is cut at the end of the picture",
         pcx(8, 1, 4, 1, 4, {0xC6, 9, 1}),
         {{9, 9, 9, 9}}},
        {"a run goes on into the next line", pcx(8, 1, 2, 2, 2, {0xC3, 7, 1}), {{7, 7}, {7, 1}}},
        {"a run byte with no value ends the data",
         pcx(8, 1, 2, 2, 2, {0xC1, 7, 0xC3}),
         {{7, 0}, {0, 0}}},
        {"encoding byte 0 is still run-length data", storedEncoding, {{4, 4, 0, 0}}},
        // Only twice the picture's bytes of input are read.
        {"input within twice the picture",
         pcx(8, 1, 4, 1, 4, {192, 0, 192, 0, 192, 0, 1, 2}),
         {{1, 2, 0, 0}}},
        {"input past twice the picture",
         pcx(8, 1, 4, 1, 4, {192, 0, 192, 0, 192, 0, 192, 0, 1, 2}),
         {{0, 0, 0, 0}}},
        {"a long line is cut to the picture",
         pcx(8, 1, 3, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         {{1, 2, 3}, {6, 7, 8}}},
        {"a short line leaves the rest 0",
         pcx(8, 1, 4, 2, 2, {1, 2, 3, 4}),
         {{1, 2, 0, 0}, {3, 4, 0, 0}}},
        {"no data at all", pcx(8, 1, 3, 2, 3), {{0, 0, 0}, {0, 0, 0}}},
        {"1 bit per pixel",
         pcx(1, 1, 10, 1, 2, {0xA5, 0xC1, 0xC0}),
         {{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}}},
        // Packed 4-bit values are not bit-exchanged; an odd width keeps its last pixel.
        {"4 bits packed", pcx(4, 1, 3, 1, 2, {0x14, 0xC1, 0xC6}), {{1, 4, 12}}},
        // Pixel x is bit 7 - x of each plane's byte; plane p weighs 2^p.
        {"4 planes, odd width",
         pcx(1, 4, 5, 1, 1, {0b10001000, 0b01001000, 0b00101000, 0b00011000}),
         {{1, 2, 4, 8, 15}}},
        {"4 planes, short lines leave bits 0",
         pcx(1, 4, 12, 1, 1, {0xC1, 0xFF, 0xC1, 0xFF, 0xC1, 0xFF, 0xC1, 0xFF}),
         {{15, 15, 15, 15, 15, 15, 15, 15, 0, 0, 0, 0}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        PcxDecoder decoder;
        const gfx::Dib* dib = decode(decoder, c.file);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(indices(*dib), c.want);
    }
}

// The decoding steps taken one byte at a time, as plainly as they can be written.
Bytes decodeOneByteAtATime(const Bytes& input, std::size_t size) {
    // Serves as the expected result for the long data test, so it should stay independent of the
    // decoder's own code. It has no limit of twice the picture's size on its input, so the two
    // agree only while the data stays below that limit.
    Bytes out;
    std::size_t i = 0;
    while (out.size() < size && i < input.size()) {
        const std::uint8_t b = input[i++];
        if (b < 0xC0) {
            out.push_back(b);
            continue;
        }
        // A run byte at the very end has no value to repeat and writes nothing.
        if (i == input.size())
            break;
        const std::uint8_t value = input[i++];
        // 0xC3 repeats the value three times and 0xC0 not at all, though its value byte has been
        // consumed either way. A run that passes the end of the picture is cut there.
        for (int k = 0; k < (b & 63) && out.size() < size; ++k)
            out.push_back(value);
    }
    // Whatever the data did not reach is 0, as the decoder is expected to leave it.
    out.resize(size, 0);
    return out;
}

// How often each kind of token comes in made data, out of 100: literals, runs of one and two
// (which the block step with shuffles takes without a run store), longer runs, runs of 0.
struct TokenMix {
    const char* name;
    // The five have to add up to 100, since an empty run is made for whatever the first four leave
    // over. Many empty runs lengthen the input without producing pixels and could push it past the
    // decoder's input limit.
    unsigned literals, ones, twos, longer, empty;
    // At least 1, because it is used as a divisor.
    unsigned longestStretch;  // of literals in a row
};

// Returns tokens that expand to at least `size` bytes. The last token may overshoot, by up to 62
// bytes for a run of 63, so a caller that wants the data to end early has to leave room. The same
// seed gives the same data, which makes a failure repeatable.
Bytes madeData(const TokenMix& mix, std::size_t size, std::uint32_t seed) {
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    Bytes data;
    std::size_t produced = 0;
    while (produced < size) {
        // The pick is reduced by each share it has passed, and the failed test before each
        // subtraction keeps it from going below zero. With shares 75, 0, 0, 23 a pick of 80
        // becomes 5, stays 5 twice, and is below 23: a longer run.
        unsigned pick = next() % 100;
        const auto run = [&](unsigned count) {
            data.push_back(static_cast<std::uint8_t>(0xC0 | count));
            data.push_back(static_cast<std::uint8_t>(next()));
            produced += count;
        };
        if (pick < mix.literals) {
            for (unsigned k = 1 + next() % mix.longestStretch; k > 0; --k, ++produced)
                data.push_back(next() % 0xC0);
        } else if ((pick -= mix.literals) < mix.ones) {
            run(1);
        } else if ((pick -= mix.ones) < mix.twos) {
            run(2);
        } else if ((pick -= mix.twos) < mix.longer) {
            // 3 to 63, the largest count that six bits hold.
            run(3 + next() % 61);
        } else {
            run(0);
        }
    }
    return data;
}

TEST(PcxDecoderTest, LongDataDecodesLikeTheStepsOneByteAtATime) {
    // Lines of several lengths: longer and shorter than the row, runs crossing line ends, and
    // data ending inside the picture; tokens falling at every place of the blocks the decoder
    // takes at once, in mixes from mostly literals to mostly runs.
    const TokenMix mixes[] = {
        {"literals and runs of every length", 75, 0, 0, 23, 2, 20},
        {"like a photograph", 45, 30, 17, 7, 1, 4},
        {"runs of one and two only", 10, 50, 40, 0, 0, 2},
        {"mostly long runs", 20, 10, 10, 55, 5, 3},
    };
    const struct {
        int width, height, bytesPerLine;
    } shapes[] = {{997, 9, 998}, {40, 200, 40}, {33, 250, 35}, {64, 150, 20}};
    for (const auto step : {PcxDecoder::BlockStep::Shuffles, PcxDecoder::BlockStep::Compares}) {
        const bool shuffles = step == PcxDecoder::BlockStep::Shuffles;
        SCOPED_TRACE(shuffles ? "with shuffles" : "with compares");
        // A step that is not available is skipped, but just the shuffles may be missing: if the
        // compares are turned down, the EXPECT below fails.
        if (!PcxDecoder::useBlockStep(step)) {
            // Only a processor without the shuffles may lack them.
            EXPECT_TRUE(shuffles);
            continue;
        }
        for (const TokenMix& mix : mixes) {
            SCOPED_TRACE(mix.name);
            // Restarted for each mix, so both block steps decode exactly the same data.
            std::uint32_t seed = 12345;
            for (const auto& shape : shapes) {
                SCOPED_TRACE(shape.width);
                const std::size_t size = std::size_t(shape.bytesPerLine) * shape.height;
                // The 600 bytes left out are far more than one token can overshoot, so the last
                // rows also test the zero fill.
                Bytes data = madeData(mix, size - 600, ++seed);  // ends before the picture does
                const Bytes want = decodeOneByteAtATime(data, size);
                PcxDecoder decoder;
                const gfx::Dib* dib =
                    decode(decoder, pcx(8, 1, shape.width, shape.height, shape.bytesPerLine, data));
                ASSERT_NE(dib, nullptr);
                // A row shows the smaller of the two lengths. For the shape 64 wide with 20 bytes
                // per line, 20 bytes come from the data and the other 44 must be 0; for 33 with
                // 35, the last two bytes of each line are dropped.
                const int used = std::min(shape.width, shape.bytesPerLine);
                for (int y = 0; y < shape.height; ++y) {
                    Bytes line(want.begin() + y * shape.bytesPerLine,
                               want.begin() + y * shape.bytesPerLine + used);
                    line.resize(shape.width, 0);
                    ASSERT_EQ(Bytes(dib->rowFromTop(y), dib->rowFromTop(y) + shape.width), line)
                        << "row " << y;
                }
            }
        }
    }
    // The choice is static and outlasts this test, so the shuffles are asked for again before
    // other tests decode.
    PcxDecoder::useBlockStep(PcxDecoder::BlockStep::Shuffles);
}

TEST(PcxDecoderTest, BuildsTrueColourFromRedGreenBluePlanes) {
    // Two lines of three planes; the planes of line 0 are 2 bytes each, the second line's run
    // crosses from its red into its green plane.
    PcxDecoder decoder;
    const gfx::Dib* dib =
        decode(decoder, pcx(8, 3, 2, 2, 2, {10, 11, 20, 21, 30, 31, 0xC3, 40, 50, 60, 61}));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->bitCount(), 24);
    EXPECT_EQ(dib->pixel(0, 0), gfx::rgb(10, 20, 30));
    EXPECT_EQ(dib->pixel(1, 0), gfx::rgb(11, 21, 31));
    EXPECT_EQ(dib->pixel(0, 1), gfx::rgb(40, 40, 60));
    EXPECT_EQ(dib->pixel(1, 1), gfx::rgb(40, 50, 61));
    // Blue, green, red in memory.
    EXPECT_EQ(dib->rowFromTop(0)[0], 30);
    EXPECT_EQ(dib->rowFromTop(0)[2], 10);

    // Planes shorter than the width: the missing bytes are 0.
    const gfx::Dib* shortLines = decode(decoder, pcx(8, 3, 3, 1, 2, {1, 2, 3, 4, 5, 6}));
    ASSERT_NE(shortLines, nullptr);
    // Each plane has two bytes for three pixels: red 1, 2, green 3, 4, blue 5, 6. Pixel 1 takes
    // the second of each, and pixel 2 has none left.
    EXPECT_EQ(shortLines->pixel(1, 0), gfx::rgb(2, 4, 6));
    EXPECT_EQ(shortLines->pixel(2, 0), gfx::kBlack);
}

TEST(PcxDecoderTest, TakesSixteenColoursFromTheHeader) {
    // 0x1F holds the indices 1 and 15. The palette bytes count up from 1, so entry n is 3n + 1, 3n
    // + 2, 3n + 3, and a wrong offset or colour order would show in the values.
    PcxFile f = pcx(4, 1, 2, 1, 1, {0x1F});
    for (int i = 0; i < 48; ++i)
        f.palette[i] = static_cast<std::uint8_t>(i + 1);
    PcxDecoder decoder;
    const gfx::Dib* dib = decode(decoder, f);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->pixel(0, 0), gfx::rgb(4, 5, 6));     // entry 1
    EXPECT_EQ(dib->pixel(1, 0), gfx::rgb(46, 47, 48));  // entry 15

    // The same header palette read at 1 bit: 0x40 is 01 in its top two bits, giving index 0 and
    // then index 1.
    f.bitsPerPixel = 1;
    f.data = {0x40};
    dib = decode(decoder, f);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->bitCount(), 1);
    EXPECT_EQ(dib->pixel(0, 0), gfx::rgb(1, 2, 3));
    EXPECT_EQ(dib->pixel(1, 0), gfx::rgb(4, 5, 6));
    // The header holds 7, 8, 9 for entry 2, so a 0 here shows that it was not copied.
    EXPECT_EQ(dib->table()[2], 0u);  // only two entries for 1 bit
}

// --- The 256-colour palette at the end of the file ---

struct PaletteCase {
    const char* name;
    std::uint8_t version;
    std::uint8_t marker;
    gfx::Color entry0, entry1, entry255;
};

// With marker 10 each stored value is multiplied by 4 and cut to 8 bits: 63 gives 252, 64 gives
// 256 and so 0, and 255 gives 1020, of which 252 remains. With marker 12 the same bytes are used
// unchanged. A version or marker that does not fit is no refusal: the picture still decodes, in
// black.
TEST(PcxDecoderTest, ReadsTheTailPaletteOnlyWhenVersionAndMarkerAllowIt) {
    const gfx::Color black = gfx::kBlack;
    const PaletteCase cases[] = {
        {"version 5, marker 12: as stored", 5, 12, gfx::rgb(63, 64, 1), gfx::rgb(255, 128, 0),
         gfx::rgb(7, 8, 9)},
        {"version 2, marker 12", 2, 12, gfx::rgb(63, 64, 1), gfx::rgb(255, 128, 0),
         gfx::rgb(7, 8, 9)},
        {"marker 10: six-bit values times 4, low 8 bits", 5, 10, gfx::rgb(252, 0, 4),
         gfx::rgb(252, 0, 0), gfx::rgb(28, 32, 36)},
        {"version 3 keeps the palette black", 3, 12, black, black, black},
        {"version 4 keeps the palette black", 4, 10, black, black, black},
        {"marker 11 keeps the palette black", 5, 11, black, black, black},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The three pixels use the indices 0, 1 and 255, the ends of the table and a neighbour.
        // 255 is above 0xBF and so has to be written as a run of one.
        PcxFile f = pcx(8, 1, 3, 1, 3, {0, 1, 0xC1, 255});
        f.version = c.version;
        // One marker byte and 256 x 3 colour bytes. Entry n starts at 1 + 3n, which puts entry 255
        // at 1 + 765.
        f.tail.assign(769, 0);
        f.tail[0] = c.marker;
        const std::uint8_t entries[][3] = {{63, 64, 1}, {255, 128, 0}};
        std::copy(&entries[0][0], &entries[0][0] + 6, f.tail.begin() + 1);
        f.tail[1 + 765] = 7;
        f.tail[1 + 766] = 8;
        f.tail[1 + 767] = 9;
        PcxDecoder decoder;
        const gfx::Dib* dib = decode(decoder, f);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->pixel(0, 0), c.entry0);
        EXPECT_EQ(dib->pixel(1, 0), c.entry1);
        EXPECT_EQ(dib->pixel(2, 0), c.entry255);
    }
}

// Missing data is not an error as long as the header is sound. The file is 128 bytes long, too
// short for a tail palette as well, so both the colour table and the pixels must be 0.
TEST(PcxDecoderTest, HeaderWithoutDataGivesABlackPictureOfItsSize) {
    PcxDecoder decoder;
    const gfx::Dib* dib = decode(decoder, pcx(8, 1, 300, 200, 300));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), 300);
    EXPECT_EQ(dib->height(), 200);
    EXPECT_EQ(dib->bitCount(), 8);
    for (std::uint32_t entry : dib->table())
        ASSERT_EQ(entry, 0u);
    for (std::uint8_t b : dib->pixels())
        ASSERT_EQ(b, 0);
}

TEST(PcxDecoderTest, RowPaddingAndRowsPastTheDataAreZero) {
    // Debug builds start the picture from a pattern, so a byte the decoder leaves unwritten
    // shows here.
    const struct {
        const char* name;
        PcxFile file;
        // The bytes of a row that data may reach, which can be more than the width needs. Nine
        // pixels from bit planes need 5 bytes, but two whole bytes per plane make 16 pixels, or 8
        // bytes.
        std::size_t usedBytes;  // of each row
        int dataRows;
    } cases[] = {
        {"24 bits, odd width", pcx(8, 3, 37, 6, 37, Bytes(3 * 37 * 2, 0x55)), 3 * 37, 2},
        {"8 bits, lines shorter than the row", pcx(8, 1, 10, 5, 4, Bytes(4 * 3, 0x55)), 4, 3},
        {"1 bit", pcx(1, 1, 9, 4, 2, Bytes(2 * 2, 0x55)), 2, 2},
        {"4 bit planes", pcx(1, 4, 9, 4, 2, Bytes(4 * 2, 0x55)), 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PcxDecoder decoder;
        const gfx::Dib* dib = decode(decoder, c.file);
        ASSERT_NE(dib, nullptr);
        for (int y = 0; y < dib->height(); ++y) {
            const std::uint8_t* row = dib->rowFromTop(y);
            // Rows past the data have to be 0 from their first byte, the others from the end of
            // their used bytes.
            const std::size_t zeroFrom = y < c.dataRows ? c.usedBytes : 0;
            // Guards the case table: if the data ended earlier than dataRows says, the zero check
            // would pass without testing a filled row. 0x55 is a literal and leaves a nonzero
            // first byte in each layout, also in bit planes, where pixels 0 and 1 become 0 and 15.
            if (y < c.dataRows) {
                ASSERT_NE(row[0], 0) << "row " << y << " holds no data";
            }
            ASSERT_TRUE(std::all_of(row + zeroFrom, row + dib->stride(),
                                    [](std::uint8_t b) { return b == 0; }))
                << "row " << y;
        }
    }
}

// --- Refusals ---

struct RefusalCase {
    const char* name;
    Bytes bytes;
    ReadError why;
};

TEST(PcxDecoderTest, RefusesBadHeadersAndPutsThePositionBack) {
    // Starts from a sound 4 x 4 file and changes what the case names, so the refusal can be put
    // down to that change.
    auto with = [](auto change) {
        PcxFile f = pcx(8, 1, 4, 4, 4, {1, 2, 3, 4});
        change(f);
        return f.bytes();
    };
    // One byte short of a full header, the closest length that must still be refused.
    Bytes shortFile = pcx(8, 1, 4, 4, 4).bytes();
    shortFile.resize(127);
    // The bounds of the base file end at 3, so xMin = 5 lies beyond xMax. The last case asks for
    // 65536 x 65536 x 3 bytes, or 12 GiB, and has to be refused by its size before the missing
    // data could matter.
    const RefusalCase cases[] = {
        {"empty", {}, ReadError::ShortHeader},
        {"shorter than a header", shortFile, ReadError::ShortHeader},
        {"first byte 11", with([](PcxFile& f) { f.manufacturer = 11; }), ReadError::Unreadable},
        {"2 bits x 1 plane", with([](PcxFile& f) { f.bitsPerPixel = 2; }),
         ReadError::UnsupportedLayout},
        {"8 bits x 4 planes", with([](PcxFile& f) { f.planes = 4; }), ReadError::UnsupportedLayout},
        {"1 bit x 3 planes", with([](PcxFile& f) {
             f.bitsPerPixel = 1;
             f.planes = 3;
         }),
         ReadError::UnsupportedLayout},
        {"Xmax below Xmin", with([](PcxFile& f) { f.xMin = 5; }), ReadError::Unreadable},
        {"Ymax below Ymin", with([](PcxFile& f) {
             f.yMin = 9;
             f.yMax = 8;
         }),
         ReadError::Unreadable},
        {"bytes per line 0", with([](PcxFile& f) { f.bytesPerLine = 0; }), ReadError::Unreadable},
        {"65536 x 65536 x 24 bits from a tiny file", with([](PcxFile& f) {
             f.planes = 3;
             f.xMax = f.yMax = 65535;
             f.bytesPerLine = 65535;
         }),
         ReadError::TooLarge},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture starts 5 bytes into the stream.
        Bytes bytes(5, 0xEE);
        // Starting away from 0 tells a position that is put back from one that is simply rewound
        // to the start.
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        MemoryStream stream(bytes);
        stream.seek(5);
        PcxDecoder decoder;
        // A good read comes first, so that the null picture after the refusal shows that the
        // earlier picture was dropped and not left in place.
        MemoryStream good(pcx(8, 1, 2, 2, 2).bytes());
        ASSERT_TRUE(decoder.readFromStream(good));
        EXPECT_EQ(decoder.readFromStream(stream).error, c.why);
        EXPECT_EQ(stream.position(), 5u);
        EXPECT_EQ(decoder.picture(), nullptr);
        MemoryStream again(bytes);
        again.seek(5);
        // The direct way to the screen has to refuse with the same error and restore its stream
        // too.
        const Decoded<gfx::Bitmap> screen = PcxDecoder::readToScreen(again);
        EXPECT_EQ(screen.error(), c.why) << "to the screen";
        EXPECT_TRUE(screen.picture.empty());
        EXPECT_EQ(again.position(), 5u);
    }
}

TEST(PcxDecoderTest, BoundsThePictureByTheFileSize) {
    // Run-length data expands at most 63 times, so a small file can fill at most 64 MiB.
    EXPECT_EQ(PcxDecoder::pictureLimit(0), 64ull << 20);
    // 64 bytes of picture are allowed for each byte of file, so 3 MiB allow 192 MiB. The 64 MiB
    // above are the floor for small files, and the largest size of a Dib is the ceiling below.
    EXPECT_EQ(PcxDecoder::pictureLimit(3ull << 20), 192ull << 20);
    EXPECT_EQ(PcxDecoder::pictureLimit(1ull << 40), gfx::Dib::kMaxPixelBytes);

    PcxDecoder decoder;
    // 8192 x 8192 is 2^26 bytes, exactly the 64 MiB floor, and is accepted; one more row is
    // refused. The run of three 9s fills the columns 0 to 2.
    const gfx::Dib* atLimit = decode(decoder, pcx(8, 1, 8192, 8192, 8192, {0xC3, 9}));
    ASSERT_NE(atLimit, nullptr);
    EXPECT_EQ(indexAt(*atLimit, 2, 0), 9);
    EXPECT_EQ(indexAt(*atLimit, 3, 0), 0);
    EXPECT_EQ(decode(decoder, pcx(8, 1, 8192, 8193, 8192)), nullptr);
    MemoryStream tooLarge(pcx(8, 1, 8192, 8193, 8192).bytes());
    EXPECT_EQ(decoder.readFromStream(tooLarge).error, ReadError::TooLarge);
}

TEST(PcxDecoderTest, ReadsFilesAndRefusesAMissingOne) {
    PcxDecoder decoder;
    ASSERT_TRUE(decoder.readFromFile(test::dataFile("kryptan-pcx/tiny.pcx")));
    EXPECT_EQ(decoder.picture()->width(), 3);
    EXPECT_EQ(decoder.readFromFile(test::dataFile("no-such-file.pcx")).error,
              ReadError::CannotOpen);
    // A failed open clears the picture of the successful read before it.
    EXPECT_EQ(decoder.picture(), nullptr);
}

// --- Straight into the screen picture ---

// Random data of every kind of token: literals, runs of every length 0..63 (values with the
// top bits set among them), runs crossing line and plane ends.
Bytes mixedData(std::size_t size, std::uint32_t seed) {
    // The product wraps at 32 bits by design, and the upper half is used because the low bits of
    // such a generator repeat quickly.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    Bytes data;
    std::size_t produced = 0;
    while (produced < size) {
        // About one token in three is a run. Both kinds may come out empty, and the loop goes on
        // until enough bytes are produced, so the last token may pass `size`.
        if (next() % 3 == 0) {
            const unsigned count = next() % 64;
            data.push_back(static_cast<std::uint8_t>(0xC0 | count));
            data.push_back(static_cast<std::uint8_t>(next()));
            produced += count;
        } else {
            for (unsigned k = next() % 40; k > 0; --k, ++produced)
                data.push_back(next() % 0xC0);
        }
    }
    return data;
}

// Returns the .pcx files of the test data, sound or not, followed by made ones: 5 layouts x 5
// widths x 3 line lengths give 75, and each of the 15 with 8 bits and one plane comes twice more
// with a tail palette, which makes 105.
std::vector<Bytes> screenCases() {
    std::vector<Bytes> files;
    for (const std::string& name : test::dataFiles({".pcx"})) {
        std::ifstream in(test::dataDir() / name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const struct { int bits, planes; } variants[] = {{1, 1}, {1, 4}, {4, 1}, {8, 1}, {8, 3}};
    std::uint32_t seed = 7;
    for (const auto& v : variants) {
        for (const int width : {1, 7, 33, 300, 997}) {
            // Bytes that one plane needs for a line, rounded up: 33 pixels of 4 bits are 132 bits,
            // or 17 bytes. Half of that can be 0 for a width of 1, which the decoder refuses, so
            // the shortest line below is held at 1.
            const int lineBytes = (width * v.bits + 7) / 8;
            // Lines shorter than the pixels need, exact, and longer.
            for (const int bytesPerLine : {std::max(1, lineBytes / 2), lineBytes, lineBytes + 3}) {
                // Ties the height to the width for some variety while keeping it at 37 rows or
                // fewer: 300 gives 5 rows and 997 gives 36.
                const int height = 1 + width % 37;
                PcxFile f = pcx(v.bits, v.planes, width, height, bytesPerLine);
                f.data = mixedData(std::size_t(bytesPerLine) * v.planes * height, ++seed);
                for (std::size_t i = 0; i < f.palette.size(); ++i)
                    f.palette[i] = static_cast<std::uint8_t>(seed * 31 + i * 57);
                files.push_back(f.bytes());
                if (v.bits == 8 && v.planes == 1) {
                    // With an eight-bit and a six-bit tail palette.
                    for (const std::uint8_t marker : {12, 10}) {
                        // Assigned, not appended, so that the second palette replaces the first.
                        f.tail = {marker};
                        for (int i = 0; i < 768; ++i)
                            f.tail.push_back(static_cast<std::uint8_t>(i * 7 + seed));
                        files.push_back(f.bytes());
                    }
                }
            }
        }
    }
    return files;
}

// The screen picture made as the file is decoded equals the decoded picture turned into one,
// word for word, for every variant and window, whole and cut short, and both refuse the same.
TEST(PcxToScreen, EqualsTheDecodeTurnedIntoAScreenPicture) {
    // The empty braces leave the window at its defaults. The others cut inside the picture, reach
    // beyond it in one direction or both, or have no columns at all.
    const Window windows[] = {{}, {1, 1}, {7, 5}, {32, 32}, {256, 220}, {3000, 2}, {0, 4}};
    int compared = 0;
    for (const Bytes& whole : screenCases()) {
        // The cut at 128 leaves just the header and the one at 100 less than that, which both ways
        // must refuse. The shorter cuts in between also take away the tail palette.
        for (const std::size_t cut : {whole.size(), whole.size() * 9 / 10, whole.size() / 2,
                                      std::size_t{128}, std::size_t{100}}) {
            const Bytes bytes(whole.begin(), whole.begin() + std::min(cut, whole.size()));
            for (const Window& w : windows) {
                SCOPED_TRACE(testing::Message()
                             << "file of " << whole.size() << " bytes cut at " << cut << ", window "
                             << w.width << " x " << w.height);
                // Each way gets its own stream, because a read moves the position.
                MemoryStream forDib(bytes);
                PcxDecoder decoder;
                const ReadResult read = decoder.readFromStream(forDib, w);
                MemoryStream forScreen(bytes);
                const Decoded<gfx::Bitmap> screen = PcxDecoder::readToScreen(forScreen, w);
                ASSERT_EQ(read.error, screen.error());
                if (!read) {
                    // A refused read puts the position back to where it began, here 0.
                    EXPECT_EQ(forScreen.position(), 0u);
                    continue;
                }
                EXPECT_TRUE(screen.picture == decoder.picture()->toBitmap(w.width, w.height));
                ++compared;
            }
        }
    }
    // Keeps the test from passing because nearly everything was refused. The 105 made files, whole
    // and cut to their header, already come to 105 x 2 x 7 = 1470 comparisons.
    EXPECT_GT(compared, 1000);
}

TEST(PcxToScreen, RowsPastTheDataTakeTheColourOfIndexZero) {
    // The data, and the tail palette read as data after it, end at row 258 of 300; the
    // palette's entry 0 is not black.
    PcxFile f = pcx(8, 1, 3, 300, 3, {1, 2, 3, 4, 5, 6});
    // The marker 12 is also a literal when it is read as data. With the 6 data bytes before it and
    // the 768 after it there are 775 bytes at 3 to a row: 258 full rows and one byte of row 258.
    f.tail.push_back(12);
    // Entry n is n % 100 + 10 and the two values after it, at most 111 and so below 0xC0. Larger
    // values would be read as runs and could fill the rows that have to stay empty.
    for (int i = 0; i < 768; ++i)  // literals only
        f.tail.push_back(static_cast<std::uint8_t>(i / 3 % 100 + 10 + i % 3));
    MemoryStream stream(f.bytes());
    const auto screen = PcxDecoder::readToScreen(stream);
    ASSERT_TRUE(screen.ok());
    // The sixth data byte. Entry 6 is 16, 17, 18, or 10 11 12 in hexadecimal.
    EXPECT_EQ(screen.picture.row(1)[2], 0x101112u);  // index 6
    // Row 299 got no data and keeps index 0, which shows as 10, 11, 12 from the palette and not as
    // black.
    EXPECT_EQ(screen.picture.row(299)[0], 0x0A0B0Cu);
}

}  // namespace
}  // namespace formats
