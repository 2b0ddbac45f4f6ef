/*
 * Runs the icon reader over a corpus of ICO and CUR files and holds each one to the outcome
 * written down in a table. A file is either refused with a given error, or decoded, drawn over
 * white and, where a reference exists, compared with a reference PNG composited over the same
 * white. A second test compares the table with the data folder, so a file added without a row, or
 * a row left behind by a deleted file, makes the suite fail.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "formats/Icon.h"

namespace formats {
namespace {

// The outcome decides how far the test goes with a file: Refused stops after the error check,
// Decoded after the size check, and the other two go on to the reference picture.
enum Outcome {
    Same,             // drawn over white equal to the reference composited over white
    SameWhereOpaque,  // equal where the reference is opaque; `why` says what differs elsewhere
    Decoded,          // read, not compared: `why`
    Refused,          // refused with `error`
};

// `error` is compared for Refused rows alone; SameWhereOpaque and Decoded rows spell out None just
// to reach `why`, which is printed with a failure.
struct Row {
    const char* path;
    Outcome outcome;
    ReadError error = ReadError::None;
    const char* why = "";
};

// For example, red (255, 0, 0) under mask 1 drawn over white gives white XOR red = (0, 255, 255),
// while a transparent reference pixel stays white.
constexpr const char* kInverted =
    "mask 1 over a non-black colour inverts the background, as icons are drawn; the reference "
    "makes it transparent";

// One row per ICO and CUR file of tests/data; the reference shows the entry closest to 32.
const Row kRows[] = {
    {"generated/ico/icotool_b1_16-32.ico", Same},
    {"generated/ico/icotool_b24_wiz_32.ico", Same},
    {"generated/ico/icotool_b32_16-32-48.ico", Same},
    {"generated/ico/icotool_b32_20.ico", Same},
    {"generated/ico/icotool_b32_32.ico", Same},
    {"generated/ico/icotool_b4_wiz_32-48.ico", Same},
    {"generated/ico/icotool_b8_wiz_16-32.ico", Same},
    {"generated/ico/icotool_cursor_16-32_b4.cur", Same},
    {"generated/ico/icotool_mixed_b32-32_b8-32_b4-32.ico", Same},
    {"generated/ico/icotool_nonsquare_70x46_b24.ico", Refused, ReadError::BadIconEntry,
     "a 70 x 46 entry"},
    {"generated/ico/icotool_order_16-48.ico", Same},
    {"generated/ico/icotool_order_24-64.ico", Same},
    {"generated/ico/icotool_order_48-16.ico", Same},
    {"generated/ico/icotool_raw256_plus_bmp32-16.ico", Refused, ReadError::IconEntry256,
     "an entry of width byte 0 (256 pixels) makes the whole file unreadable"},
    {"generated/ico/icotool_raw32_png.ico", Refused, ReadError::IconPngImage,
     "a PNG image has no bitmap header"},
    {"generated/ico/im_256-48-32-16.ico", Refused, ReadError::IconEntry256,
     "an entry of width byte 0 (256 pixels)"},
    {"generated/ico/im_autoresize_16-32-48_opaque.ico", Same},
    {"generated/ico/im_c16_32.ico", Same},
    {"generated/ico/im_cursor_wiz_48.cur", Same},
    {"generated/ico/im_wiz_16-32-48_alpha.ico", Same},
    {"generated/ico/pil_bmp_l_32.ico", Same},
    {"generated/ico/pil_bmp_nonsquare_rose.ico", Refused, ReadError::BadIconEntry,
     "a 16 x 11 entry"},
    {"generated/ico/pil_bmp_rgb_16-32.ico", Same},
    {"generated/ico/pil_bmp_rgba_16-32-48.ico", Same},
    {"generated/ico/pil_png_16-32-48.ico", Refused, ReadError::IconPngImage,
     "the chosen image is PNG"},
    {"image-rs/bad/Bad_smile-incorrect-image-length.ico", Same},
    {"image-rs/bad/oom-0d0085eb7f66.ico", Refused, ReadError::IconPngImage, "PNG image"},
    {"image-rs/bad/oom-ff076e7064c1.ico", Refused, ReadError::IconPngImage, "PNG image"},
    {"image-rs/ico/bmp-24bpp-mask.ico", SameWhereOpaque, ReadError::None, kInverted},
    {"image-rs/ico/bmp-32bpp-conflicting-and-mask.ico", Same},
    {"image-rs/ico/bmp-biHeight-1.ico", Decoded, ReadError::None,
     "a header height of n (not 2n) is accepted; no reference"},
    {"image-rs/ico/bmp_v5_with_icc.ico", Refused, ReadError::BadIconEntry, "a 127 x 64 entry"},
    {"image-rs/ico/multiple_entries_with_different_bit_depth.ico", Same},
    {"image-rs/ico/png-32bpp-alpha.ico", Refused, ReadError::IconPngImage, "PNG image"},
    {"image-rs/ico/png_l8.ico", Refused, ReadError::IconPngImage, "PNG image"},
    {"image-rs/ico/smile.ico", Same},
    {"image-rs/ico/two-entry-order-test.ico", Same},
    {"pillow/ico/black_and_white.ico", Same},
    {"pillow/ico/decompression_bomb.ico", Refused, ReadError::BadIconImage,
     "bitmap header 65535 x 65535 against a 16-pixel entry"},
    {"pillow/ico/deerstalker.cur", Same},
    {"pillow/ico/hopper_draw.ico", Refused, ReadError::IconPngImage, "PNG image"},
    {"pillow/ico/hopper_mask.ico", SameWhereOpaque, ReadError::None, kInverted},
    {"pillow/ico/mask_1.cur", Refused, ReadError::BadIconEntry, "a 1 x 4 entry"},
    {"pillow/ico/mask_L.cur", Refused, ReadError::BadIconEntry, "a 1 x 4 entry"},
    {"pillow/ico/pillow.ico", Refused, ReadError::IconEntry256,
     "an entry of width byte 0 (256 pixels)"},
    {"pillow/ico/python.ico", Same},
};

// The ASSERT lines leave the whole test at the first failure, so rows after the failing one are
// not checked in that run. A wrong error code for a refused file is reported and the loop goes on.
TEST(IconCorpus, EveryFileHasItsOutcome) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << row.path << " " << row.why);
        // No size is requested on this icon, and the reader then aims for 32 pixels. That has to
        // match the entry the references were made from.
        Icon icon;
        const ReadResult result = ReadIconFromFile(icon, (test::dataDir() / row.path).string());
        if (row.outcome == Refused) {
            EXPECT_EQ(result.error, row.error);
            // A refusal must also leave no half-read picture behind.
            EXPECT_TRUE(icon.empty());
            continue;
        }
        ASSERT_TRUE(result) << static_cast<int>(result.error);
        // The fill has to be the white that the reference is composited over below; with another
        // fill the transparent pixels would differ.
        const gfx::Bitmap drawn = IconToBitmap(icon, gfx::kWhite);
        ASSERT_EQ(drawn.width(), icon.size());
        if (row.outcome == Decoded)
            continue;
        test::Rgba ref;
        // The reference lies beside the icon under its full name plus a suffix, as in
        // python.ico.ref.png. It is read after the Refused and Decoded rows have left the loop, so
        // those need none.
        ASSERT_TRUE(test::readPng(test::dataDir() / (std::string(row.path) + ".ref.png"), ref));
        ASSERT_EQ(drawn.width(), ref.width);
        ASSERT_EQ(drawn.height(), ref.height);
        gfx::Bitmap expected = test::compositeOver(ref, gfx::kWhite);
        // A copy, because the blackening below must not touch `drawn`, which is compared once more
        // in its original state.
        gfx::Bitmap actual = drawn;
        int opaque = 0;
        if (row.outcome == SameWhereOpaque) {
            for (int y = 0; y < ref.height; ++y)
                for (int x = 0; x < ref.width; ++x)
                    if (ref.at(x, y)[3] != 255) {
                        // Painting the pixel black in both pictures takes it out of the
                        // comparison. Partly transparent pixels, alpha 1 to 254, are left out as
                        // well.
                        expected.setPixel(x, y, gfx::kBlack);
                        actual.setPixel(x, y, gfx::kBlack);
                    } else {
                        ++opaque;
                    }
            // Without an opaque pixel both pictures would be black all over and the comparison
            // would prove nothing.
            EXPECT_GT(opaque, 0);
            // Guards the exception itself: once the reader matches the reference in full, the row
            // must be raised to Same, or a later regression in the transparent pixels would go
            // unnoticed.
            EXPECT_FALSE(test::compare(drawn, test::compositeOver(ref, gfx::kWhite)).pixels == 0)
                << "now equal everywhere; the row can say Same";
        }
        const test::Difference d = test::compare(actual, expected);
        EXPECT_EQ(d.pixels, 0) << "max " << d.maxChannel << ", first " << d.where;
    }
}

TEST(IconCorpus, TheTableCoversEveryFile) {
    std::set<std::string> listed;
    for (const Row& row : kRows)
        listed.insert(row.path);
    // The names must have the same form as the paths in the table, relative to the data folder and
    // with forward slashes.
    const std::set<std::string> files = test::dataFiles({".ico", ".cur"});
    for (const std::string& file : files)
        EXPECT_TRUE(listed.count(file)) << file;
    // The loop finds files without a row; equal counts then rule out rows without a file. With
    // three files and four listed paths the loop would pass and this line would fail.
    EXPECT_EQ(files.size(), listed.size());
}

}  // namespace
}  // namespace formats
