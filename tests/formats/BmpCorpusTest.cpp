/*
 * Reads the sample bitmaps named in a table and holds each one to the outcome its row states, from
 * a refusal with a given error up to equality with a PNG reference. One test takes every row from
 * file to gfx::Dib, from there to a screen bitmap and on to the colour comparison, and leaves the
 * row at the stage where its outcome is settled. The other test matches the table's paths against
 * the .bmp and .dib files found in the data directory, so a file without a row, or a row without a
 * file, is a failure. The two share nothing but the constant table and can run in either order.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "formats/Bmp.h"

namespace formats {
namespace {

// Same is the one outcome that gets its colours compared, and it needs a reference picture beside
// the file. Decoded may have a reference or not; when there is one, the picture's size is still
// held to it.
enum Outcome {
    Same,         // decoded; equal to the reference decode (within `tolerance` per channel)
    Decoded,      // decoded, on purpose not compared: `why`
    NotDrawable,  // read as stored, but no screen picture can be made of it
    Refused,      // refused with `error`
};

// Rows are filled in by position and the defaults cover the rest, so {path, Same} means no error,
// tolerance 0 and no reason. A row that gives a reason has to spell out the error and the
// tolerance before it, which is why ReadError::None, 0 appears in many of them.
struct Row {
    const char* path;
    Outcome outcome;
    // Looked at for Refused rows only; with the other outcomes the read has to succeed, whatever
    // stands here.
    ReadError error = ReadError::None;
    // Used for Same rows only, as the largest difference still accepted. A 10-bit field holding 3
    // shows the need for 1: its top 8 bits are 3 >> 2 = 0, while rounding 3 * 255 / 1023 = 0.75
    // gives 1.
    int tolerance = 0;
    // Printed with the path when a check of the row fails; no check depends on it.
    const char* why = "";
};

// One row per BMP file of tests/data.
const Row kRows[] = {
    {"bmpsuite/b/badbitcount.bmp", Refused, ReadError::TooLarge, 0,
     "30000 bits per pixel: a buffer far larger than the file"},
    {"bmpsuite/b/badbitssize.bmp", Same},
    {"bmpsuite/b/baddens2.bmp", Same},
    {"bmpsuite/b/badfilesize.bmp", Same},
    {"bmpsuite/b/badheadersize.bmp", Refused, ReadError::BadHeaderSize, 0, "66-byte info header"},
    {"bmpsuite/b/badpalettesize.bmp", Decoded, ReadError::None, 0,
     "the table length follows the pixel offset, not biClrUsed; no reference"},
    {"bmpsuite/b/badplanes.bmp", Same},
    {"bmpsuite/b/badrle.bmp", Decoded, ReadError::None, 0,
     "invalid runs, cut at the row end; the decoders disagree"},
    {"bmpsuite/b/badrle4.bmp", Decoded, ReadError::None, 0,
     "invalid runs, cut at the row end; the decoders disagree"},
    {"bmpsuite/b/badrle4bis.bmp", Decoded, ReadError::None, 0,
     "invalid runs and deltas; the decoders disagree"},
    {"bmpsuite/b/badrleter.bmp", Decoded, ReadError::None, 0,
     "invalid runs and deltas; the decoders disagree"},
    {"bmpsuite/b/shortfile.bmp", Decoded, ReadError::None, 0,
     "bfSize set and too short for a shift: read as far as it goes, the rest 0; no reference"},
    {"bmpsuite/g/pal1.bmp", Same},
    {"bmpsuite/g/pal1wb.bmp", Same},
    {"bmpsuite/g/pal4.bmp", Same},
    {"bmpsuite/g/pal4rle.bmp", Same},
    {"bmpsuite/g/pal8.bmp", Same},
    {"bmpsuite/g/pal8gs.bmp", Same},
    {"bmpsuite/g/pal8nonsquare.bmp", Same},
    {"bmpsuite/g/pal8os2.bmp", Same},
    {"bmpsuite/g/pal8topdown.bmp", Same},
    {"bmpsuite/g/pal8v5.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/g/pal8w126.bmp", Same},
    {"bmpsuite/g/rgb16-565.bmp", Same},
    {"bmpsuite/g/rgb16.bmp", Same},
    {"bmpsuite/g/rgb16bfdef.bmp", Same},
    {"bmpsuite/g/rgb32.bmp", Same},
    {"bmpsuite/g/rgb32bfdef.bmp", Same},
    {"bmpsuite/q/pal1huffmsb.bmp", Refused, ReadError::BadHeaderSize, 0, "64-byte OS/2 header"},
    {"bmpsuite/q/pal1p1.bmp", Same},
    {"bmpsuite/q/pal4rletrns.bmp", Same},
    {"bmpsuite/q/pal8os2-sz.bmp", Same},
    {"bmpsuite/q/pal8os2sp.bmp", Same},
    {"bmpsuite/q/pal8os2v2-40sz.bmp", Same},
    {"bmpsuite/q/pal8os2v2-sz.bmp", Refused, ReadError::BadHeaderSize, 0, "64-byte OS/2 header"},
    {"bmpsuite/q/pal8os2v2.bmp", Refused, ReadError::BadHeaderSize, 0, "64-byte OS/2 header"},
    {"bmpsuite/q/pal8oversizepal.bmp", Decoded, ReadError::None, 0,
     "300 table entries: the first 256 are kept; no reference"},
    {"bmpsuite/q/pal8rlecut.bmp", Same},
    {"bmpsuite/q/rgb16-3103.bmp", Decoded, ReadError::None, 0,
     "3-bit fields scaled to the full range (7 -> 255) as the suite's own picture shows; the "
     "reference shifts them (7 -> 224)"},
    {"bmpsuite/q/rgb16faketrns.bmp", Same},
    {"bmpsuite/q/rgb24jpeg.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgb24largepal.bmp", Same},
    {"bmpsuite/q/rgb24prof.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgb32-111110.bmp", Same, ReadError::None, 1,
     "10- and 11-bit fields keep their top 8 bits; the reference rounds"},
    {"bmpsuite/q/rgb32-xbgr.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgb32fakealpha.bmp", Same},
    {"bmpsuite/q/rgb32h52.bmp", Refused, ReadError::BadHeaderSize, 0, "52-byte header"},
    {"bmpsuite/q/rgba16-1924.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgba16-4444.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgba32-1.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgba32-61754.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgba32-81284.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"bmpsuite/q/rgba32abf.bmp", Refused, ReadError::BadCompression, 0, "BI_ALPHABITFIELDS"},
    {"bmpsuite/q/rgba64.bmp", NotDrawable, ReadError::None, 0,
     "64 bits per pixel: read as stored, no screen form"},
    {"generated/bmp/im_bmp2_1bit_61x41.bmp", Same},
    {"generated/bmp/im_bmp2_24bit_37x23.bmp", Same},
    {"generated/bmp/im_bmp2_8bit_70x46.bmp", Same},
    {"generated/bmp/im_bmp3_1bit_70x46.bmp", Same},
    {"generated/bmp/im_bmp3_24bit_37x23.bmp", Same},
    {"generated/bmp/im_bmp3_32bit_alpha_32x32.bmp", Same},
    {"generated/bmp/im_bmp3_4bit_37x23.bmp", Same},
    {"generated/bmp/im_bmp3_8bit_70x46.bmp", Same},
    {"generated/bmp/im_bmp3_rle8_70x46.bmp", Same},
    {"generated/bmp/im_bmp_v5_24bit_70x46.bmp", Refused, ReadError::BadHeaderSize, 0,
     "124-byte header"},
    {"generated/bmp/im_bmp_v5_rgb565_37x23.bmp", Refused, ReadError::BadHeaderSize, 0,
     "124-byte header"},
    {"generated/bmp/netpbm_os2_1bit_37x23.bmp", Same},
    {"generated/bmp/netpbm_os2_4bit_70x46.bmp", Same},
    {"generated/bmp/netpbm_os2_8bit_61x41.bmp", Same},
    {"generated/bmp/netpbm_win_1bit_61x41.bmp", Same},
    {"generated/bmp/netpbm_win_24bit_61x41.bmp", Same},
    {"generated/bmp/netpbm_win_8bit_70x46.bmp", Same},
    {"generated/bmp/pil_modeL_37x23.bmp", Same},
    {"generated/bmp/pil_modeP_61x41.bmp", Same},
    {"generated/bmp/pil_modeRGBA_32x32.bmp", Same},
    {"generated/bmp/pil_modeRGB_320x240.bmp", Same},
    {"generated/bmp/trunc10_im_bmp3_24bit_70x46.bmp", Decoded, ReadError::None, 0,
     "cut by 10 bytes: read from the last buffer-size bytes; others refuse it"},
    {"image-rs/bad/Bad_clrsUsed.bmp", Decoded, ReadError::None, 0,
     "biClrUsed is not looked at; no reference"},
    {"image-rs/bad/Bad_unusual_extend_buffer_usage.bmp", Refused, ReadError::TooLarge, 0,
     "48 million RLE4 pixels from 133 bytes"},
    {"image-rs/bad/Bad_width.bmp", Refused, ReadError::TooLarge, 0, "width 2^31 - 1"},
    {"image-rs/bmp/Core_1_Bit.bmp", Same},
    {"image-rs/bmp/Info_1_Bit.bmp", Same},
    {"image-rs/bmp/Info_1_Bit_Top_Down.bmp", Same},
    {"image-rs/bmp/Info_4_Bit_Top_Down.bmp", Same},
    {"image-rs/bmp/Info_8_Bit.bmp", Same},
    {"image-rs/bmp/Info_A8_R8_G8_B8.bmp", Same},
    {"image-rs/bmp/Info_R8_G8_B8_Top_Down.bmp", Same},
    {"image-rs/bmp/V3_A4_R4_G4_B4.bmp", Refused, ReadError::BadHeaderSize, 0, "56-byte header"},
    {"image-rs/bmp/V3_R5_G6_B5_Top_Down.bmp", Refused, ReadError::BadHeaderSize, 0,
     "56-byte header"},
    {"image-rs/bmp/V3_X4_R4_G4_B4_Top_Down.bmp", Refused, ReadError::BadHeaderSize, 0,
     "56-byte header"},
    {"image-rs/bmp/V3_X8_R8_G8_B8.bmp", Refused, ReadError::BadHeaderSize, 0, "56-byte header"},
    {"image-rs/bmp/V3_X8_R8_G8_B8_Top_Down.bmp", Refused, ReadError::BadHeaderSize, 0,
     "56-byte header"},
    {"image-rs/bmp/V4_24_Bit.bmp", Refused, ReadError::BadHeaderSize, 0, "108-byte header"},
    {"image-rs/bmp/V4_A8_R8_G8_B8.bmp", Refused, ReadError::BadHeaderSize, 0, "108-byte header"},
    {"image-rs/bmp/V4_R5_G6_B5.bmp", Refused, ReadError::BadHeaderSize, 0, "108-byte header"},
    {"image-rs/bmp/V5_24_Bit.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"image-rs/bmp/V5_A1_R5_G5_B5.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"image-rs/bmp/V5_A8_R8_G8_B8_Rgb.bmp", Refused, ReadError::BadHeaderSize, 0,
     "124-byte header"},
    {"image-rs/bmp/imagemagick_invalid_run_length_issue_2321.bmp", Refused,
     ReadError::BadHeaderSize, 0, "124-byte header"},
    {"image-rs/bmp/lenient_V5_A8_R8_G8_B8_Rgb_BadMask.bmp", Refused, ReadError::BadHeaderSize, 0,
     "124-byte header"},
    {"image-rs/bmp/lenient_rle_overflow.bmp", Same},
    {"image-rs/bmp/pal8v4.bmp", Refused, ReadError::BadHeaderSize, 0, "108-byte header"},
    {"libjpeg-turbo/shira_bird8.bmp", Same},
    {"libjpeg-turbo/vgl_6548_0026a.bmp", Same},
    {"pillow/bmp/clipboard.dib", Same},
    {"pillow/bmp/hopper.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"pillow/bmp/hopper_emboss.bmp", Same},
    {"pillow/bmp/hopper_rle8.bmp", Same},
    {"pillow/bmp/l2rgb_read.bmp", Refused, ReadError::TooLarge, 0,
     "width 3158064 x 12336 planes in a 57-byte file"},
    {"pillow/bmp/rgb32bf-abgr.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
    {"pillow/bmp/rgb32bf-rgba.bmp", Refused, ReadError::BadHeaderSize, 0, "124-byte header"},
};

// The checks run from the earliest stage to the latest, and each may rely on those before it. A
// failed EXPECT lets the remaining rows run, but a failed ASSERT returns from the whole test, so
// the rows after it are not tried in that run.
TEST(BmpCorpus, EveryFileHasItsOutcome) {
    for (const Row& row : kRows) {
        // The checks below do not name the file themselves; this trace adds it to every failure
        // within the iteration.
        SCOPED_TRACE(testing::Message() << row.path << " " << row.why);
        // A new Dib for each row, so that the emptiness check after a refusal cannot be affected
        // by the picture of an earlier row.
        gfx::Dib dib;
        const ReadResult result = ReadBmpFromFile(dib, (test::dataDir() / row.path).string());
        // The exact error counts, not just the failure. A file that is missing gives CannotOpen,
        // which no row lists, so it cannot pass for a refusal.
        if (row.outcome == Refused) {
            EXPECT_EQ(result.error, row.error);
            // A refused read must not hand back a partly filled picture.
            EXPECT_TRUE(dib.empty());
            continue;
        }
        ASSERT_TRUE(result) << static_cast<int>(result.error);
        const gfx::Bitmap picture = dib.toBitmap();
        // Both halves matter here: the read has succeeded above, and the conversion still has to
        // give an empty bitmap.
        if (row.outcome == NotDrawable) {
            EXPECT_TRUE(picture.empty());
            continue;
        }
        ASSERT_FALSE(picture.empty());
        test::Rgba ref;
        // The suffix goes after the full name, extension included: pal1.bmp is compared with
        // pal1.bmp.ref.png.
        const auto refPath = test::dataDir() / (std::string(row.path) + ".ref.png");
        if (!std::filesystem::exists(refPath)) {
            // Without this check a Same row whose reference is absent would pass with nothing
            // compared. Only a Decoded row may go without one.
            EXPECT_EQ(row.outcome, Decoded) << "no reference to compare with";
            continue;
        }
        ASSERT_TRUE(test::readPng(refPath, ref));
        // The size is checked before Decoded rows are let go, so those that have a reference must
        // match it in width and height. For Same rows it also has to hold before pixels are
        // compared one against another.
        ASSERT_EQ(picture.width(), ref.width);
        ASSERT_EQ(picture.height(), ref.height);
        if (row.outcome == Decoded)
            continue;
        // The references are opaque except for 32-bit files whose fourth byte a reference
        // decoder took as alpha; BI_RGB has no alpha and their colours are the stored ones, so
        // colours are compared everywhere.
        const test::Difference d = test::compare(picture, test::colours(ref));
        // The limit is inclusive, so tolerance 0 asks for equal colours in every pixel.
        EXPECT_LE(d.maxChannel, row.tolerance) << d.pixels << " pixels differ, first " << d.where;
    }
}

// Compares the two sets in both directions: the loop finds files that have no row, and the count
// finds rows that have no file.
TEST(BmpCorpus, TheTableCoversEveryFile) {
    // A set holds a path once, so a path listed twice does not upset the count; the test above
    // would simply run both of its rows.
    std::set<std::string> listed;
    for (const Row& row : kRows)
        listed.insert(row.path);
    // The names are compared as strings, so a row's path must be spelled just as dataFiles gives
    // it, relative to the data directory.
    const std::set<std::string> files = test::dataFiles({".bmp", ".dib"});
    // EXPECT rather than ASSERT, so one run names all the files that lack a row.
    for (const std::string& file : files)
        EXPECT_TRUE(listed.count(file)) << file;
    // Once every file is known to be listed, equal sizes mean equal sets. With 3 files and 4
    // listed paths the loop passes and this line fails, though it does not say which row is left
    // over.
    EXPECT_EQ(files.size(), listed.size());
}

}  // namespace
}  // namespace formats
