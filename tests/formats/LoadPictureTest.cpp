/*
 * Exercises the loading of a picture by file name and the extension rule that goes with it. The
 * load tests go from names that are no files, through a file that may not be opened, to real files
 * loaded under a size limit. Each load answers an outcome, a reason and a picture, and the tests
 * check how these three agree. The limit tests keep no expected pixels: they load the same file
 * twice with different limits and compare the results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "formats/LoadPicture.h"
#include "formats/Stream.h"
#include "tests/formats/TestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unreadable.h"

namespace {

// The last dot counts even when it stands in a folder name, which is why
// "/home/u/my.icons/picture" gives ".icons/picture". Bytes outside A to Z pass unchanged: in
// "x.ÄBC" the Ä stays and BC becomes bc.
TEST(PictureExtension, RunsFromTheLastDotWithOnlyAToZLowered) {
    struct Case {
        const char* name;
        const char* ext;
    } cases[] = {
        {"Photo.JPEG", ".jpeg"},
        {"photo.jpe", ".jpe"},
        {"/home/u/my.icons/picture", ".icons/picture"},
        {"picture", ""},
        {"a.tar.BMP", ".bmp"},
        {"x.ÄBC", ".Äbc"},
        {"trailing.", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formats::pictureExtension(c.name), c.ext) << c.name;
}

TEST(LoadPictureFile, IgnoresNamesThatAreNotFiles) {
    EXPECT_EQ(formats::LoadPictureFile("").outcome, formats::LoadedPicture::Outcome::Ignored);
    EXPECT_EQ(formats::LoadPictureFile("/no/such/file.bmp").outcome,
              formats::LoadedPicture::Outcome::Ignored);
    // This name exists but is a folder, so existing is not enough to be taken as a file.
    EXPECT_EQ(formats::LoadPictureFile(VEPRON_TEST_DATA).outcome,
              formats::LoadedPicture::Outcome::Ignored);
}

// A file that is there but may not be read is refused as such, not passed over as missing.
TEST(LoadPictureFile, RefusesAFileThatCannotBeOpenedForReading) {
    testing_support::TempDir dir;
    const std::filesystem::path secret = dir.path() / "secret.png";
    std::ofstream(secret) << "x";
    // Declared outside the block so that the result outlives `locked`, which has to stand during
    // the load and is gone before `dir` is destroyed.
    formats::LoadedPicture file;
    {
        const testing_support::Unreadable locked{secret};
        file = formats::LoadPictureFile(secret.string());
    }
    EXPECT_EQ(file.outcome, formats::LoadedPicture::Outcome::Refused);
    EXPECT_EQ(file.reason.error, formats::ReadError::CannotOpen);
    EXPECT_TRUE(file.picture.empty());
}

}  // namespace

namespace {

TEST(LoadPictureFile, ConvertsOnlyThePartWithinTheLimit) {
    const std::string files[] = {
        std::string(VEPRON_TEST_DATA) + "/generated/bmp/pil_modeRGB_320x240.bmp",
        std::string(VEPRON_TEST_DATA) + "/kryptan-pcx/gmarbles.pcx",
        std::string(VEPRON_TEST_DATA) + "/libjpeg-turbo/testorig.jpg",
        std::string(VEPRON_TEST_DATA) + "/generated/bmp/netpbm_win_1bit_61x41.bmp",
        std::string(VEPRON_TEST_DATA) + "/png/syn_rgba8_adam7_48x48.png",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const formats::LoadedPicture whole = formats::LoadPictureFile(file);
        const formats::LoadedPicture part = formats::LoadPictureFile(file, {32, 20});
        ASSERT_EQ(whole.outcome, formats::LoadedPicture::Outcome::Loaded);
        ASSERT_EQ(part.outcome, formats::LoadedPicture::Outcome::Loaded);
        // Without this a picture 32 pixels wide or less would pass without the limit having cut
        // any column.
        ASSERT_GT(whole.picture.width(), 32);
        EXPECT_EQ(part.picture.width(), 32);
        EXPECT_EQ(part.picture.height(), 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(part.picture.pixel(x, y), whole.picture.pixel(x, y)) << x << ", " << y;
    }
}

}  // namespace

namespace {

// A picture of no columns or rows (an empty X or Y field) takes nothing from a file, which is
// still read as into a picture of one pixel: a sound file is loaded, without a word, and a
// damaged one refused for what is wrong with it.
TEST(LoadPictureFile, APictureOfNoColumnsOrRowsReadsAsOneOfAPixel) {
    using Outcome = formats::LoadedPicture::Outcome;
    const std::string data = VEPRON_TEST_DATA;
    formats::test::TempDir dir;
    const std::string cut = (dir.path() / "cut.bmp").string();
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(formats::readWholeFile(data + "/bmpsuite/g/pal8.bmp", bytes));
        // The stream is a temporary, so it is closed and its bytes are on disk before the file is
        // loaded. The first 100 bytes end inside the colour table, hence the ShortTable expected
        // at the end.
        std::ofstream(cut, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), 100);
    }
    const std::string text = (dir.path() / "text.jpg").string();
    std::ofstream(text) << "not a picture";
    const std::string files[] = {
        data + "/bmpsuite/g/pal8.bmp",
        data + "/kryptan-pcx/gmarbles.pcx",
        data + "/libjpeg-turbo/testorig.jpg",
        data + "/png/syn_rgba8_adam7_48x48.png",
        data + "/generated/ico/icotool_order_48-16.ico",
        cut,
        text,
    };
    for (const std::string& file : files) {
        const formats::LoadedPicture pixel = formats::LoadPictureFile(file, {1, 1});
        // A test file missing from the data folder would be Ignored at each limit, and the
        // comparisons below would then agree without having tested anything.
        ASSERT_NE(pixel.outcome, Outcome::Ignored) << file;
        for (const formats::LoadLimit limit :
             {formats::LoadLimit{0, 20}, formats::LoadLimit{32, 0}, formats::LoadLimit{0, 0}}) {
            SCOPED_TRACE(testing::Message()
                         << file << " into " << limit.width << "x" << limit.height);
            const formats::LoadedPicture got = formats::LoadPictureFile(file, limit);
            EXPECT_EQ(got.outcome, pixel.outcome);
            // The reason is compared as well as the outcome, so an empty limit may not hide or
            // change what is wrong with a damaged file.
            EXPECT_EQ(got.reason.error, pixel.reason.error);
            EXPECT_TRUE(got.picture.empty());
        }
    }
    // The loop only compares one load with another; these two checks pin the actual answers for a
    // sound and a damaged file.
    EXPECT_EQ(formats::LoadPictureFile(files[0], {0, 20}).outcome, Outcome::Loaded);
    EXPECT_EQ(formats::LoadPictureFile(cut, {0, 20}).reason.error, formats::ReadError::ShortTable);
}

}  // namespace
