#include <gtest/gtest.h>

#include "formats/LoadPicture.h"

namespace {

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
    EXPECT_EQ(formats::LoadPictureFile(VEPRON_TEST_DATA).outcome,
              formats::LoadedPicture::Outcome::Ignored);
}

}  // namespace
